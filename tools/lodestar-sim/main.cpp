// lodestar-sim: fights a battle headless from the game's data, a party and a battle starter.
//
//   lodestar-sim --data DIR (--party GAME.json | --slot N [--home DIR]) --battle BATTLE.json
//                [--seed S] [--policy attack|skill|careful] [--runs N]
//
// DIR is the asset root holding data/config/. GAME.json is a saved game (heroes, pets, package,
// mode, missions) as the game writes it; --slot reads a save slot of the store in --home.
// BATTLE.json holds the keys of a battle step: "enemy": [{"id", "position"}], "canEscape",
// "canLose", "bossIndex", "music", and "towerFloor". One line is printed per action and one
// for the outcome; with --runs the win rate and the average length over seeds S .. S+N-1.
//
// Example, over the small data set of the combat tests:
//   lodestar-sim --data tests/combat/fixture --seed 3 --policy skill
//                --party tools/lodestar-sim/examples/party.json
//                --battle tools/lodestar-sim/examples/battle.json
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>


#include "combat/BattleFiles.h"
#include "combat/BattleSimulator.h"
#include "combat/BattleStarter.h"
#include "core/Config.h"
#include "platform/FileUtils.h"
#include "state/Archive.h"

using namespace lodestar;

namespace {

int usage(const char* message) {
    std::fprintf(stderr, "lodestar-sim: %s\n", message);
    std::fprintf(
        stderr,
        "usage: lodestar-sim --data DIR (--party GAME.json | --slot N [--home DIR]) --battle BATTLE.json\n"
        "                    [--seed S] [--policy attack|skill|careful] [--runs N]\n");
    return 2;
}

bool parseNumber(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end && *end == '\0' && end != text;
}

}  // namespace

int main(int argc, char** argv) {
    FileUtils::getInstance().configure(argc, argv);
    std::string partyFile, battleFile, policyText = "attack";
    long long slot = -1, seed = 1, runs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage(("missing value after " + arg).c_str());
        const char* value = argv[++i];
        if (arg == "--party") {
            partyFile = value;
        } else if (arg == "--battle") {
            battleFile = value;
        } else if (arg == "--policy") {
            policyText = value;
        } else if (arg == "--slot") {
            if (!parseNumber(value, slot) || slot < 0) return usage("--slot needs a slot number");
        } else if (arg == "--seed") {
            if (!parseNumber(value, seed)) return usage("--seed needs a number");
        } else if (arg == "--runs") {
            if (!parseNumber(value, runs) || runs < 1) return usage("--runs needs a count of at least 1");
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }
    PartyPolicy policy;
    if (!BattleSimulator::parsePolicy(policyText, policy))
        return usage("--policy is attack, skill or careful");
    if (battleFile.empty()) return usage("--battle is required");
    if (partyFile.empty() == (slot < 0)) return usage("give either --party or --slot");

    std::string error;
    Ptr<FixedBattleStarter> starter = BattleFiles::readStarter(battleFile, error);
    if (!starter) {
        std::fprintf(stderr, "lodestar-sim: %s\n", error.c_str());
        return 1;
    }
    Config::getInstance();
    BattleFiles::PrivateStore home;
    const bool loaded = partyFile.empty() ? BattleFiles::loadSlot(static_cast<int>(slot), error)
                                          : BattleFiles::makePrivateStore(home, error) &&
                                                BattleFiles::loadPartyFile(partyFile, error);
    if (!loaded) {
        std::fprintf(stderr, "lodestar-sim: %s\n", error.c_str());
        return 1;
    }
    if (Archive::getInstance()->getParty().empty()) {
        std::fprintf(stderr, "lodestar-sim: the saved game has nobody in the party\n");
        return 1;
    }

    if (runs == 0) {
        BattleSimulator simulator(policy, &std::cout);
        simulator.run(starter, static_cast<uint64_t>(seed));
        return 0;
    }
    BattleSimulator simulator(policy, nullptr);
    long long wins = 0, turns = 0;
    for (long long r = 0; r < runs; ++r) {
        // Every run starts from the saved game as it was loaded.
        if (r > 0) Archive::load(0 <= slot ? static_cast<int>(slot) : 0);
        SimulatedBattle result = simulator.run(starter, static_cast<uint64_t>(seed + r));
        if (result.outcome == CombatOutcome::Victory) ++wins;
        turns += result.turns;
    }
    std::printf("runs %lld  wins %lld (%.1f %%)  average length %.2f turns\n", runs, wins,
                100.0 * static_cast<double>(wins) / static_cast<double>(runs),
                static_cast<double>(turns) / static_cast<double>(runs));
    return 0;
}
