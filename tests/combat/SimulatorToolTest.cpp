#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"

namespace lodestar::test {
namespace {

// Runs the built lodestar-sim over the combat fixture data with the example battle and a party
// (the example one unless given).
CommandRun simulate(const std::string& args, std::string party = "") {
    const std::string examples = sourceDir() + "/tools/lodestar-sim/examples/";
    if (party.empty()) party = examples + "party.json";
    const std::string command = "'" + buildDir() + "/lodestar-sim' --data '" + sourceDir() +
                                "/tests/combat/fixture'" + " --party '" + party + "' --battle '" + examples +
                                "battle.json' " + args + " 2>/dev/null";
    return runCommand(command);
}

TEST(SimulatorTool, SameSeedSameBattle) {
    const CommandRun first = simulate("--seed 5 --policy skill");
    const CommandRun second = simulate("--seed 5 --policy skill");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find("1. "), std::string::npos);
    EXPECT_NE(first.out.find(" turns\n"), std::string::npos);
    EXPECT_NE(simulate("--seed 6 --policy skill").out, first.out);
}

TEST(SimulatorTool, RunsReportWinRateAndLength) {
    const CommandRun run = simulate("--seed 1 --runs 5");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("runs 5  wins ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("average length"), std::string::npos);
}

TEST(SimulatorTool, CarefulPartyTendsAWoundedHero) {
    // Hero 1 starts nearly dead with two medicines in the package; the careful player spends
    // them on him before fighting, the skill player never does.
    TempDir dir;
    const std::string party = dir.write("party.json", R"({"roles": [{"id": 1,
      "attributes": {"Level": 10, "HP": 10, "MP": 100, "AP": 0}, "skills": [{"id": 101, "level": 1}],
      "equipments": [{}, {}, {}, {}, {}], "inTeam": 1}],
      "package": [{"id": 30001, "amount": 2}], "money": 0, "mode": 0})");
    const CommandRun careful = simulate("--seed 2 --policy careful", party);
    ASSERT_EQ(careful.status, 0) << careful.out;
    EXPECT_NE(careful.out.find(" item 30001"), std::string::npos) << careful.out;
    EXPECT_EQ(simulate("--seed 2 --policy skill", party).out.find(" item "), std::string::npos);
}

TEST(SimulatorTool, BadArgumentsAreRefused) {
    EXPECT_EQ(simulate("--policy berserk").status, 2);
    EXPECT_EQ(simulate("--runs 0").status, 2);
    EXPECT_EQ(simulate("--slot 1").status, 2);  // a party file and a slot at once
    EXPECT_EQ(simulate("--seed").status, 2);
}

}  // namespace
}  // namespace lodestar::test
