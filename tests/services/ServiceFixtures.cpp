/*
 * Encodes a sine tone to Ogg Vorbis in memory, and swaps the asset root for as long as a scope
 * object lives. Samples pass through the analysis buffer, blocks and packets into Ogg pages, which
 * are appended to the returned string. The encoder objects are cleared in reverse order of set-up,
 * as the later ones depend on the earlier.
 */
#include "services/ServiceFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>

#include "platform/FileUtils.h"

namespace lodestar::test {

std::string makeOggTone(float seconds, float frequency) {
    const int rate = 22050;
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 1, rate, 0.1f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);

    std::string out;
    ogg_page page;
    auto flushPages = [&](bool force) {
        while (force ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), page.header_len);
            out.append(reinterpret_cast<const char*>(page.body), page.body_len);
        }
    };
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    // The forced flush ends the header pages here, because Vorbis audio has to begin on a fresh
    // Ogg page.
    flushPages(true);

    const int total = static_cast<int>(seconds * rate);
    const float pi = 3.14159265f;
    for (int done = 0; done <= total;) {
        int n = std::min(1024, total - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i)
                buffer[0][i] = 0.3f * std::sin(2 * pi * frequency * (done + i) / rate);
        }
        vorbis_analysis_wrote(&vd, n);  // 0 marks the end of the stream
        // The 1 ends the loop after the empty write: one second is 22050 samples, sent as 21
        // blocks of 1024, one of 546, then 0.
        done += n > 0 ? n : 1;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                flushPages(false);
            }
        }
    }
    flushPages(true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// The old root is read in the initialiser, before the body replaces it. Nested scopes must
// therefore end in reverse order.
AssetRootScope::AssetRootScope(const std::string& dir) : previous_(FileUtils::getInstance().getAssetRoot()) {
    FileUtils::getInstance().setAssetRoot(dir);
}

AssetRootScope::~AssetRootScope() {
    FileUtils::getInstance().setAssetRoot(previous_);
}

}  // namespace lodestar::test
