#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/TestSupport.h"

namespace lodestar::test {
namespace {

struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs the built lodestar-sim over the combat fixture data with the example party and battle.
ToolRun simulate(const std::string& args) {
    const std::string examples = sourceDir() + "/tools/lodestar-sim/examples/";
    const std::string command = "'" + buildDir() + "/lodestar-sim' --data '" + sourceDir() +
                                "/tests/combat/fixture'" + " --party '" + examples +
                                "party.json' --battle '" + examples + "battle.json' " + args + " 2>/dev/null";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SimulatorTool, SameSeedSameBattle) {
    const ToolRun first = simulate("--seed 5 --policy skill");
    const ToolRun second = simulate("--seed 5 --policy skill");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find("1. "), std::string::npos);
    EXPECT_NE(first.out.find(" turns\n"), std::string::npos);
    EXPECT_NE(simulate("--seed 6 --policy skill").out, first.out);
}

TEST(SimulatorTool, RunsReportWinRateAndLength) {
    const ToolRun run = simulate("--seed 1 --runs 5");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("runs 5  wins ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("average length"), std::string::npos);
}

TEST(SimulatorTool, BadArgumentsAreRefused) {
    EXPECT_EQ(simulate("--policy berserk").status, 2);
    EXPECT_EQ(simulate("--runs 0").status, 2);
    EXPECT_EQ(simulate("--slot 1").status, 2);  // a party file and a slot at once
    EXPECT_EQ(simulate("--seed").status, 2);
}

}  // namespace
}  // namespace lodestar::test
