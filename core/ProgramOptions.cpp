/*
 * Answers the options common to the game's programs and reports a bad command line. Neither method
 * exits the process; the exit code goes back to the caller.
 */
#include "core/ProgramOptions.h"

#include <cstdio>
#include <cstring>

namespace lodestar {

std::optional<int> ProgramOptions::answerStandard(int argc, char** argv, const char* program,
                                                  const char* usage) {
    // The first match from the left decides: "--version --help" prints the version only.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", program, GameVersion);
            return 0;
        }
    }
    return std::nullopt;
}

int ProgramOptions::refuse(const char* program, const char* usage, const char* message) {
    if (message && *message) std::fprintf(stderr, "%s: %s\n", program, message);
    std::fputs(usage, stderr);
    return 2;
}

}  // namespace lodestar
