/*
 * Runs the built simulator as a separate process on a boss fixture and searches its printed text
 * for the course of the battle and the rewards. The fixed seed makes the battle repeat, so the
 * expected lines hold from run to run.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"

namespace lodestar::test {
namespace {

// Runs the built lodestar-sim over this program's fixture with a boss battle.
std::string simulate(const std::string& args, int& status) {
    const std::string fixture = sourceDir() + "/tests/bosses/fixture";
    // The single quotes keep paths with spaces in one argument; args stays unquoted so that it can
    // hold several. Only standard output is returned.
    const std::string command = "'" + buildDir() + "/lodestar-sim' --data '" + fixture + "' --party '" +
                                fixture + "/sim/party.json' --battle '" + fixture + "/sim/battle.json' " +
                                args + " 2>/dev/null";
    CommandRun run = runCommand(command);
    status = run.status;
    return run.out;
}

TEST(SimulatorRewards, BossFightsByItsLogicAndAWonBattlePrintsItsRewards) {
    int status = 0;
    const std::string out = simulate("--seed 2", status);
    ASSERT_EQ(status, 0) << out;
    // The seal boss opens with its sealing move.
    EXPECT_NE(out.find("skill 691004"), std::string::npos) << out;
    // The reward lines depend on a won battle, so the test stops here without one.
    ASSERT_NE(out.find("victory after"), std::string::npos) << out;
    EXPECT_NE(out.find("money +10  energy +2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("experience 1 +20\n"), std::string::npos) << out;
    EXPECT_NE(out.find("item 20001 Iron x1\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace lodestar::test
