// content-check: lists every problem of a game data tree, one per line as
// "file: member: message", and exits with status 1 when there is any (2 on wrong usage).
#include <cstdio>
#include <cstring>
#include <string>

#include "core/ProgramOptions.h"
#include "tools/content-check/ContentChecker.h"

namespace {

// Runs one check of a data tree: main() sorts the arguments, hands the folder to a ContentChecker
// and turns the result into lines on standard output and an exit status. The asset choice is
// passed on before run(), and the list of skipped checks is read after it.
constexpr const char* Program = "content-check";
constexpr const char* Usage =
    "usage: content-check [--no-assets] DIR\n"
    "Checks a game data tree and lists every problem as \"file: member: message\"; exits with 1\n"
    "when there is any. DIR is the data folder or the folder that holds data/ (as lodestar --data\n"
    "takes it). Without images/ or audio/ (the generated assets) their checks cannot run, which is a\n"
    "problem unless --no-assets says the data alone is checked.\n"
    "  --help, --version\n";

}  // namespace

int main(int argc, char** argv) {
    using lodestar::ProgramOptions;
    // The test is on the optional and not on the number in it, so an answered request with status
    // 0 ends the program too.
    if (std::optional<int> answered = ProgramOptions::answerStandard(argc, argv, Program, Usage))
        return *answered;
    bool noAssets = false;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        // A leading dash marks an option, so a folder named -data has to be given as ./-data.
        if (std::strcmp(argv[i], "--no-assets") == 0)
            noAssets = true;
        else if (argv[i][0] == '-')
            return ProgramOptions::refuse(Program, Usage, (std::string("unknown option ") + argv[i]).c_str());
        else if (dir.empty())
            dir = argv[i];
        else
            return ProgramOptions::refuse(Program, Usage, "give one data folder");
    }
    // An empty argument leaves dir empty as well and ends here.
    if (dir.empty()) return ProgramOptions::refuse(Program, Usage, "no data folder given");

    lodestar::ContentChecker checker(dir);
    checker.setAssetsOptional(noAssets);
    const auto& problems = checker.run();
    for (const auto& p : problems)
        std::printf("%s: %s: %s\n", p.file.c_str(), p.member.empty() ? "(file)" : p.member.c_str(),
                    p.message.c_str());
    // Skipped checks are told but leave the exit status alone, which follows the problems.
    for (const std::string& s : checker.skipped())
        std::printf("content-check: not checked: %s\n", s.c_str());
    if (problems.empty())
        std::printf("content-check: %s is sound%s\n", checker.dataDir().c_str(),
                    checker.skipped().empty() ? "" : " (apart from what was not checked)");
    else
        std::printf("content-check: %zu problem(s)\n", problems.size());
    return problems.empty() ? 0 : 1;
}
