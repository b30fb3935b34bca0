/*
 * Writes small configuration files into a temporary asset root, loads them with
 * Config::loadFromAssets and checks the resulting tables together with the reports about bad data.
 * The tests pin down which record wins when an id appears twice, how references between files are
 * resolved, and what is dropped when they can't be. Missions are the exception to loading up
 * front: they are read from disk at each request, so the asset root has to stay in place after
 * load(). Some tests also add text to a copy of a loaded registry, or look at what was printed on
 * stderr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/Config.h"
#include "platform/FileUtils.h"
#include "support/TestSupport.h"

using namespace lodestar;
using lodestar::test::TempDir;

namespace {

// A bare member without outer braces, to be spliced into a role record. A role without it still
// loads but is reported under "fightPrepare", which would upset a test that counts reports.
constexpr const char* kStance = R"("fightPrepare": {"list": ["f.png"]})";

// An asset root with the given configuration files; the previous root comes back afterwards.
class ConfigFixture : public testing::Test {
  protected:
    // The asset root belongs to a singleton shared by the whole test program, so it has to be put
    // back.
    void SetUp() override { previousRoot_ = FileUtils::getInstance().getAssetRoot(); }
    void TearDown() override { FileUtils::getInstance().setAssetRoot(previousRoot_); }

    void write(const std::string& file, const std::string& json) { dir_.write("data/config/" + file, json); }
    // Call after writing the files. The root stays on the temporary directory until TearDown,
    // which is what lets loadMission find mission.dat later. Whatever loading prints is kept in
    // stderr_ instead of reaching the test output.
    Ptr<Config> load() {
        FileUtils::getInstance().setAssetRoot(dir_.path());
        testing::internal::CaptureStderr();
        Ptr<Config> config = Config::loadFromAssets();
        stderr_ = testing::internal::GetCapturedStderr();
        return config;
    }
    // Looks for part of the member's name: "" accepts any report on the file, and "name" is also
    // met by "(member name)". Where the exact member matters, a test compares it itself.
    static bool reported(const Config& c, const std::string& file, const std::string& member) {
        return std::any_of(c.getReports().begin(), c.getReports().end(), [&](const DataReport& r) {
            return r.file == "data/config/" + file && r.member.find(member) != std::string::npos;
        });
    }

    TempDir dir_;
    std::string stderr_;

  private:
    std::string previousRoot_;
};

// Sorted, so the checks don't depend on the order in which a page lists its offers.
std::vector<int> ids(std::vector<Ptr<MarketItem>> list) {
    std::vector<int> out;
    for (const auto& offer : list)
        out.push_back(offer->getId());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST_F(ConfigFixture, LoadsEveryTableAndTheEnemyFileReplacesRoles) {
    write("buff.dat", R"([{"id": 10001, "flag": "Death"}, {"id": 20, "flag": "Speed", "times": 2},
                         {"id": 20, "flag": "Sleep"}])");
    // The name "a" plays no part here, as the id 17 comes from the record. In item.dat below it is
    // the member name that gives the id.
    write("enchanting.dat", R"({"a": {"id": 17, "attributes": [{"type": "MaxHP", "min": 1, "max": 2}]}})");
    // 20001 appears twice in one object. The later member replaces the earlier one whole, type as
    // well as name, so a sword becomes shoes, and three items remain from four members.
    write("item.dat", R"({"20001": {"type": "Sword", "name": "Iron sword"}, "40001": {"type": "Others"},
                         "50001": {"type": "ForgeMaterial"}, "20001": {"type": "Shoes", "name": "Straw shoes"}})");
    write("role.dat", std::string(R"([{"id": 1, "name": "Hero", "type": "Player", )") + kStance +
                          R"(}, {"id": 5001, "name": "Guard", "type": "Player", )" + kStance +
                          R"(}, {"id": 13, "name": "Cat", "type": "Pet", )" + kStance + "}]");
    // The same id as the Guard in role.dat. Roles and enemies share one table, so the three roles
    // plus this one make three entries, not four.
    write("enemy.dat", std::string(R"([{"id": 5001, "name": "Wolf", "type": "Enemy", )") + kStance +
                           R"(, "ownBuffs": [20], "trophy": [{"id": 40001, "probability": 50}]}])");
    write("tower.dat", R"([{"floor": 1, "name": "A", "combat": {}}, {"floor": 2, "name": "B", "combat": {}},
                          {"floor": 1, "name": "C", "combat": {}}])");
    Ptr<Config> config = load();

    EXPECT_TRUE(config->getBuff(10001));
    EXPECT_EQ(config->getBuff(20)->getFlag(), BuffFlag::Sleep) << "the last record of an id wins";
    EXPECT_EQ(config->getEnchant(17)->getRanges().size(), 1u);
    EXPECT_EQ(config->getItem(20001)->getName(), "Straw shoes");
    EXPECT_TRUE(config->getItem(20001).cast<EquipmentModel>()->isShoes());
    EXPECT_EQ(config->getItems().size(), 3u);

    auto wolf = config->getRole(5001).cast<EnemyModel>();
    ASSERT_TRUE(wolf) << "enemy.dat is read after role.dat";
    EXPECT_EQ(wolf->getName(), "Wolf");
    EXPECT_EQ(wolf->getOwnBuffs(), std::vector<int>{20});
    ASSERT_EQ(wolf->getTrophies().size(), 1u);
    EXPECT_EQ(wolf->getTrophies()[0]->getItem(), config->getItem(40001)) << "resolved while loading";
    EXPECT_TRUE(config->getRole(1).cast<CharacterModel>());
    EXPECT_TRUE(config->getRole(13).cast<PetModel>());
    EXPECT_EQ(config->getRoles().size(), 3u);

    EXPECT_EQ(config->getTower(1)->getName(), "C");
    EXPECT_EQ(config->getTowers().size(), 2u);
    EXPECT_FALSE(config->getTower(3));
    EXPECT_FALSE(config->getRole(42));
    EXPECT_FALSE(config->getItem(42));

    // The files not written are reported as missing and their tables stay empty.
    EXPECT_TRUE(config->getMarketItems().empty());
    EXPECT_TRUE(config->getEnchantValues().empty());
    EXPECT_TRUE(reported(*config, "market.dat", ""));
    // mission.dat is not written either but adds no report, because loading does not read it. The
    // exact count also shows that the repeated ids above are accepted without a report.
    EXPECT_EQ(config->getReports().size(), 2u) << "market.dat and enchantAttr.dat";
}

TEST_F(ConfigFixture, MarketPagesAndEnchantValues) {
    write("item.dat", R"({"50001": {"type": "ForgeMaterial"}})");
    write("role.dat", std::string(R"([{"id": 14, "name": "Crane", "type": "Pet", )") + kStance + "}]");
    // Offer 7 stands on both pages and the later one wins, so it leaves page 1 with only 8 and
    // joins 9 on page 2 as a package. "x" is not a page number, so offer 10 is dropped with its
    // page.
    write("market.dat", R"({"1": [{"id": 7, "item": {"id": 50001, "amount": 5}}, {"id": 8, "pet": 14}],
                           "2": [{"id": 7, "isPackage": 1, "pets": [14]}, {"id": 9}],
                           "x": [{"id": 10}]})");
    // A repeated attribute replaces the whole earlier table: MaxHP keeps only level 10 with 70,
    // and the 90 for level 20 is gone. Within one table a repeated level takes the last value, so
    // Speed at 10 gives 4.
    write("enchantAttr.dat", R"({"MaxHP": [{"level": 10, "value": 50}, {"level": 20, "value": 90}],
                                "Speed": [{"level": 10, "value": 3}, {"level": 10, "value": 4}],
                                "MaxHP": [{"level": 10, "value": 70}],
                                "maxhp": [{"level": 1, "value": 1}]})");
    Ptr<Config> config = load();

    EXPECT_EQ(ids(config->getMarketItemList(1)), std::vector<int>{8});
    EXPECT_EQ(ids(config->getMarketItemList(2)), (std::vector<int>{7, 9}));
    EXPECT_TRUE(config->getMarketItemList(3).empty());
    EXPECT_TRUE(config->getMarketItem(7)->isPackage());
    EXPECT_EQ(config->getMarketItem(7)->getPage(), 2);
    EXPECT_EQ(config->getMarketItem(8).cast<MarketSingleItem>()->getPet(), config->getRole(14));
    EXPECT_FALSE(config->getMarketItem(10));
    EXPECT_TRUE(reported(*config, "market.dat", "(member name)"));

    EXPECT_EQ(config->getEnchantValue(CharacterAttr::MaxHP, 10), 70)
        << "the second MaxHP table replaces the first";
    EXPECT_EQ(config->getEnchantValue(CharacterAttr::MaxHP, 20), std::nullopt);
    EXPECT_EQ(config->getEnchantValue(CharacterAttr::Speed, 10), 4);
    EXPECT_EQ(config->getEnchantValue(CharacterAttr::Level, 1), 1) << "an unknown symbol lands on Level";
    // An attribute without any table gives no value, just like a level missing from a table.
    EXPECT_EQ(config->getEnchantValue(CharacterAttr::Crit, 10), std::nullopt);
}

TEST_F(ConfigFixture, LoadMissionReadsTheFileOnEveryCall) {
    write("item.dat", R"({"20001": {"type": "Sword"}})");
    // For missions the first of two equal ids wins, the reverse of items, buffs and towers. Reward
    // items are looked up among the items already loaded, hence item.dat above.
    write("mission.dat", R"({"2001": {"name": "First", "reward": {}},
                             "2002": {"name": "Second", "reward": {"money": 30, "items": [{"id": 20001}]}},
                             "2002": {"name": "Shadowed", "reward": {}},
                             "oops": {"name": "Bad", "reward": {}}})");
    Ptr<Config> config = load();

    Ptr<MissionModel> first = config->loadMission(2002);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getName(), "Second") << "the first member with the id";
    EXPECT_EQ(first->getRewardMoney(), 30);
    ASSERT_EQ(first->getRewardItems().size(), 1u);
    EXPECT_EQ(first->getRewardItems()[0].item, config->getItem(20001));
    Ptr<MissionModel> again = config->loadMission(2002);
    ASSERT_TRUE(again);
    EXPECT_NE(first.get(), again.get()) << "a new record each call";
    EXPECT_EQ(again->getName(), first->getName());

    // 0 is what a lenient conversion of "oops" would give, so this id would find the Bad record if
    // names were not checked.
    EXPECT_FALSE(config->loadMission(0)) << "a name that is not a number matches nothing";
    EXPECT_FALSE(config->loadMission(9999));

    // Changed after load(): the same registry must show the new name and no longer find 2001, so
    // nothing may be cached.
    write("mission.dat", R"({"2002": {"name": "Edited", "reward": {}}})");
    EXPECT_EQ(config->loadMission(2002)->getName(), "Edited");
    EXPECT_FALSE(config->loadMission(2001));
}

TEST_F(ConfigFixture, LoadTextReadsOneFileIntoACopyAgainstTheOthersRecords) {
    write("buff.dat", R"([{"id": 1, "flag": "Sleep"}])");
    write("item.dat", R"({"20001": {"type": "Sword"}})");
    write("role.dat", std::string(R"([{"id": 2, "name": "Hero", "type": "Player", )") + kStance + "}]");
    Ptr<Config> config = load();
    // The copy has tables and reports of its own, so what is added to it must not show in the
    // original.
    Ptr<Config> copy = make<Config>(*config);

    EXPECT_TRUE(copy->loadText(Config::ItemFile, R"({"20002": {"type": "Shoes", "ownBuffs": [1, 404]}})"));
    EXPECT_TRUE(copy->getItem(20001)) << "records of the same file read before stay";
    ASSERT_TRUE(copy->getItem(20002));
    EXPECT_EQ(copy->getItem(20002).cast<EquipmentModel>()->getOwnBuffs(), std::vector<int>{1})
        << "buff 1 of the loaded buff file resolves, 404 does not";
    EXPECT_TRUE(reported(*copy, "item.dat", "ownBuffs"));
    EXPECT_FALSE(config->getItem(20002)) << "the registry copied from is untouched";
    EXPECT_FALSE(reported(*config, "item.dat", "ownBuffs"));

    // A role file is followed by the check of summons; a malformed text loads nothing.
    EXPECT_TRUE(copy->loadText(Config::RoleFile, std::string(R"([{"id": 3, "type": "Player", )") + kStance +
                                                     R"(, "skills": [{"id": 31, "category": "Summon",
                                                         "list": [{"summonRoleId": 777}]}]}])"));
    EXPECT_TRUE(copy->getRole(2) && copy->getRole(3));
    // The number in brackets is the skill's id, not its place in the list: skill 31 is the only
    // one here.
    EXPECT_TRUE(reported(*copy, "role.dat", "skills[31].list.summonRoleId"));
    // Captured only to keep the expected complaint out of the test output. The capture must be
    // ended before another can begin.
    testing::internal::CaptureStderr();
    // The answer says that this kind of file can be loaded from text, not that the text was good:
    // cut-off JSON still gives true, while a mission file or an unknown path gives false.
    EXPECT_TRUE(copy->loadText(Config::TowerFile, R"([{"floor": 1, )"));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(copy->getTowers().empty());
    EXPECT_TRUE(reported(*copy, "tower.dat", ""));

    EXPECT_FALSE(copy->loadText(Config::MissionFile, "{}")) << "missions are not kept";
    EXPECT_FALSE(copy->loadText("data/config/cg.dat", "{}"));
}

TEST_F(ConfigFixture, LoadMissionsBuildsEveryAskedIdThatHasARecord) {
    write("mission.dat", R"({"2001": {"name": "First", "reward": {}},
                             "2002": {"name": "Second", "reward": {}},
                             "2002": {"name": "Shadowed", "reward": {}},
                             "oops": {"name": "Bad", "reward": {}},
                             "2003": {"name": "Third", "reward": {}}})");
    Ptr<Config> config = load();

    // 2001 has a record but is not asked for, and 9999 is asked for but has none, so neither is in
    // the result.
    std::map<int, Ptr<MissionModel>> missions = config->loadMissions({2003, 2002, 9999});
    ASSERT_EQ(missions.size(), 2u) << "9999 has no record";
    EXPECT_EQ(missions.at(2002)->getName(), "Second") << "the first member with the id";
    EXPECT_EQ(missions.at(2003)->getName(), "Third");
    EXPECT_NE(config->loadMissions({2002}).at(2002).get(), missions.at(2002).get())
        << "new records each call";
    EXPECT_TRUE(config->loadMissions({}).empty());
}

TEST_F(ConfigFixture, BrokenDataIsReportedOnceAndNeverLoadedHalfWay) {
    // Only the first entry is an object. The other two are reported and left out, and the rest of
    // the file still counts.
    write("buff.dat", R"([{"id": 1, "flag": "Sleep"}, 5, "text"])");
    write("item.dat", R"({"20001": {"type": "Sword", "ownBuffs": [1, 404]}, "notanid": {"type": "Others"}})");
    // Role 2 lacks a name and a stance and points to a missing buff 404 and a missing summon 777.
    // Its second summon, role 1, comes later in the same list, so summons can only be checked once
    // all roles are read.
    write("role.dat", R"([{"id": 2, "type": "Player",
                           "skills": [{"id": 21, "category": "Summon", "list": [{"summonRoleId": 777},
                                                                                {"summonRoleId": 1}]}],
                           "talents": [{"id": 20001, "type": "Buff", "list": [{"buffId": 404}]}]},
                          {"id": 1, "name": "Summoned", "type": "NPC"}])");
    // The Wolf is complete before the text breaks off, yet must not be loaded: a file that does
    // not parse gives nothing at all.
    write("enemy.dat", R"({"a": {"id": 5001, "name": "Wolf", "type": "Enemy"}, "b": )");  // malformed
    // Floor 1 has its enemy outside a "combat" and is dropped. Floor 2 stays although one of its
    // two enemies is unknown, since a bad reference costs only itself.
    write("tower.dat",
          R"([{"floor": 1, "enemy": [5001]}, {"floor": 2, "combat": {"enemy": [{"id": 1}, {"id": 9}]}}])");
    // Not touched by load(), so its missing reward is reported only at the loadMission call near
    // the end.
    write("mission.dat", R"({"7": {"name": "No reward"}})");
    Ptr<Config> config = load();

    EXPECT_EQ(config->getBuffs().size(), 1u);
    EXPECT_EQ(config->getItem(20001).cast<EquipmentModel>()->getOwnBuffs(), std::vector<int>{1});
    EXPECT_EQ(config->getItems().size(), 1u);
    Ptr<RoleModel> hero = config->getRole(2);
    ASSERT_TRUE(hero) << "a hero without name or stance still loads";
    EXPECT_EQ(hero->getName(), "");
    EXPECT_FALSE(config->getRole(5001)) << "nothing is taken from a malformed file";
    EXPECT_FALSE(config->getTower(1)) << "a floor without a battle is left out";
    EXPECT_TRUE(config->getTower(2));

    // File and part of a member name for each report that must exist; the order of the reports is
    // not checked.
    struct Expected {
        const char* file;
        const char* member;
    } expected[] = {{"buff.dat", ""},
                    {"item.dat", "ownBuffs"},
                    {"item.dat", "(member name)"},
                    {"role.dat", "name"},
                    {"role.dat", "fightPrepare"},
                    {"enemy.dat", ""},
                    {"tower.dat", "combat"},
                    {"tower.dat", "enemy"},
                    {"role.dat", "talents.list.buffId"},
                    {"role.dat", "skills[21].list.summonRoleId"},
                    {"tower.dat", "combat.enemy"}};
    for (const auto& e : expected)
        EXPECT_TRUE(reported(*config, e.file, e.member)) << e.file << " " << e.member;
    const DataReport* bad = nullptr;
    for (const DataReport& r : config->getReports())
        if (r.member == "(member name)") bad = &r;
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->record, "notanid");
    EXPECT_NE(stderr_.find("item.dat: record notanid"), std::string::npos) << stderr_;
    bool heroNamed = false;
    // Compared exactly, since "name" alone would also fit other members. Positions count from 0,
    // so the first role of the list, with id 2, is "#0 (id 2)".
    for (const DataReport& r : config->getReports())
        heroNamed |= r.file == "data/config/role.dat" && r.member == "name" && r.record == "#0 (id 2)";
    EXPECT_TRUE(heroNamed) << "a record of a list is named by position and id";
    int summonReports = 0, towerEnemyReports = 0;
    for (const DataReport& r : config->getReports()) {
        summonReports += r.member.find("summonRoleId") != std::string::npos;
        towerEnemyReports += r.member == "combat.enemy";
    }
    EXPECT_EQ(summonReports, 1) << "role 1 exists, role 777 does not";
    EXPECT_EQ(towerEnemyReports, 1) << "role 1 exists, role 9 does not";

    size_t before = config->getReports().size();
    // A mission without a reward is still built. The first call adds one report; the second reads
    // the file again and meets the same problem, but must neither print nor store it, so the total
    // is before + 1.
    EXPECT_TRUE(config->loadMission(7));
    EXPECT_TRUE(reported(*config, "mission.dat", "reward"));
    testing::internal::CaptureStderr();
    config->loadMission(7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a problem is reported once";
    EXPECT_EQ(config->getReports().size(), before + 1);
}
