#pragma once

#include <optional>

namespace lodestar {

// The game's version, as the title shows it and every program answers to --version.
inline constexpr const char* GameVersion = "1.3.0";

// What every program of the game answers the same way: --help and -h print the usage on standard
// output and end with 0, --version prints the program's name and the game's version. A bad
// command line prints the message and the usage on standard error and ends with 2.
class ProgramOptions {
  public:
    // The exit code when the command line asks for help or the version (looked for among all the
    // arguments), nothing when the program should go on.
    static std::optional<int> answerStandard(int argc, char** argv, const char* program, const char* usage);
    // Prints "program: message" (when there is one) and the usage on standard error; answers 2.
    static int refuse(const char* program, const char* usage, const char* message);
};

}  // namespace lodestar
