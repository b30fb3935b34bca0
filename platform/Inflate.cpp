#include "platform/Inflate.h"

#include <zlib.h>

namespace lodestar {

namespace {

int windowBits(CompressedFormat format) {
    return format == CompressedFormat::Gzip ? 15 + 16 : 15;
}

}  // namespace

std::optional<std::string> inflateData(std::string_view data, CompressedFormat format, size_t maxBytes,
                                       std::string* error) {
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
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(chunk, sizeof chunk - zs.avail_out);
        if (out.size() > maxBytes) {
            inflateEnd(&zs);
            if (error) *error = "decompressed data larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) rc = Z_BUF_ERROR;  // input ended early
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        if (error) *error = format == CompressedFormat::Gzip ? "damaged gzip data" : "damaged zlib data";
        return std::nullopt;
    }
    return out;
}

std::string deflateData(std::string_view data, CompressedFormat format) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits(format), 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out(deflateBound(&zs, zs.avail_in) + 32, '\0');
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace lodestar
