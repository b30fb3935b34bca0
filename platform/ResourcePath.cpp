/*
 * Passes an absolute path, one that starts with '/', through unchanged, and leaves every other
 * path, the empty one included, to FileUtils.
 */
#include "platform/ResourcePath.h"

#include "platform/FileUtils.h"

namespace lodestar {

std::optional<std::string> resolveResourcePath(std::string_view path, std::string* error) {
    if (!path.empty() && path.front() == '/') return std::string(path);
    return FileUtils::getInstance().fullPathForAsset(path, error);
}

}  // namespace lodestar
