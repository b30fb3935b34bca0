// lodestar-sim: fights a battle headless from the game's data, a party and a battle starter.
//
// Example, over the game's own data in the build tree:
//   lodestar-sim --data build/release --seed 3 --policy skill
//                --party tools/lodestar-sim/examples/party.json
//                --battle tools/lodestar-sim/examples/battle.json
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "combat/BattleFiles.h"
#include "combat/BattleSimulator.h"
#include "combat/BattleStarter.h"
#include "combat/SimulationSummary.h"
#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/ProgramOptions.h"
#include "platform/FileUtils.h"
#include "platform/JsonWriter.h"
#include "state/Archive.h"

using namespace lodestar;

namespace {

// Fights one battle or a series of them from the command line. main() reads the options, checks
// how they go together, reads the battle and then loads the game from a party file or a save slot.
// Without --runs the simulator gets standard output to write to; with it the simulator gets no
// stream, and each result goes into a SimulationSummary that is printed at the end as text or
// JSON. The loaded game is shared by the runs, so it is put back after a fight that changed it.
constexpr const char* Program = "lodestar-sim";
constexpr const char* Usage =
    "usage: lodestar-sim [--data DIR] (--party GAME.json | --slot N [--home DIR]) --battle BATTLE.json\n"
    "                    [--seed S] [--policy attack|skill|careful] [--runs N [--json]]\n"
    "Fights one battle of the game headless and prints one line per action and the outcome.\n"
    "  --data DIR     the folder that holds data/ (or data/ itself); default beside the program\n"
    "  --party FILE   a saved game as JSON (heroes, pets, package, mode, missions)\n"
    "  --slot N       save slot N of the store in the writable directory (--home DIR), read\n"
    "                 with the installation's storage key, as the game reads it\n"
    "  --battle FILE  the keys of a battle step: \"enemy\": [{\"id\", \"position\"}], \"canEscape\",\n"
    "                 \"canLose\", \"bossIndex\", \"music\", \"towerFloor\"\n"
    "  --seed S       the first seed (default 1); the same seed replays the same battle\n"
    "  --policy P     how the party chooses: attack, skill or careful (default attack)\n"
    "  --runs N       fights seeds S .. S+N-1 and prints wins, defeats, flights and unfinished\n"
    "                 battles, the win rate with its 95 % interval, the lengths in actions, the\n"
    "                 party's remaining HP on victory and the seeds of the first defeats\n"
    "  --json         with --runs, the same summary as one JSON object\n"
    "  --help, --version\n";

// For mistakes in the command line, with the usage text passed along. Trouble with files, the
// store or the loaded game goes through fail() and ends with 1.
int refuse(const std::string& message) {
    return ProgramOptions::refuse(Program, Usage, message.c_str());
}

int fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", Program, message.c_str());
    return 1;
}

// The whole text has to be a number: "12x" stops at the x and is refused, and "" is refused
// because nothing was read. A minus sign passes, so callers check the range themselves.
bool parseNumber(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end && *end == '\0' && end != text;
}

void printText(const SimulationSummary& s) {
    std::printf("runs %lld: %lld victories, %lld defeats, %lld flights, %lld unfinished\n", s.runs,
                s.victories, s.defeats, s.flights, s.unfinished);
    SimulationSummary::Interval wr = s.winRate();
    // The rate and its bounds are fractions, so 0.5 is printed as 50.00 %.
    std::printf("win rate %.2f %% (95 %% interval %.2f %% to %.2f %%)\n", 100 * wr.value, 100 * wr.low,
                100 * wr.high);
    std::printf("length in actions: mean %.2f, 10th percentile %d, 90th percentile %d\n", s.meanLength(),
                s.lengthPercentile(10), s.lengthPercentile(90));
    // Without a victory there is no remaining HP to average, so the line is left out.
    if (s.victories > 0)
        std::printf("party HP left on victory: mean %.1f %%\n", 100 * s.meanHpLeftOnVictory());
    if (!s.firstDefeatSeeds.empty()) {
        std::printf("seeds of the first defeats:");
        for (uint64_t seed : s.firstDefeatSeeds)
            std::printf(" %llu", static_cast<unsigned long long>(seed));
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (std::optional<int> answered = ProgramOptions::answerStandard(argc, argv, Program, Usage))
        return *answered;
    FileUtils::getInstance().configure(argc, argv);
    std::string partyFile, battleFile, policyText = "attack";
    // The defaults double as "not given": --slot refuses negative numbers, so -1 means no slot,
    // and --runs refuses less than 1, so 0 means a single battle.
    long long slot = -1, seed = 1, runs = 0;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            json = true;
            continue;
        }
        // --data and --home were taken by the file set-up above; their values are skipped here.
        const bool known = arg == "--party" || arg == "--battle" || arg == "--policy" || arg == "--slot" ||
                           arg == "--seed" || arg == "--runs" || arg == "--data" || arg == "--home";
        if (!known) return refuse("unknown option " + arg);
        if (i + 1 >= argc) return refuse("missing value after " + arg);
        // The next argument is taken whatever it looks like: "--party --json" reads a file named
        // --json.
        const char* value = argv[++i];
        if (arg == "--party") {
            partyFile = value;
        } else if (arg == "--battle") {
            battleFile = value;
        } else if (arg == "--policy") {
            policyText = value;
        } else if (arg == "--slot") {
            if (!parseNumber(value, slot) || slot < 0) return refuse("--slot needs a slot number");
        } else if (arg == "--seed") {
            // A negative seed is accepted and wraps when it is cast to unsigned: -1 becomes
            // 18446744073709551615.
            if (!parseNumber(value, seed)) return refuse("--seed needs a number");
        } else if (arg == "--runs") {
            if (!parseNumber(value, runs) || runs < 1) return refuse("--runs needs a count of at least 1");
        }
    }
    PartyPolicy policy;
    if (!BattleSimulator::parsePolicy(policyText, policy))
        return refuse("--policy is attack, skill or careful");
    if (battleFile.empty()) return refuse("--battle is required");
    // Equal sides mean that both sources or neither were given: no file and slot -1 compare true
    // with true, a file and slot 3 compare false with false.
    if (partyFile.empty() == (slot < 0)) return refuse("give either --party or --slot");
    if (json && runs == 0) return refuse("--json goes with --runs");

    std::string error;
    // Read before any game is loaded, so a bad battle file ends the program before the store is
    // opened for a slot.
    Ptr<FixedBattleStarter> starter = BattleFiles::readStarter(battleFile, error);
    if (!starter) return fail(error);

    // Declared outside the branch so that it lives until main() returns, since the runs below read
    // the loaded game again.
    BattleFiles::PrivateStore home;
    if (!partyFile.empty()) {
        if (!BattleFiles::makePrivateStore(home, error) || !BattleFiles::loadPartyFile(partyFile, error))
            return fail(error);
    } else {
        // A slot is read as the game reads it: with the installation's storage key.
        if (!CryptoUtils::setupInstallationKey(&error)) return fail(error + "; the store is not read");
        if (!BattleFiles::loadSlot(static_cast<int>(slot), error)) return fail(error);
    }

    // The status is 0 whoever wins; 1 is kept for a battle that could not be fought.
    if (runs == 0) {
        BattleSimulator simulator(policy, &std::cout);
        simulator.run(starter, static_cast<uint64_t>(seed));
        return 0;
    }
    BattleSimulator simulator(policy, nullptr);
    SimulationSummary summary;
    // Every run starts from the saved game as it was loaded: its decoded text is kept and read
    // again after a battle that changed the game (most change nothing, and reading the game was a
    // sixth of a run).
    const int loadedSlot = partyFile.empty() ? static_cast<int>(slot) : 0;
    SlotContents loaded = Archive::readSlot(loadedSlot);
    // Checked once here because the loop uses the document without a test.
    if (loaded.state != SlotContents::State::Valid) return fail("the loaded game cannot be read again");
    bool changed = false;
    for (long long r = 0; r < runs; ++r) {
        // Restoring at the start of the next run spares a reading after the last one. The first
        // run fights with the game as loaded above.
        if (changed) Archive::loadFrom(loaded.document->root(), loadedSlot);
        // With --seed 5 --runs 3 the seeds are 5, 6 and 7, so one battle of a series can be fought
        // again alone by its own seed.
        SimulatedBattle battle = simulator.run(starter, static_cast<uint64_t>(seed + r));
        changed = battle.changedGame;
        summary.add(static_cast<uint64_t>(seed + r), battle);
    }
    if (json)
        std::printf("%s\n", summary.toJson().c_str());
    else
        printText(summary);
    return 0;
}
