#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lodestar {

// Standard Base64 (RFC 4648 alphabet, '=' padding). Decoding skips white space, as the data
// embedded in XML and plist files is wrapped over lines; any other foreign character, or
// misplaced padding, makes it fail.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view data);

}  // namespace lodestar
