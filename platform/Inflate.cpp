/*
 * Compresses and decompresses whole buffers in memory, using zlib for zlib and gzip data and
 * libzstd for zstd. Decompression goes through a 16 KB stack buffer and checks the size limit
 * after each piece, whereas compression reserves the worst-case size and works in one call. Both
 * directions take their zlib settings from windowBits(), so they agree on the format.
 */
#include "platform/Inflate.h"

#include <zlib.h>
#include <zstd.h>

namespace lodestar {

namespace {

// 15 is zlib's largest window (32 KB); adding 16 selects the gzip wrapper instead of the zlib one.
int windowBits(CompressedFormat format) {
    return format == CompressedFormat::Gzip ? 15 + 16 : 15;
}

std::optional<std::string> decompressZstd(std::string_view data, size_t maxBytes, std::string* error) {
    ZSTD_DStream* zs = ZSTD_createDStream();
    if (!zs) {
        if (error) *error = "cannot start decompression";
        return std::nullopt;
    }
    ZSTD_inBuffer in{data.data(), data.size(), 0};
    std::string out;
    char chunk[16384];
    size_t rc = 0;
    for (;;) {
        ZSTD_outBuffer o{chunk, sizeof chunk, 0};
        rc = ZSTD_decompressStream(zs, &o, &in);
        if (ZSTD_isError(rc)) break;
        out.append(chunk, o.pos);
        // Checked after appending, so the output exceeds the limit by at most one chunk before it
        // is dropped. Output of exactly maxBytes is accepted.
        if (out.size() > maxBytes) {
            ZSTD_freeDStream(zs);
            if (error) *error = "decompressed data larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        // Done when the input is used up and nothing more came out (a full buffer may hold back more);
        // rc is 0 only at the end of a frame.
        if (in.pos == in.size && o.pos < sizeof chunk) break;
    }
    ZSTD_freeDStream(zs);
    // A nonzero rc without an error means that the input ended in the middle of a frame, so
    // truncated data fails like corrupt data.
    if (ZSTD_isError(rc) || rc != 0) {
        if (error) *error = "damaged zstd data";
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<std::string> inflateData(std::string_view data, CompressedFormat format, size_t maxBytes,
                                       std::string* error) {
    if (format == CompressedFormat::Zstd) return decompressZstd(data, maxBytes, error);

    z_stream zs{};
    if (inflateInit2(&zs, windowBits(format)) != Z_OK) {
        if (error) *error = "cannot start decompression";
        return std::nullopt;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        // On an error the chunk is not appended; the check after the loop reports it.
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(chunk, sizeof chunk - zs.avail_out);
        if (out.size() > maxBytes) {
            inflateEnd(&zs);
            if (error) *error = "decompressed data larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        // With room left in the chunk, zlib has nothing more to give without new input. A full
        // chunk may hide pending output, so the loop then runs again even though the input is used
        // up.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) rc = Z_BUF_ERROR;  // input ended early
    }
    inflateEnd(&zs);
    // Only the end-of-stream mark proves that the data was complete and its checksum matched.
    if (rc != Z_STREAM_END) {
        if (error) *error = format == CompressedFormat::Gzip ? "damaged gzip data" : "damaged zlib data";
        return std::nullopt;
    }
    return out;
}

std::string deflateData(std::string_view data, CompressedFormat format) {
    if (format == CompressedFormat::Zstd) {
        // The bound is the largest possible result for this input size, so a single call suffices;
        // the string is then cut to the real length.
        std::string out(ZSTD_compressBound(data.size()), '\0');
        out.resize(ZSTD_compress(out.data(), out.size(), data.data(), data.size(), ZSTD_CLEVEL_DEFAULT));
        return out;
    }
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits(format), 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    // Sized for the worst case, so that one deflate() call with Z_FINISH can write the whole
    // stream.
    std::string out(deflateBound(&zs, zs.avail_in) + 32, '\0');
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // total_out must be read before deflateEnd() ends the stream's use.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace lodestar
