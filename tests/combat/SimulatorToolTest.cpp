/*
 * Runs the built simulator through shell commands and judges it by exit status and captured text.
 * simulate supplies the fixture's data, party and battle and discards standard error; tests that
 * need other sources or the error text call runSim themselves. The tests expect status 0 for
 * success, 1 for input that cannot be fought with and 2 for a refused command line. Reports are
 * compared only between runs with a given seed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Json.h"
#include "support/TestSupport.h"

namespace lodestar::test {
namespace {

std::string fixture() {
    // The closing slash matters: callers append file names, and "data", straight to this path.
    return sourceDir() + "/tests/combat/fixture/";
}

CommandRun runSim(const std::string& args) {
    // Only the program path is quoted here. The arguments reach the shell as written, so they may
    // carry redirections, and callers quote their own paths.
    return runCommand("'" + buildDir() + "/lodestar-sim' " + args);
}

// Runs the built lodestar-sim over the combat fixture data with the fixture's battle and a party
// (the fixture's one unless given).
CommandRun simulate(const std::string& args, std::string party = "", std::string battle = "") {
    if (party.empty()) party = fixture() + "sim_party.json";
    if (battle.empty()) battle = fixture() + "sim_battle.json";
    // The caller's arguments come after the three defaults and add to them, so "--slot 1" arrives
    // together with --party.
    return runSim("--data '" + fixture() + "' --party '" + party + "' --battle '" + battle + "' " + args +
                  " 2>/dev/null");
}

TEST(SimulatorTool, SameSeedSameBattle) {
    const CommandRun first = simulate("--seed 5 --policy skill");
    const CommandRun second = simulate("--seed 5 --policy skill");
    // Checked first, because two runs that failed alike would also have equal output.
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find("1. "), std::string::npos);
    EXPECT_NE(first.out.find(" turns\n"), std::string::npos);
    // Without this, a simulator that ignored its seed would pass the comparison above.
    EXPECT_NE(simulate("--seed 6 --policy skill").out, first.out);
}

TEST(SimulatorTool, RunsReportEveryOutcomeAndTheLengths) {
    const CommandRun run = simulate("--seed 1 --runs 5");
    ASSERT_EQ(run.status, 0);
    // A search from the end limited to position 0 can match only at the very start, so nothing may
    // be printed before the summary.
    EXPECT_EQ(run.out.rfind("runs 5: ", 0), 0u) << run.out;
    for (const char* part : {" victories, ", " defeats, ", " flights, ", " unfinished\n", "95 % interval",
                             "10th percentile", "90th percentile"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << " in " << run.out;

    // The JSON summary adds up to the runs, and its interval holds the rate.
    const CommandRun json = simulate("--seed 1 --runs 5 --json");
    ASSERT_EQ(json.status, 0) << json.out;
    Ptr<JsonDocument> doc = JsonDocument::parse(json.out, "summary");
    // Stops the test here if parsing failed, before root() is called on a null document.
    ASSERT_TRUE(doc && doc->root().isObject()) << json.out;
    const JsonValue s = doc->root();
    EXPECT_EQ(s.getInt("runs"), 5);
    // A run counts under one outcome only: 3 victories, 1 defeat and 1 unfinished make 5, while a
    // run counted twice would give 6.
    EXPECT_EQ(s.getInt("victories") + s.getInt("defeats") + s.getInt("flights") + s.getInt("unfinished"), 5);
    EXPECT_LE(s.getDouble("winRateLow"), s.getDouble("winRate"));
    EXPECT_GE(s.getDouble("winRateHigh"), s.getDouble("winRate"));
    // Equality is allowed, since with five runs both percentiles can fall on the same length.
    EXPECT_LE(s.getInt("lengthP10"), s.getInt("lengthP90"));
}

TEST(SimulatorTool, HelpVersionAndUnknownOptions) {
    const CommandRun help = runSim("--help 2>/dev/null");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: lodestar-sim", 0), 0u) << help.out;
    EXPECT_EQ(runSim("-h 2>/dev/null").status, 0);
    const CommandRun version = runSim("--version");
    EXPECT_EQ(version.status, 0);
    // The whole output is compared, line end included, so a new version number has to be entered
    // here too.
    EXPECT_EQ(version.out, "lodestar-sim 1.3.0\n");
    // An unknown option prints the usage on standard error only.
    const CommandRun unknown = runSim("--frobnicate 2>&1 >/dev/null");
    // The shell applies redirections from left to right: standard error takes over the captured
    // stream first, then standard output is dropped. In the reverse order both would be dropped.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("usage: lodestar-sim"), std::string::npos) << unknown.out;
}

TEST(SimulatorTool, TakesTheDataFolderItselfToo) {
    const std::string files =
        " --party '" + fixture() + "sim_party.json' --battle '" + fixture() + "sim_battle.json' --seed 5";
    // One run names the folder that contains "data", the other that folder itself; the shared seed
    // makes their reports comparable.
    const CommandRun holding = runSim("--data '" + fixture() + "'" + files);
    const CommandRun itself = runSim("--data '" + fixture() + "data'" + files);
    ASSERT_EQ(holding.status, 0);
    EXPECT_EQ(itself.status, 0);
    EXPECT_EQ(itself.out, holding.out);
}

TEST(SimulatorTool, UnknownIdsAreNamed) {
    TempDir dir;
    const std::string battle = dir.write("battle.json", R"({"enemy": [{"id": 5001}, {"id": 987654}]})");
    const std::string party =
        dir.write("party.json", R"({"roles": [{"id": 1, "inTeam": 1}, {"id": 77, "inTeam": 1}]})");
    const std::string dataDir = "--data '" + fixture() + "' ";
    CommandRun run =
        runSim(dataDir + "--party '" + fixture() + "sim_party.json' --battle '" + battle + "' 2>&1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("enemy 987654"), std::string::npos) << run.out;
    // The unknown enemy must stop the run; leaving it out and fighting the rest could still end in
    // a victory.
    EXPECT_EQ(run.out.find("victory"), std::string::npos) << run.out;
    run = runSim(dataDir + "--party '" + party + "' --battle '" + fixture() + "sim_battle.json' 2>&1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("hero 77"), std::string::npos) << run.out;
    // Hero 1 is listed but not in the team, so the file reads well and still leaves nobody to
    // fight.
    const std::string absent = dir.write("absent.json", R"({"roles": [{"id": 1, "inTeam": 0}]})");
    run = runSim(dataDir + "--party '" + absent + "' --battle '" + fixture() + "sim_battle.json' 2>&1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("absent.json: the saved game has nobody in the party"), std::string::npos)
        << run.out;
}

TEST(SimulatorTool, ReadsASlotWrittenBySaveTool) {
    // The slot is encoded with the installation's own storage key, as the game would store it.
    TempDir home;
    // Written before either tool runs, since both get this home folder and the slot must be read
    // with the key that encoded it.
    home.write("settings.json", R"({"storageKey": "0f1e2d3c4b5a69788796a5b4c3d2e1f0"})");
    const std::string save = "'" + buildDir() + "/lodestar-save' --home '" + home.path() + "' ";
    ASSERT_EQ(runCommand(save + "import 3 '" + fixture() + "sim_party.json' 2>&1").status, 0);
    // Calls runSim because simulate always passes a party file, which cannot be combined with a
    // slot.
    const CommandRun run = runSim("--data '" + fixture() + "' --home '" + home.path() +
                                  "' --slot 3 --battle '" + fixture() + "sim_battle.json' --seed 5 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(" turns\n"), std::string::npos) << run.out;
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
    // Same seed and party, so only the policy differs. The search leaves out the id, so use of any
    // item would fail it.
    EXPECT_EQ(simulate("--seed 2 --policy skill", party).out.find(" item "), std::string::npos);
}

TEST(SimulatorTool, BadArgumentsAreRefused) {
    // Each call adds one bad argument to an otherwise complete command line, so status 2 can be
    // traced to that argument.
    EXPECT_EQ(simulate("--policy berserk").status, 2);
    EXPECT_EQ(simulate("--runs 0").status, 2);
    EXPECT_EQ(simulate("--slot 1").status, 2);  // a party file and a slot at once
    // The option stands last, and the shell removes the redirection after it, so the seed has no
    // value.
    EXPECT_EQ(simulate("--seed").status, 2);
}

}  // namespace
}  // namespace lodestar::test
