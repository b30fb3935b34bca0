#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lodestar {

enum class CompressedFormat { Zlib, Gzip, Zstd };

// Inflates zlib or gzip data (zlib library) or zstd frames (libzstd). Output beyond `maxBytes` fails rather
// than growing without bound, so a hostile file cannot exhaust memory; so does truncated or corrupt data.
std::optional<std::string> inflateData(std::string_view data, CompressedFormat format, size_t maxBytes,
                                       std::string* error = nullptr);

// Deflates into the given format, for tools and tests that write such data.
std::string deflateData(std::string_view data, CompressedFormat format);

}  // namespace lodestar
