// Static data registry: loading all eight configuration files of a generated data set about ten
// times the size of the game's own (2 000 items, 500 roles, 300 buffs, ...), a lookup by id, and
// one on-demand mission read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/Config.h"
#include "platform/FileUtils.h"
#include "platform/JsonWriter.h"

using namespace lodestar;

namespace {

// The generators derive ids from these counts and wrap references with a remainder, so that they
// stay inside the generated ranges: buffs 1 to 300, items 20000 to 21999, enemies 5000 to 5491,
// missions 2000 to 2999.
constexpr int kBuffs = 300;
constexpr int kItems = 2000;
constexpr int kHeroes = 3;
constexpr int kPets = 5;
constexpr int kEnemies = 492;  // 500 roles with the heroes and pets
constexpr int kEnchants = 760;
constexpr int kMarketOffers = 200;
constexpr int kFloors = 90;
constexpr int kMissions = 1000;

// items() picks from this list with a remainder of 9, so that number has to change along with the
// length.
const char* const kItemTypes[] = {"Sword",         "Armor_Man", "Shoes",       "Accessories", "Medicine",
                                  "ForgeMaterial", "PetFood",   "MissionItem", "Others"};

// Writes one complete object and leaves the writer at the depth where it was, so the caller must
// have an array open. The first endObject closes `factors`, the second the effect itself.
void effect(JsonWriter& w, const char* target) {
    w.beginObject()
        .key("factors")
        .beginObject()
        .member("MagicAttack", 1.2)
        .member("Constant", 30)
        .endObject();
    w.member("targetAttribute", target).endObject();
}

// Unlike effect(), this writes a keyed member, so it must be called while the role's object is
// open.
void stance(JsonWriter& w) {
    w.key("fightPrepare").beginObject().member("interval", 0.1).member("path", "data/images/battle.plist");
    w.key("list").beginArray();
    for (int f = 1; f <= 6; ++f)
        w.value("battle_" + std::to_string(f) + ".png");
    w.endArray().endObject();
}

void skill(JsonWriter& w, int id, int levels, const char* category) {
    w.beginObject()
        .member("id", id)
        .member("name", "skill")
        .member("type", "Magic")
        .member("category", category);
    w.member("targetType", "Enemy").member("animationName", "skill_" + std::to_string(id));
    // The remainder keeps the reference among existing buffs: skill 100 adds buff 101, skill
    // 600000 adds buff 1.
    w.key("addBuffs").beginArray().beginObject().member("id", 1 + id % kBuffs).member("probability", 30);
    w.endObject().endArray();
    w.key("list").beginArray();
    for (int l = 0; l < levels; ++l) {
        w.beginObject().key("consume").beginObject().member("MP", 10 + l).endObject();
        // Wrapping in string_view compares the characters; a plain == on two const char pointers
        // would compare addresses. Role 5000 is the first one enemies() writes.
        if (std::string_view(category) == "Summon") w.member("summonRoleId", 5000);
        w.member("ST", 1800).member("times", 1).key("effects").beginArray();
        effect(w, "HP");
        w.endArray().endObject();
    }
    w.endArray().endObject();
}

std::string buffs() {
    JsonWriter w;
    w.beginArray();
    // The index is id % 5, so buff 1 gets AllDefense and buff 5 gets PhysicalAttack, with 60 buffs
    // to each flag.
    const char* flags[] = {"PhysicalAttack", "AllDefense", "Speed", "Sleep", "Unique"};
    for (int id = 1; id <= kBuffs; ++id) {
        w.beginObject()
            .member("id", id)
            .member("flag", flags[id % 5])
            .member("times", 3)
            .member("path", "b.png");
        w.key("exeModes").beginArray().value("Round").value("HPDown").endArray();
        w.key("effects").beginArray();
        effect(w, "PhysicalDefense");
        w.endArray().endObject();
    }
    return w.endArray().str();
}

std::string items() {
    JsonWriter w;
    w.beginObject();
    for (int i = 0; i < kItems; ++i) {
        // Items are members of one object with the id as a text key, whereas buffs and roles are
        // array elements carrying an `id` field.
        w.key(std::to_string(20000 + i))
            .beginObject()
            .member("type", kItemTypes[i % 9])
            .member("name", "item");
        w.member("description", "A generated item for the registry benchmark.").member("cost", 100 + i);
        w.member("imagePath", "item.png").key("attributes").beginObject().member("Level", i % 80);
        w.member("PhysicalAttack", i % 50).member("Speed", i % 7).endObject();
        w.key("effects").beginArray();
        effect(w, "HP");
        w.endArray().endObject();
    }
    return w.endObject().str();
}

std::string roles() {
    JsonWriter w;
    w.beginArray();
    for (int h = 1; h <= kHeroes; ++h) {
        w.beginObject().member("id", h).member("name", "hero").member("type", "Player");
        stance(w);
        w.key("skills").beginArray();
        // Positions 0, 7, 14, 21 and 28 become Summon skills and the other 25 Attack. Ids are
        // spaced by a hundred per hero, 100 to 129 for hero 1, which leaves room for at most 100
        // skills.
        for (int s = 0; s < 30; ++s)
            skill(w, h * 100 + s, 5, s % 7 ? "Attack" : "Summon");
        w.endArray().key("talents").beginArray();
        // Talent types alternate, but each level gets the attribute fields and the skill list
        // alike, so both types find their data in the same shape.
        for (int t = 0; t < 40; ++t) {
            w.beginObject().member("id", h * 10000 + t).member("type", t % 2 ? "Attribute" : "Strengthen");
            w.key("list").beginArray();
            for (int l = 0; l < 3; ++l) {
                w.beginObject().member("attribute", "MaxHP").member("value", 10).member("cost", 1);
                w.key("skillIds").beginArray().value(h * 100 + l).endArray().endObject();
            }
            w.endArray().endObject();
        }
        w.endArray().key("acupoints").beginArray();
        // Sixty acupoints wrap over thirty skills, so each skill is named twice: skill 100 by
        // acupoints 1000 and 1030. The 30 must match the number of skills written above.
        for (int a = 0; a < 60; ++a) {
            w.beginObject().member("id", h * 1000 + a).member("attribute", "Crit").member("value", 1.5);
            w.key("skills").beginArray().value(h * 100 + a % 30).endArray().endObject();
        }
        w.endArray().endObject();
    }
    // Pet skills are spaced by ten, from 1100 to 1105 for pet 11 up to 1140 to 1145 for pet 15,
    // well above the heroes' highest skill id, 329.
    for (int p = 0; p < kPets; ++p) {
        w.beginObject().member("id", 11 + p).member("name", "pet").member("type", "Pet");
        stance(w);
        w.key("skills").beginArray();
        for (int s = 0; s < 6; ++s)
            skill(w, 1100 + p * 10 + s, 1, "Attack");
        w.endArray().endObject();
    }
    return w.endArray().str();
}

std::string enemies() {
    JsonWriter w;
    w.beginArray();
    for (int e = 0; e < kEnemies; ++e) {
        w.beginObject().member("id", 5000 + e).member("name", "enemy").member("type", "Enemy");
        stance(w);
        w.key("attributes")
            .beginObject()
            .member("Level", e % 70)
            .member("MaxHP", 500 + e)
            .member("Speed", 30);
        w.member("PhysicalAttack", 40).endObject();
        // There are more enemies than buffs, so the reference wraps: enemy 5299 owns buff 300 and
        // enemy 5300 buff 1 again.
        w.key("ownBuffs").beginArray().value(1 + e % kBuffs).endArray();
        w.key("skills").beginArray();
        // Skill ids start at 600000 with ten reserved per enemy, so the three skills of one enemy
        // never meet those of the next; the highest is 604912.
        for (int s = 0; s < 3; ++s)
            skill(w, 600000 + e * 10 + s, 1, "Attack");
        w.endArray().key("trophy").beginArray();
        for (int t = 0; t < 2; ++t) {
            // Drops spread over the items in steps of seven and wrap at the end: enemy 5491 drops
            // 21437 and 21438.
            w.beginObject().member("id", 20000 + (e * 7 + t) % kItems).member("probability", 12.5);
            w.key("greaterCondition").beginArray().value("2001:3").endArray().endObject();
        }
        w.endArray().member("money", 20).member("exp", 40).endObject();
    }
    return w.endArray().str();
}

std::string enchants() {
    JsonWriter w;
    w.beginArray();
    for (int e = 0; e < kEnchants; ++e) {
        w.beginObject().member("id", e).member("name", "affix").key("attributes").beginArray();
        // Both attribute types used here also have a table in enchantValues(); a type added here
        // needs one there.
        w.beginObject().member("type", "MaxHP").member("min", 0.5).member("max", 1.5).endObject();
        w.beginObject().member("type", "Speed").member("min", 0.5).member("max", 1.5).endObject();
        w.endArray().endObject();
    }
    return w.endArray().str();
}

std::string enchantValues() {
    JsonWriter w;
    w.beginObject();
    for (const char* attr : {"MaxHP", "MaxMP", "PhysicalAttack", "PhysicalDefense", "MagicAttack",
                             "MagicDefense", "Crit", "Dodge", "Speed", "PhysicalVampire"}) {
        w.key(attr).beginArray();
        // Level 100 is included, so there are 101 rows for each of ten attributes, 1010 in all.
        // The generated items have levels from 0 to 79 and so lie within the table.
        for (int level = 0; level <= 100; ++level)
            w.beginObject().member("level", level).member("value", level * 3).endObject();
        w.endArray();
    }
    return w.endObject().str();
}

std::string market() {
    JsonWriter w;
    w.beginObject();
    for (int page = 1; page <= 5; ++page) {
        w.key(std::to_string(page)).beginArray();
        // Forty offers on each of five pages, with ids 100 to 139 on the first and 500 to 539 on
        // the last. The total should stay a multiple of five, or the division drops the rest.
        for (int o = 0; o < kMarketOffers / 5; ++o) {
            int id = page * 100 + o;
            w.beginObject().member("id", id).member("name", "offer").member("DiamondCost", 60);
            // Every fourth offer is a package with four items and pet 13; the others hold a single
            // item. A page has 10 packages and 30 single offers. Offer 104 contains items 20104 to
            // 20107, offer 101 just 20101.
            if (o % 4 == 0) {
                w.member("isPackage", 1).key("items").beginArray();
                for (int i = 0; i < 4; ++i)
                    w.beginObject().member("id", 20000 + (id + i) % kItems).member("amount", 2).endObject();
                w.endArray().key("pets").beginArray().value(13).endArray();
            } else {
                w.key("item").beginObject().member("id", 20000 + id % kItems).member("amount", 5).endObject();
            }
            w.endObject();
        }
        w.endArray();
    }
    return w.endObject().str();
}

std::string towers() {
    JsonWriter w;
    w.beginArray();
    // Floors count from 1, and floor f uses items 20000 + f and 20001 + f and enemy 5000 + f.
    // There is no wrapping here, so kFloors has to stay below kEnemies and kItems.
    for (int f = 1; f <= kFloors; ++f) {
        w.beginObject().member("floor", f).member("name", "floor").member("power", 1 + f % 3);
        w.key("items").beginArray().value(20000 + f).value(20001 + f).endArray();
        w.key("enemy").beginArray().value(5000 + f).endArray();
        w.key("combat").beginObject().member("type", "Combat").key("enemy").beginArray();
        w.beginObject().member("id", 5000 + f).member("position", 1).endObject().endArray().endObject();
        w.endObject();
    }
    return w.endArray().str();
}

std::string missions() {
    JsonWriter w;
    w.beginObject();
    for (int m = 0; m < kMissions; ++m) {
        w.key(std::to_string(2000 + m)).beginObject().member("name", "mission").member("chapter", "chapter");
        w.member("description", "A generated mission for the registry benchmark.");
        w.key("reward").beginObject().member("exp", 100).member("money", 50).key("items").beginArray();
        w.beginObject()
            .member("id", 20000 + m % kItems)
            .member("amount", 1)
            .endObject()
            .endArray()
            .endObject();
        // The required enemy wraps at 492, so mission 2492 asks for enemy 5000 again, as mission
        // 2000 does.
        w.key("EnemyRequired")
            .beginArray()
            .beginObject()
            .member("id", 5000 + m % kEnemies)
            .member("amount", 3);
        w.endObject().endArray().endObject();
    }
    return w.endObject().str();
}

// Writes the data set once and points the asset root at it.
void prepareDataSet() {
    static bool ready = false;
    if (ready) return;
    auto root = std::filesystem::temp_directory_path() / "lodestar-bench-config";
    std::filesystem::remove_all(root);
    // The directory has to exist before the first put(), which only opens files.
    std::filesystem::create_directories(root / "data/config");
    // Binary mode keeps the text byte for byte, without newline translation on platforms that do
    // it.
    auto put = [&](const char* name, const std::string& text) {
        std::ofstream(root / "data/config" / name, std::ios::binary) << text;
    };
    put("buff.dat", buffs());
    put("enchanting.dat", enchants());
    put("enchantAttr.dat", enchantValues());
    put("item.dat", items());
    put("role.dat", roles());
    put("enemy.dat", enemies());
    put("market.dat", market());
    put("tower.dat", towers());
    put("mission.dat", missions());
    FileUtils::getInstance().setAssetRoot(root.string());
    // Set last, so that if a step above throws, the next call generates the data again instead of
    // using half of it.
    ready = true;
}

void BM_LoadAllFiles(benchmark::State& state) {
    prepareDataSet();
    size_t records = 0;
    for (auto _ : state) {
        // A new registry is loaded in each iteration, and releasing the one before it falls inside
        // the timing as well.
        Ptr<Config> config = Config::loadFromAssets();
        // The generators write 300 buffs, 2000 items, 500 roles, 200 offers, 90 floors and 760
        // enchantments, 3850 records together. Missions and the enchantment value tables are left
        // out of this sum.
        records = config->getBuffs().size() + config->getItems().size() + config->getRoles().size() +
                  config->getMarketItems().size() + config->getTowers().size() + config->getEnchants().size();
        // Any report is treated as an error, so the generated references between files must agree
        // with each other when a generator or a count is changed.
        if (!config->getReports().empty()) state.SkipWithError("the generated data set has problems");
        benchmark::DoNotOptimize(config.get());
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_LoadAllFiles)->Unit(benchmark::kMillisecond);

void BM_LookupItemById(benchmark::State& state) {
    prepareDataSet();
    Ptr<Config> config = Config::loadFromAssets();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(config->getItem(20000 + (i * 7919) % kItems));
        ++i;
    }
    // Lets the library print lookups per second beside the time of a single one.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupItemById);

void BM_LoadMission(benchmark::State& state) {
    prepareDataSet();
    Ptr<Config> config = Config::loadFromAssets();
    int i = 0;
    for (auto _ : state) {
        // A step of 31 shares no factor with 1000, so all missions are read once before one
        // repeats: 2000, 2031, 2062, and after 33 steps 2023. Neighbouring reads thus land in
        // different places of the file.
        Ptr<MissionModel> mission = config->loadMission(2000 + (i * 31) % kMissions);
        if (!mission) state.SkipWithError("mission missing");
        ++i;
    }
}
BENCHMARK(BM_LoadMission)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
