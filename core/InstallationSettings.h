#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lodestar {

// Choices an installation may make for itself (the storage key, the game service host, how the
// window is shown). The text ones are read from an environment variable first, then from
// "settings.json" in the writable directory, an object of members:
//   {"storageKey": "00112233445566778899aabbccddeeff", "serviceHost": "http://127.0.0.1:8787",
//    "fullScreen": false, "windowWidth": 1136, "windowHeight": 640}
// Absent everywhere, the caller keeps its built-in default. The window members are the player's
// choice on the settings screen: they belong to this installation, not to the account.
class InstallationSettings {
  public:
    static constexpr const char* kFileName = "settings.json";

    // The setting's text, or nothing when it is not set. A settings file that exists but is not a
    // JSON object, or a member that is not text, is an error (told in `error`, nothing answered):
    // the caller must refuse to guess.
    static std::optional<std::string> lookup(std::string_view fileKey, const char* envName,
                                             std::string* error);

    // How the window is shown. The window size is the windowed size; full screen covers the
    // desktop. The layout keeps its design size either way.
    struct Display {
        bool fullScreen = false;
        int width = DefaultWindowWidth;
        int height = DefaultWindowHeight;
        bool operator==(const Display&) const = default;
    };
    static constexpr int DefaultWindowWidth = 1136, DefaultWindowHeight = 640;
    static constexpr int MinWindowSide = 320, MaxWindowSide = 8192;

    // The window members of the settings file; the defaults for those that are absent. A file or
    // member that cannot be read is told in `error` and the defaults stand for it.
    static Display readDisplay(std::string* error);
    // Writes the window members into the settings file, keeping every other member as it is.
    // A settings file that is not a JSON object is left alone (it may hold a key nobody must
    // lose): false, with the reason in `error`.
    static bool writeDisplay(const Display& display, std::string* error);

    // The settings file path in the writable directory.
    static std::string filePath();
};

}  // namespace lodestar
