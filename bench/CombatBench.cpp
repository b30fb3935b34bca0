// Headless battles per second: a party of three heroes against five enemies, fought through the
// simulator's engine path (the same one lodestar-sim runs) over a data set written here.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "combat/BattleSimulator.h"
#include "combat/BattleStarter.h"
#include "core/Config.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "state/Archive.h"

using namespace lodestar;

namespace {

// The skills below refer to 3001, 3002 and 3003 by id, so an id changed here must be changed there
// as well.
const char* kBuffs = R"([
  {"id": 10001, "flag": "Death"},
  {"id": 3001, "flag": "Status", "times": 3, "exeModes": ["Round"],
   "effects": [{"factors": {"Constant": -40}, "targetAttribute": "HP"}]},
  {"id": 3002, "flag": "AllDefense", "times": 2, "exeModes": ["Round"],
   "effects": [{"factors": {"Constant": -30}, "targetAttribute": "PhysicalDefense"}]},
  {"id": 3003, "flag": "Sleep", "times": 1, "exeModes": ["Round"]}
])";

// Skill ids are made by writing the hero's id in front of 01 and 02: hero 2 gets 201 and 202. The
// id must be at least 1, because a leading zero is not a valid JSON number.
std::string hero(int id) {
    const std::string s = std::to_string(id);
    return R"({"id": )" + s + R"(, "name": "Hero )" + s + R"(", "type": "Player", "useItemAnimationId": 8001,
      "skills": [
        {"id": )" +
           s +
           R"(01, "name": "Storm", "type": "Magic", "category": "Attack", "targetType": "Enemy", "targetAll": 1,
         "addBuffs": [{"id": 3001, "probability": 40}],
         "list": [{"ST": 2200, "consume": {"MP": 25}, "effects": [{"factors": {"MagicAttack": -0.8}}]}]},
        {"id": )" +
           s +
           R"(02, "name": "Flurry", "type": "Skill", "category": "Attack", "targetType": "Enemy", "canDodge": 1,
         "addBuffs": [{"id": 3002, "probability": 50}],
         "list": [{"ST": 2400, "times": 3, "consume": {"AP": 30}, "effects": [{"factors": {"PhysicalAttack": -0.9}}]}]}
      ]})";
}

// `hp` fills both MaxHP and HP, so an enemy enters at full health. Only health, attack and speed
// vary; both skills have the same ids for every enemy, with weights 70 and 30.
std::string enemy(int id, int hp, int attack, int speed) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "Foe", "type": "Enemy",
      "attributes": {"Level": 30, "MaxHP": )" +
           std::to_string(hp) + R"(, "HP": )" + std::to_string(hp) + R"(, "MaxAP": 100, "PhysicalAttack": )" +
           std::to_string(attack) + R"(, "PhysicalDefense": 120,
                     "MagicDefense": 90, "Speed": )" +
           std::to_string(speed) + R"(, "APGain": 10, "Dodge": 50, "Crit": 50},
      "skills": [
        {"id": 8001, "name": "Strike", "type": "Attack", "category": "Attack", "targetType": "Player", "canDodge": 1,
         "weight": 70, "list": [{"ST": 2000, "effects": [{"factors": {"PhysicalAttack": -1}}]}]},
        {"id": 8002, "name": "Lull", "type": "Magic", "category": "Attack", "targetType": "Player", "targetAll": 1,
         "weight": 30, "addBuffs": [{"id": 3003, "probability": 20}],
         "list": [{"ST": 2600, "effects": [{"factors": {"PhysicalAttack": -0.4}}]}]}
      ]})";
}

// The skill ids are put together as in hero(), so a saved hero 3 knows 301 and 302. AP starts at 0
// while Flurry costs 30, and all five equipment slots are empty.
std::string heroSave(int id) {
    return R"({"id": )" + std::to_string(id) +
           R"(, "attributes": {"Level": 30, "HP": 1179, "MP": 1069, "AP": 0},
      "skills": [{"id": )" +
           std::to_string(id) + R"(01, "level": 1}, {"id": )" + std::to_string(id) +
           R"(02, "level": 1}], "equipments": [{}, {}, {}, {}, {}], "inTeam": 1})";
}

// The temporary stream closes the file at the end of the statement, so the text is on disk before
// the configuration is first used.
void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The data set, the game and the battle, made once for the program.
Ptr<FixedBattleStarter> setUp() {
    // The pointer is set only after every step has succeeded. After a failure it is still null,
    // and the next call starts again from a cleared directory.
    static Ptr<FixedBattleStarter> starter;
    if (starter) return starter;
    const auto root = std::filesystem::temp_directory_path() / "lodestar-bench-combat";
    std::filesystem::remove_all(root);
    write(root / "data/config/buff.dat", kBuffs);
    write(root / "data/config/role.dat", "[" + hero(1) + "," + hero(2) + "," + hero(3) + "]");
    // Two kinds of enemy: 7001 is tougher and slower (1500 HP, speed 60), 7002 hits harder and
    // sooner (attack 190, speed 90).
    write(root / "data/config/enemy.dat",
          "[" + enemy(7001, 1500, 150, 60) + "," + enemy(7002, 1100, 190, 90) + "]");
    FileUtils::getInstance().setAssetRoot(root.string());
    FileUtils::getInstance().setWritablePath((root / "home").string());
    // The first use of the configuration comes after the files are written and the asset root
    // points at them; the returned value is not needed here.
    Config::getInstance();
    Ptr<JsonDocument> game = JsonDocument::parse(R"({"roles": [)" + heroSave(1) + "," + heroSave(2) + "," +
                                                 heroSave(3) + R"(], "pets": [], "package": []})");
    Ptr<Archive> archive = make<Archive>();
    // The steps depend on each other and stop at the first failure: the game is built from JSON,
    // saved to slot 0 and loaded from there. A null result makes the benchmark report an error
    // instead of timing battles without a game.
    if (!archive->init(game->root()) || !archive->save(0) || !Archive::load(0)) return nullptr;
    // Each pair is an enemy id and its position. 7001 stands at 0, 2 and 4, 7002 at 1 and 3, which
    // makes 3 x 1500 + 2 x 1100 = 6700 HP to beat.
    starter = FixedBattleStarter::create({{7001, 0}, {7002, 1}, {7001, 2}, {7002, 3}, {7001, 4}});
    return starter;
}

void BM_HeadlessBattle3v5(benchmark::State& state) {
    Ptr<FixedBattleStarter> starter = setUp();
    if (!starter) {
        state.SkipWithError("the benchmark's game could not be made");
        return;
    }
    // Argument 0 selects the plain attack policy and 1 the strongest skill policy. The simulator
    // is built once, outside the timing.
    const BattleSimulator simulator(state.range(0) ? PartyPolicy::StrongestSkill : PartyPolicy::Attack,
                                    nullptr);
    // Each battle takes the next seed, so the averages cover many different battles. Counting
    // restarts at 1 on every call, so runs with equal iteration counts use the same seeds.
    uint64_t seed = 1;
    int64_t turns = 0, wins = 0;
    for (auto _ : state) {
        SimulatedBattle result = simulator.run(starter, seed++);
        turns += result.turns;
        wins += result.outcome == CombatOutcome::Victory;
    }
    // kIsRate divides the count by the elapsed time: 5000 battles in 2 seconds are shown as 2500.
    state.counters["battles/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["turns/battle"] = static_cast<double>(turns) / static_cast<double>(state.iterations());
    // Battles that do not end in Victory, whatever their other outcome, count as not won: 30
    // victories in 40 battles give 75.
    state.counters["win%"] = 100.0 * static_cast<double>(wins) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessBattle3v5)->Arg(0)->Arg(1)->ArgName("strongestSkill")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
