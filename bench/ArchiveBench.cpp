// Saving and loading a late-game saved game: toJsonString + encode + store + flush, and the load of
// the same slot (decode, parse, rebuild heroes, pets, missions and package).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/CryptoUtils.h"
#include "core/GlobalData.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "state/Archive.h"

using namespace lodestar;

namespace {

constexpr int kHeroes = 3, kSkills = 20, kTalents = 30, kAcupoints = 40, kStones = 30;
// Equipment pieces in the package of the late game, and of the archives that grew large.
constexpr int kPieces = 150, kManyPieces = 1500, kVeryManyPieces = 15000;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before a later step reads it. An existing file is replaced. Parent directories are
// made first because ofstream does not create them.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// `"id":value`, after a comma unless it is the first member.
std::string member(int index, int id, int value) {
    // With index 0 the result is `"10000":3`, with index 1 it is `,"10001":3`, so the pieces can
    // be appended in a loop and wrapped in braces afterwards.
    std::string text = index ? "," : "";
    text += '"';
    text += std::to_string(id);
    text += "\":";
    text += std::to_string(value);
    return text;
}

// The brackets belong to the result: callers paste it straight after `"effects":`.
std::string effect() {
    return R"([{"factors":{"PhysicalAttack":-1.2,"Constant":-30},"targetAttribute":"HP"}])";
}

// Three heroes with many skills, talents and acupoints; five pets; items, enchantments, missions.
void writeLateGameData(const std::filesystem::path& root) {
    std::string roles = "[";
    for (int h = 1; h <= kHeroes; ++h) {
        std::string id = std::to_string(h);
        roles += R"({"id":)" + id + R"(,"name":"Hero )" + id +
                 R"(","type":"Player","fightPrepare":{"list":["a.png"]},"skills":[)";
        for (int s = 0; s < kSkills; ++s) {
            // Even positions become Skill and odd ones Magic. Ids come in blocks of a thousand per
            // hero, so hero 2 has 2000 to 2019, and the saved heroes written in Fixture must use
            // the same formula.
            roles += std::string(s ? "," : "") + R"({"id":)" + std::to_string(h * 1000 + s) + R"(,"type":")" +
                     (s % 2 ? "Magic" : "Skill") + R"(","list":[)";
            // Five levels per skill, each asking for the acupoint at the same position at level 0,
            // 5, 10, 15 or 20. Skill 1007 asks for acupoint 107, which exists because kSkills does
            // not exceed kAcupoints.
            for (int l = 0; l < 5; ++l)
                roles += std::string(l ? "," : "") + R"({"consume":{"MP":10},"ST":1000,"acupoints":[{"id":)" +
                         std::to_string(h * 100 + s) + R"(,"level":)" + std::to_string(l * 5) +
                         R"(}],"effects":)" + effect() + "}";
            roles += "]}";
        }
        roles += R"(],"talents":[)";
        const char* kinds[] = {"Attribute", "Archive", "Strengthen", "Buff"};
        for (int t = 0; t < kTalents; ++t) {
            // The four kinds take turns: of 30 talents, eight are Attribute, eight Archive, seven
            // Strengthen and seven Buff.
            std::string kind = kinds[t % 4];
            roles += std::string(t ? "," : "") + R"({"id":)" + std::to_string(h * 10000 + t) +
                     R"(,"type":")" + kind + R"(","list":[)";
            for (int l = 0; l < 3; ++l) {
                // Each kind needs its own fields in a level entry, so the entry's shape follows
                // the kind. The Strengthen entry names the hero's second skill, for instance 1001
                // for hero 1. A name outside the first three falls through to the Buff shape.
                std::string level =
                    kind == "Attribute"    ? R"({"attribute":"MaxHP","value":5,"valueType":"Percent"})"
                    : kind == "Archive"    ? R"({"attribute":"ForgeSuccessRate","value":1})"
                    : kind == "Strengthen" ? R"({"skillIds":[)" + std::to_string(h * 1000 + 1) +
                                                 R"(],"st":900,"effects":)" + effect() + "}"
                                           : R"({"buffId":1})";
                roles += std::string(l ? "," : "") + level;
            }
            roles += "]}";
        }
        roles += R"(],"acupoints":[)";
        // The remainder wraps 40 acupoints over 20 skills, so each skill is named twice: 1000 by
        // acupoints 100 and 120. Raising kAcupoints above 100 would run one hero's ids into the
        // next hero's block.
        for (int a = 0; a < kAcupoints; ++a)
            roles += std::string(a ? "," : "") + R"({"id":)" + std::to_string(h * 100 + a) +
                     R"(,"attribute":"MaxHP","value":1.5,"skills":[)" +
                     std::to_string(h * 1000 + a % kSkills) + "]}";
        // The comma is written after the last hero too, which is valid only because the pets
        // follow in the same array.
        roles += "]},";
    }
    // Pets take ids 11 to 15, clear of the heroes' 1 to 3. Here the comma trails each pet but the
    // last, as the closing bracket comes next.
    for (int p = 11; p <= 15; ++p)
        roles += R"({"id":)" + std::to_string(p) +
                 R"(,"name":"Pet","type":"Pet","fightPrepare":{"list":["a.png"]},"skills":[{"id":)" +
                 std::to_string(p * 100) + R"(,"list":[{"levelRequirement":1}]}]})" + (p < 15 ? "," : "");
    writeFile(root / "data/config/role.dat", roles + "]");

    std::string items =
        R"({"2001":{"type":"Sword","cost":900,"attributes":{"Level":60,"PhysicalAttack":300,"Crit":20}},)"
        R"("2002":{"type":"Armor_Man","cost":900,"attributes":{"Level":60,"MaxHP":900}},)"
        R"("9001":{"type":"MissionItem"})";
    // Each entry can start with a comma because three fixed items stand before it. The ids run
    // from 50001 to 50030, and the package in Fixture lists the same range.
    for (int i = 0; i < kStones; ++i)
        items += R"(,")" + std::to_string(50001 + i) + R"(":{"type":"ForgeMaterial"})";
    writeFile(root / "data/config/item.dat", items + "}");
    writeFile(
        root / "data/config/enchanting.dat",
        R"([{"id":115,"attributes":[{"type":"PhysicalAttack","min":0.5,"max":1.5},{"type":"MagicVampire","min":1,"max":2}]}])");
    // The only level in the table is 60, the Level of both equipment items above, and its two
    // attributes are the ones that enchantment 115 lists.
    writeFile(root / "data/config/enchantAttr.dat",
              R"({"PhysicalAttack":[{"level":60,"value":80}],"MagicVampire":[{"level":60,"value":5}]})");
    std::string missions = "{";
    for (int m = 0; m < 20; ++m)
        missions += std::string(m ? "," : "") + "\"" + std::to_string(3000 + m) +
                    R"(":{"reward":{},"EnemyRequired":[{"id":5001,"amount":9},{"id":5002,"amount":9}]})";
    writeFile(root / "data/config/mission.dat", missions + "}");
}

// All the work is in the constructor and nothing is kept in the object: the results are the files
// on disk and the process-wide asset root, writable path, key and current game. It can therefore
// be destroyed at once.
struct Fixture {
    explicit Fixture(int pieces) {
        auto base =
            std::filesystem::temp_directory_path() / ("lodestar-bench-archive-" + std::to_string(pieces));
        // Each piece count has its own directory. Clearing it removes both the data and the saves
        // of an earlier run, so a run starts from the same state.
        std::filesystem::remove_all(base);
        writeLateGameData(base / "assets");
        std::string heroes;
        for (int h = 1; h <= kHeroes; ++h) {
            std::string talents, acupoints, skills;
            // Ids repeat the formulas of writeLateGameData, so that saved talents and acupoints
            // match configured ones. Talent level 3 equals the number of list entries each talent
            // has there.
            for (int t = 0; t < kTalents; ++t)
                talents += member(t, h * 10000 + t, 3);
            for (int a = 0; a < kAcupoints; ++a)
                acupoints += member(a, h * 100 + a, 50);
            for (int s = 0; s < kSkills; ++s) {
                skills += s ? "," : "";
                skills += R"({"id":)" + std::to_string(h * 1000 + s) + R"(,"level":4})";
            }
            std::string piece =
                R"({"id":2001,"star":6,"characterId":1,"enchant":{"id":115,"attributes":{"PhysicalAttack":70,"MagicVampire":6}}})";
            // Five equipment slots with the third one empty, so an empty slot is part of the
            // measured game as well.
            heroes +=
                std::string(h > 1 ? "," : "") + R"({"id":)" + std::to_string(h) +
                R"(,"attributes":{"Level":60,"Exp":900,"HP":4000,"MP":3000,"AP":50,"TalentPoint":3,"Energy":800},)"
                R"("acupoints":{)" +
                acupoints + R"(},"talents":{)" + talents + R"(},"skills":[)" + skills +
                R"(],"equipments":[)" + piece + "," + piece + R"(,{},)" + piece + "," + piece +
                R"(],"inTeam":1})";
        }
        std::string pets, statuses, visible, package;
        for (int p = 11; p <= 15; ++p)
            pets += std::string(p > 11 ? "," : "") + R"({"id":)" + std::to_string(p) +
                    R"(,"attributes":{"Level":65,"Exp":10},"skills":[{"id":)" + std::to_string(p * 100) +
                    R"(,"inUse":1}],"inWar":1})";
        // Ids step by seven from 1000 to 2393, which keeps these statuses apart from the visible
        // missions at 3000 to 3019.
        for (int m = 0; m < 200; ++m)
            statuses += std::string(m ? "," : "") + "\"" + std::to_string(1000 + m * 7) + "\":3";
        // The kill counts 4 and 7 stay below the 9 that the mission file requires of each enemy.
        for (int m = 0; m < 20; ++m)
            visible += std::string(m ? "," : "") + R"({"id":)" + std::to_string(3000 + m) +
                       R"(,"EnemyKilled":[{"id":5001,"amount":4},{"id":5002,"amount":7}]})";
        // Even positions hold armour 2002 and odd ones sword 2001, so 150 pieces are 75 of each.
        for (int i = 0; i < pieces; ++i)
            package +=
                std::string(i ? "," : "") + R"({"id":)" + (i % 2 ? "2001" : "2002") +
                R"(,"star":3,"characterId":0,"enchant":{"id":115,"attributes":{"PhysicalAttack":51,"MagicVampire":2}}})";
        // The stones begin with a comma, so there must be at least one piece before them; with a
        // count of 0 the array would open with a comma and not be valid JSON.
        for (int i = 0; i < kStones; ++i)
            package += R"(,{"id":)" + std::to_string(50001 + i) + R"(,"amount":12})";
        package += R"(,{"id":9001,"amount":3})";
        writeFile(
            base / "assets/data/default.dat",
            R"({"roles":[)" + heroes + R"(],"pets":[)" + pets +
                R"(],"scene":{"path":"data/scenes/mountain.scene","name":"Mountain Pass","position":{"x":1234.5,"y":678.25,"direction":3}},)"
                R"("mission":{)" +
                statuses + R"(},"VisibleMission":[)" + visible + R"(],"package":[)" + package +
                R"(],"money":987654,"towerFloor":40,"mode":1})");
        // Both paths and the key are set before the game is created and saved, so that those steps
        // work on this fixture's directories. Saves go to `home`, apart from the generated assets.
        FileUtils::getInstance().setAssetRoot((base / "assets").string());
        FileUtils::getInstance().setWritablePath((base / "home").string());
        CryptoUtils::installDefaultKey();
        Archive::init(0, GameMode::Hell);
        Archive::getInstance()->save();
    }
};

// The current game is the late game with `pieces` equipment pieces (made again when the count
// changes: there is one current game).
Archive& game(int pieces = kPieces) {
    // No real count equals -1, so the first call always builds.
    static int made = -1;
    // The library may call a benchmark function several times while it settles on an iteration
    // count; the check keeps those calls from rebuilding the game. After the 15 000 piece run,
    // asking for 150 again does rebuild it.
    if (made != pieces) {
        Fixture fixture(pieces);
        made = pieces;
    }
    return *Archive::getInstance();
}

void BM_SaveLateGame(benchmark::State& state) {
    Archive& archive = game();
    for (auto _ : state)
        benchmark::DoNotOptimize(archive.save());
    // Serialising for the counter happens after the loop, so it is not part of the measured time.
    state.counters["json_bytes"] = static_cast<double>(archive.toJsonString().size());
}
BENCHMARK(BM_SaveLateGame)->Unit(benchmark::kMicrosecond);

// A save should grow linearly with the archive: goals 2 ms for 1 500 pieces, 20 ms for 15 000.
void BM_SaveGrownArchive(benchmark::State& state) {
    Archive& archive = game(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(archive.save());
    state.counters["pieces"] = static_cast<double>(archive.getEquipmentList().size());
    state.counters["json_bytes"] = static_cast<double>(archive.toJsonString().size());
}
BENCHMARK(BM_SaveGrownArchive)->Arg(kManyPieces)->Arg(kVeryManyPieces)->Unit(benchmark::kMillisecond);

void BM_LoadLateGame(benchmark::State& state) {
    // Slot 1 is written before timing starts, from the game with 150 pieces, so the loop measures
    // loading alone.
    game(kPieces).save(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Archive::load(1));
    // The instance is fetched again here instead of keeping the reference from before the loads.
    state.counters["heroes"] = static_cast<double>(Archive::getInstance()->getParty().size());
    state.counters["pieces"] = static_cast<double>(Archive::getInstance()->getEquipmentList().size());
}
BENCHMARK(BM_LoadLateGame)->Unit(benchmark::kMicrosecond);

// A damaged or hostile save whose mission log lists 100 000 missions (the most a save may list),
// 20 of which exist: the mission file is read once for the whole log, so the load stays in
// milliseconds where a reading per entry took seconds.
void BM_LoadLongMissionLog(benchmark::State& state) {
    constexpr int kEntries = 100000;
    std::string text = game().toJsonString();
    const std::string list = R"("VisibleMission":[)";
    std::string entries;
    // Ids run from 3000 to 102999, and only 3000 to 3019 are in the mission file. Each entry ends
    // with a comma, which the insertion below relies on.
    for (int m = 0; m < kEntries; ++m)
        entries += R"({"id":)" + std::to_string(3000 + m) + R"(,"EnemyKilled":[{"id":5001,"amount":1}]},)";
    // The search needs the exact spelling without spaces. If it is not found the benchmark reports
    // an error, since measuring the unchanged text would give a misleadingly quick result.
    size_t at = text.find(list);
    if (at == std::string::npos) return state.SkipWithError("no mission log in the saved game");
    at += list.size();
    // When the saved list is empty the inserted text is followed directly by the closing bracket,
    // so its last comma has to go. Otherwise that comma separates it from the entries already
    // there.
    if (text[at] == ']') entries.pop_back();
    text.insert(at, entries);
    // Parsing is done once, outside the loop, so the time covers building the archive from the
    // tree and not reading the text. The document stays alive for as long as its root is used.
    Ptr<JsonDocument> doc = JsonDocument::parse(text, "bench");
    size_t missions = 0;
    for (auto _ : state) {
        // A new archive per iteration, so no mission list is carried over from the previous one.
        // Its creation and destruction are timed too.
        Ptr<Archive> archive = make<Archive>();
        if (!archive->init(doc->root())) return state.SkipWithError("the saved game does not load");
        missions = archive->getVisibleMissions().size();
    }
    state.counters["entries"] = kEntries;
    state.counters["missions"] = static_cast<double>(missions);
}
BENCHMARK(BM_LoadLongMissionLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
