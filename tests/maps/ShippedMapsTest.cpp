// The shipped tile maps as the game reads them: every map loads, its "collision" group holds the
// entry points and trigger areas the scenes refer to, walls never share an id with a trigger, the
// camera border fits the map, and every entry point can walk to every trigger area of its map.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/TMXMapInfo.h"
#include "support/MapLinks.h"
#include "support/TestSupport.h"
#include "support/WalkGrid.h"

namespace lodestar {
namespace {

namespace fs = std::filesystem;

// Keeping the two ranges apart lets readCollision tell a misnumbered wall from a misnumbered
// trigger by the id alone.
constexpr int kFirstWallId = 1000;  // walls are numbered from here, trigger ids stay below

// What one map must contain. Both sets are exact: an entry point or trigger area beyond those
// listed fails the collision test just as a lacking one does.
struct Required {
    std::set<int> entries;
    std::map<int, std::string> triggers;  // id -> object name
};

// The ids the scene files use (docs/maps.md lists them with their meaning).
const std::map<std::string, Required>& requiredIds() {
    // One row per map, keyed by the file name without its extension. Ids are unique within a map
    // only, so 401 is a different way out on each; a new map needs its row here or the listing
    // test fails. The table is built on the first call and shared by reference afterwards.
    static const std::map<std::string, Required> table = {
        {"qingshi_smithy",
         {{1, 2, 3},
          {{101, "han_tieshan"}, {201, "forge"}, {202, "anvil"}, {203, "bed_han"}, {401, "door_town"}}}},
        {"qingshi_town",
         {{1, 2, 3, 4, 5, 6, 7},
          {{101, "qian_zhanggui"},  {102, "wang_shen"},     {103, "laobanniang"},   {104, "li_shenzhi"},
           {105, "xiao_shitou"},    {106, "yao_popo"},      {107, "sun_wei"},       {108, "liu_hanyan"},
           {301, "recovery_stone"}, {401, "door_smithy"},   {402, "door_inn"},      {403, "door_shop"},
           {404, "door_mayor"},     {405, "door_herb_hut"}, {411, "exit_backhill"}, {412, "exit_forest"},
           {501, "raid_square"},    {502, "raid_smithy"},   {503, "farewell"},      {504, "night_flute"}}}},
        {"qingshi_backhill",
         {{1, 2, 3},
          {{101, "zhao_da"},
           {201, "herb_1"},
           {202, "herb_2"},
           {203, "herb_3"},
           {204, "herb_4"},
           {205, "herb_5"},
           {206, "herb_6"},
           {207, "herb_7"},
           {208, "herb_8"},
           {209, "fox_trap"},
           {301, "recovery_stone"},
           {401, "exit_town"},
           {501, "bandits_chase"},
           {502, "hut_yard"}}}},
        {"heifeng_forest",
         {{1, 2, 3},
          {{201, "escort_relics"},
           {202, "escort_cart"},
           {301, "recovery_stone"},
           {401, "exit_town"},
           {402, "exit_deep"},
           {403, "exit_stronghold"},
           {501, "bandit_tracks"},
           {502, "forest_ambush"}}}},
        {"heifeng_forest_deep",
         {{1, 2}, {{201, "ginseng"}, {202, "escort_banner"}, {401, "exit_forest"}, {501, "wolf_den"}}}},
        {"heifeng_stronghold",
         {{1, 2, 3, 4},
          {{101, "dachou"},
           {102, "xiaobao"},
           {202, "letters_chest"},
           {301, "recovery_stone"},
           {401, "exit_forest"},
           {402, "secret_door"},
           {501, "gate_battle"},
           {502, "hall_bosses"}}}},
        {"heifeng_secret",
         {{1, 2}, {{101, "heifeng_laozu"}, {201, "secret_chest"}, {202, "secret_desk"}, {401, "door_out"}}}},
        {"jiangnan_ferry", {{1}, {{101, "boatman"}}}},
        {"jiangnan_town",
         {{1, 2},
          {{101, "su_sanniang"},
           {102, "zhou_zhanggui"},
           {103, "lu_cang"},
           {104, "a_ling"},
           {105, "long_jiu"},
           {106, "porter"},
           {301, "recovery_stone"},
           {401, "west_landing"},
           {402, "boat_marsh"},
           {501, "wharf_raid"}}}},
        {"jiangnan_marsh",
         {{1, 2},
          {{201, "turtle"},
           {202, "empty_boat"},
           {301, "recovery_stone"},
           {401, "exit_town"},
           {402, "exit_altar"},
           {501, "reed_ambush"}}}},
        {"jiangnan_altar",
         {{1, 2},
          {{201, "cage"},
           {202, "stele"},
           {301, "recovery_stone"},
           {401, "exit_marsh"},
           {501, "isle_guard"},
           {502, "blood_pool"},
           {503, "altar_rite"}}}},
        {"zongtan_gate",
         {{1, 2},
          {{101, "xuanqing"},
           {102, "duan_qiniang"},
           {103, "kunlun_disciple"},
           {301, "recovery_stone"},
           {401, "exit_tianchi"},
           {501, "gate_guard"},
           {502, "music_array"}}}},
        {"zongtan_tianchi",
         {{1, 2},
          {{101, "pool_keeper"},
           {102, "lao_wu"},
           {201, "stele"},
           {301, "recovery_stone"},
           {401, "exit_hall"},
           {402, "exit_gate"},
           {501, "puppet_guard"},
           {502, "elder_ground"}}}},
        {"zongtan_hall",
         {{1, 2},
          {{301, "recovery_stone"},
           {401, "exit_tianchi"},
           {501, "blood_pool"},
           {502, "hall_door"},
           {503, "master_throne"}}}},
    };
    return table;
}

using test::MapBox;
using test::WalkGrid;
using Box = MapBox;  // TMX pixels, y downwards

// The point is the middle of the object's rectangle, not its corner, because the walking checks
// place the foot circle around it.
struct Entry {
    int id;
    float x, y;  // foot circle centre
};

// The collision group of one map, sorted by role. Rule breaks are gathered in faults instead of
// being reported while reading, so a test decides whether to turn them into failures.
struct Collision {
    std::vector<Entry> entries;
    struct Trigger {
        std::string name;
        Box box;
        bool solid;    // a Click trigger (person, pickup, stone)
        bool leaving;  // a door or a way out
    };
    std::map<int, Trigger> triggers;
    std::vector<Box> walls;
    std::vector<std::string> faults;
};

// An absent key reads as 0. An object without an id therefore gets 0, which readCollision reports
// for walls and trigger areas alike.
int asInt(const TMXValueMap& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? 0 : it->second.asInt();
}

// Turns position and size into two corners: x 64, y 32, width 96, height 48 become 64, 32, 160,
// 80. An object without a size gives an empty box whose corners coincide.
Box boxOf(const TMXValueMap& o) {
    float x = float(asInt(o, "x")), y = float(asInt(o, "y"));
    return {x, y, x + float(asInt(o, "width")), y + float(asInt(o, "height"))};
}

// Sorts each object by a fixed order of questions: the type "InitPosition" makes it an entry
// point, then the name "wall" makes it a wall, and whatever is left counts as a trigger area. A
// misspelt wall name thus ends up among the triggers, where an id of 1000 or more is reported.
Collision readCollision(const TMXObjectGroupInfo& group) {
    Collision c;
    std::set<int> entryIds;
    for (const TMXValueMap& o : group.objects) {
        auto type = o.find("type");
        auto name = o.find("name");
        int id = asInt(o, "id");
        Box b = boxOf(o);
        if (type != o.end() && type->second.asString() == "InitPosition") {
            // A repeated entry id is noted here because the collision test compares sets of ids,
            // in which a duplicate would vanish.
            if (!entryIds.insert(id).second)
                c.faults.push_back("entry point " + std::to_string(id) + " twice");
            // An object at 96, 64 of size 32 by 32 gives the point 112, 80; one without a size
            // gives its own position.
            c.entries.push_back({id, (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
        } else if (name != o.end() && name->second.asString() == "wall") {
            if (id < kFirstWallId) c.faults.push_back("wall with the trigger id " + std::to_string(id));
            c.walls.push_back(b);
        } else {
            if (id <= 0 || id >= kFirstWallId)
                c.faults.push_back("trigger area with the id " + std::to_string(id));
            std::string kind = type == o.end() ? "" : type->second.asString();
            // The type alone sets the two flags. A trigger of another type, or of none, is neither
            // solid nor leaving: it can be walked over, and an entry point may lie inside it.
            Collision::Trigger t{name == o.end() ? "" : name->second.asString(), b,
                                 kind == "Npc" || kind == "Pickup" || kind == "Stone",
                                 kind == "Door" || kind == "Exit"};
            // With a repeated id the first area stays in the map and the second is dropped,
            // leaving only the fault as its trace.
            if (!c.triggers.emplace(id, t).second)
                c.faults.push_back("trigger id " + std::to_string(id) + " twice");
        }
    }
    return c;
}

class ShippedMaps : public testing::Test {
  protected:
    // Runs once before the first test of the suite, so every load finds the asset root already
    // set.
    static void SetUpTestSuite() { FileUtils::getInstance().setAssetRoot(test::buildDir()); }

    // Records a failure with the parser's message and returns null. Callers then skip that map and
    // go on, so one broken map does not hide the results of the others.
    static Ptr<TMXMapInfo> load(const std::string& name) {
        std::string error;
        Ptr<TMXMapInfo> map = TMXMapInfo::parse("data/maps/" + name + ".tmx", &error);
        EXPECT_TRUE(map) << error;
        return map;
    }
};

TEST_F(ShippedMaps, EveryMapIsOneOfTheListedScenesAndLoads) {
    std::set<std::string> shipped;
    // The names come from the source tree, while maps are loaded with the build directory as asset
    // root. Files with other extensions are passed over.
    for (const auto& entry : fs::directory_iterator(test::sourceDir() + "/data/maps"))
        if (entry.path().extension() == ".tmx") shipped.insert(entry.path().stem().string());
    std::set<std::string> listed;
    for (const auto& [name, ids] : requiredIds())
        listed.insert(name);
    // Comparing whole sets catches both a map without a row in the table and a row whose map is
    // gone.
    EXPECT_EQ(shipped, listed);
    for (const std::string& name : shipped) {
        SCOPED_TRACE(name);
        Ptr<TMXMapInfo> map = load(name);
        if (!map) continue;
        // every tile object names a picture of a tileset (the reader checks the tile layers only)
        for (const TMXObjectGroupInfo& group : map->getObjectGroups())
            for (const TMXValueMap& o : group.objects) {
                auto gid = o.find("gid");
                // Objects without a gid are plain shapes and have no picture to check.
                if (gid == o.end()) continue;
                const TMXTilesetInfo* ts = map->tilesetForGid(gid->second.asUnsigned());
                // Finding a tileset is not enough: the gid must also lie within the tiles that set
                // holds.
                EXPECT_TRUE(ts && ts->containsGid(gid->second.asUnsigned()))
                    << "object " << asInt(o, "id") << " in '" << group.name << "'";
            }
    }
}

// The terrain sheet draws each water tile three times, a row of 16 apart ("water", "water2",
// "water3"): every water cell of the maps plays them in turn.
TEST_F(ShippedMaps, WaterPlaysItsThreeFrames) {
    int waterCells = 0;
    for (const auto& [name, required] : requiredIds()) {
        SCOPED_TRACE(name);
        Ptr<TMXMapInfo> map = load(name);
        if (!map) continue;
        for (const TMXLayerInfo& layer : map->getLayers()) {
            if (layer.name != "ground_water") continue;
            for (uint32_t gid : layer.gids) {
                // Gid 0 marks an empty cell in TMX, so it belongs to no tileset.
                if (gid == 0) continue;
                ++waterCells;
                const TMXTilesetInfo* ts = map->tilesetForGid(gid);
                ASSERT_TRUE(ts);
                EXPECT_EQ(ts->name, "terrain");
                // Animations are keyed by the tile's number within its tileset. With a first gid
                // of 1, gid 38 is tile 37, and the frames expected below are 37, 53 and 69.
                const uint32_t id = tmxTileId(gid) - ts->firstGid;
                auto frames = ts->tileAnimations.find(id);
                ASSERT_NE(frames, ts->tileAnimations.end()) << "water tile " << id << " stands still";
                // The first frame has to be the tile itself, so a map that places a tile from the
                // second or third copy fails here too.
                EXPECT_EQ(frames->second,
                          (std::vector<TMXAnimationFrame>{{id, 300}, {id + 16, 300}, {id + 32, 300}}));
            }
        }
    }
    // Guards against an empty pass: if no map had a layer named "ground_water", the loops above
    // would check nothing and still succeed.
    EXPECT_GT(waterCells, 0);
}

TEST_F(ShippedMaps, CollisionGroupHoldsEveryEntryPointAndTriggerTheScenesUse) {
    for (const auto& [name, required] : requiredIds()) {
        SCOPED_TRACE(name);
        Ptr<TMXMapInfo> map = load(name);
        if (!map) continue;
        const TMXObjectGroupInfo* group = map->getObjectGroup("collision");
        // Ends the whole test, not just this map, since the group is dereferenced next.
        ASSERT_TRUE(group);
        Collision c = readCollision(*group);
        for (const std::string& fault : c.faults)
            ADD_FAILURE() << fault;
        std::set<int> entries;
        for (const Entry& e : c.entries)
            entries.insert(e.id);
        EXPECT_EQ(entries, required.entries);
        for (const auto& [id, objectName] : required.triggers) {
            auto it = c.triggers.find(id);
            // Reported and skipped by hand, so that the remaining triggers of the map are still
            // checked and the end iterator is never read.
            if (it == c.triggers.end()) {
                ADD_FAILURE() << "no trigger area " << id << " (" << objectName << ")";
                continue;
            }
            EXPECT_EQ(it->second.name, objectName) << id;
        }
        // The loop above has already looked up each listed id, so an equal count leaves no room
        // for extra areas. If one is missing and another is extra the counts match, but the
        // missing one has been reported.
        EXPECT_EQ(c.triggers.size(), required.triggers.size()) << "trigger areas the table does not list";
        // Map sizes are in tiles and object boxes in pixels: 40 tiles of 32 pixels make a width of
        // 1280.
        float width = float(map->getWidth() * map->getTileWidth()),
              height = float(map->getHeight() * map->getTileHeight());
        for (const auto& [id, t] : c.triggers) {
            const Box& b = t.box;
            // A box may end exactly on the map's edge. The last two comparisons refuse areas
            // without width or height, which is also what an object lacking a size turns into.
            EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= width && b.y1 <= height && b.x1 > b.x0 &&
                        b.y1 > b.y0)
                << "trigger area " << id << " lies outside the map";
        }
    }
}

TEST_F(ShippedMaps, CameraBorderCoversTheWholeMap) {
    for (const auto& [name, required] : requiredIds()) {
        SCOPED_TRACE(name);
        Ptr<TMXMapInfo> map = load(name);
        if (!map) continue;
        const TMXObjectGroupInfo* border = map->getObjectGroup("border");
        ASSERT_TRUE(border);
        // Exactly one border object is allowed; the assertion also protects the access to the
        // first element below.
        ASSERT_EQ(border->objects.size(), 1u);
        Box b = boxOf(border->objects[0]);
        EXPECT_EQ(b.x0, 0);
        EXPECT_EQ(b.y0, 0);
        // Exact comparison of floats works here because both sides come from whole numbers.
        EXPECT_EQ(b.x1, float(map->getWidth() * map->getTileWidth()));
        EXPECT_EQ(b.y1, float(map->getHeight() * map->getTileHeight()));
    }
}

// A party set down at any entry point stands clear of walls and of the ways out (it would leave
// again at once), and can walk up to every person, pickup, stone, door and story spot of its map.
TEST_F(ShippedMaps, EveryEntryPointReachesEveryTriggerArea) {
    for (const auto& [name, required] : requiredIds()) {
        SCOPED_TRACE(name);
        Ptr<TMXMapInfo> map = load(name);
        if (!map) continue;
        Collision c = readCollision(*map->getObjectGroup("collision"));
        float width = float(map->getWidth() * map->getTileWidth()),
              height = float(map->getHeight() * map->getTileHeight());
        // Starts from a copy of the walls and adds the solid triggers, so a path has to go round
        // people, pickups and stones. Doors, exits and story areas stay walkable.
        std::vector<MapBox> solid = c.walls;
        for (const auto& [id, t] : c.triggers)
            if (t.solid) solid.push_back(t.box);  // people, pickups and stones are Click triggers
        WalkGrid walk(width, height, solid);
        for (const Entry& e : c.entries) {
            SCOPED_TRACE("entry point " + std::to_string(e.id));
            // The flood below starts from this same point, so a blocked start is reported on its
            // own and not only as a list of unreachable areas.
            EXPECT_TRUE(walk.standsFree(e.x, e.y)) << "the entry point stands in a wall";
            // Flooded once for each entry point; the result then answers for every trigger area of
            // the map.
            std::vector<bool> reached = walk.flood(e.x, e.y);
            for (const auto& [id, t] : c.triggers) {
                if (t.leaving) {
                    // The distance is taken from the centre of the foot circle, so it must exceed
                    // the radius for the circle to stay clear of the door.
                    EXPECT_GT(test::distanceToBox(e.x, e.y, t.box), WalkGrid::FootRadius)
                        << "stands in the way out " << id;
                }
                // Touching the box is what counts, not standing in it, because solid triggers were
                // made obstacles above and cannot be entered.
                EXPECT_TRUE(walk.touches(reached, t.box)) << "cannot reach " << id << " (" << t.name << ")";
            }
        }
    }
}

TEST_F(ShippedMaps, EveryWayOutLeadsToAnEntryPoint) {
    // All maps are read before any link is followed, since a link may point to a map that comes
    // later in the table. One that fails to load gets no entry.
    std::map<std::string, Collision> maps;
    for (const auto& [name, required] : requiredIds())
        if (Ptr<TMXMapInfo> map = load(name)) maps[name] = readCollision(*map->getObjectGroup("collision"));
    for (const test::MapLink& link : test::mapLinks()) {
        SCOPED_TRACE(link.fromMap + " " + std::to_string(link.exitId) + " -> " + link.toMap);
        // Must come before the lookups below: operator[] would quietly create an empty Collision
        // for an unknown name.
        ASSERT_TRUE(maps.count(link.fromMap) && maps.count(link.toMap));
        EXPECT_TRUE(maps[link.fromMap].triggers.count(link.exitId));
        const auto& entries = maps[link.toMap].entries;
        // Entry points are kept in a vector, so the link's target id is searched for instead of
        // looked up.
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                                [&](const Entry& e) { return e.id == link.entryId; }));
    }
}

}  // namespace
}  // namespace lodestar
