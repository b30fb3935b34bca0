#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lodestar {

// Choices an installation may make for itself (the storage key, the game service host). Each is
// read from an environment variable first, then from "settings.json" in the writable directory,
// an object of text members:
//   {"storageKey": "00112233445566778899aabbccddeeff", "serviceHost": "http://127.0.0.1:8787"}
// Absent everywhere, the caller keeps its built-in default.
class InstallationSettings {
  public:
    static constexpr const char* kFileName = "settings.json";

    // The setting's text, or nothing when it is not set. A settings file that exists but is not a
    // JSON object, or a member that is not text, is an error (told in `error`, nothing answered):
    // the caller must refuse to guess.
    static std::optional<std::string> lookup(std::string_view fileKey, const char* envName,
                                             std::string* error);

    // The settings file path in the writable directory.
    static std::string filePath();
};

}  // namespace lodestar
