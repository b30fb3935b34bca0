// content-check DATA_DIR: lists every problem of a game data tree, one per line as
// "file: member: message", and exits with status 1 when there is any (2 on wrong usage).
#include <cstdio>

#include "tools/content-check/ContentChecker.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    lodestar::ContentChecker checker(argv[1]);
    const auto& problems = checker.run();
    for (const auto& p : problems)
        std::printf("%s: %s: %s\n", p.file.c_str(), p.member.empty() ? "(file)" : p.member.c_str(),
                    p.message.c_str());
    if (problems.empty())
        std::printf("content-check: %s is sound\n", argv[1]);
    else
        std::printf("content-check: %zu problem(s)\n", problems.size());
    return problems.empty() ? 0 : 1;
}
