#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lodestar {

// Pictures, atlases and fonts are named either by an asset path ("data/images/a.png", resolved
// inside the asset root) or by an absolute path (the fonts the game copies into its writable
// directory). Answers the file-system path, or nothing when an asset path leaves the root.
std::optional<std::string> resolveResourcePath(std::string_view path, std::string* error = nullptr);

}  // namespace lodestar
