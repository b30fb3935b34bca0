/*
 * Checks what a victory pays: experience, money, energy, drops, mission kills and tower floors.
 * CombatResult::create takes either a Combat that was fought or just a starter for a battle won
 * without fighting, and it writes the rewards into the loaded Archive. A test therefore loads a
 * game, creates the result once, and then compares both the returned object and the Archive. The
 * recharge amount and the Archive are shared by all tests, so the first is reset around each test
 * and the second is loaded anew where it matters.
 */
#include <string>
#include <vector>

#include "BossTestSupport.h"
#include "combat/BattleStarter.h"
#include "combat/Combat.h"
#include "combat/CombatResult.h"
#include "core/GlobalData.h"
#include "platform/Entropy.h"
#include "state/Archive.h"

namespace lodestar::test {
namespace {

class CombatResultTest : public BossTest {
  protected:
    void SetUp() override { setRecharge(0); }
    void TearDown() override {
        // Put back because GlobalData outlives the test and a leftover amount would raise the
        // experience in later ones.
        setRecharge(0);
        BossTest::TearDown();
    }
    static void setRecharge(int amount) {
        GlobalData::getInstance()->init(R"({"RechargeAmount": )" + std::to_string(amount) + "}");
    }
    // Heroes 1-3 at the given levels, with missions and a tower floor.
    static std::string game(int level, const std::string& missions = "{}", int towerFloor = 1) {
        std::string roles;
        for (int id = 1; id <= 3; ++id) {
            // The separator comes only before heroes 2 and 3, which keeps the array valid JSON.
            roles += (id > 1 ? ", " : "") + std::string(R"({"id": )") + std::to_string(id) +
                     R"(, "attributes": {"Level": )" + std::to_string(level) +
                     R"(}, "equipments": [{}, {}, {}, {}, {}], "inTeam": 1})";
        }
        return R"({"roles": [)" + roles + R"(], "money": 100, "towerFloor": )" + std::to_string(towerFloor) +
               R"(, "mission": )" + missions + "}";
    }
    // A battle against the enemies whose fighters all die, then the party members at `fallen`.
    static Ptr<Combat> wonBattle(const std::vector<int>& enemyIds, const std::vector<size_t>& fallen = {},
                                 int towerFloor = 0) {
        std::vector<EnemyPair> pairs;
        // Positions repeat after six, so lists longer than the field, such as forty enemies, can
        // be built too.
        for (size_t i = 0; i < enemyIds.size(); ++i)
            pairs.push_back({enemyIds[i], static_cast<int>(i % 6)});
        Ptr<FixedBattleStarter> starter = FixedBattleStarter::create(pairs);
        starter->setTowerFloor(towerFloor);
        Ptr<Combat> combat = Combat::create(starter);
        // A copy, so the loop does not depend on what combatantDead does to the combat's own list.
        const std::vector<Ptr<CombatItem>> enemies = combat->getEnemies();
        for (const Ptr<CombatItem>& e : enemies) {
            e->setAttribute(CharacterAttr::HP, 0);
            combat->combatantDead(*e);
        }
        // Copied for the same reason: the indices in `fallen` keep referring to the original order
        // after the first member has died.
        const std::vector<Ptr<CombatItem>> party = combat->getParty();
        for (size_t i : fallen)
            combat->combatantDead(*party[i]);
        return combat;
    }
    static int owned(int itemId) { return Archive::getInstance()->getItemCount(itemId); }
    // Dereferences without a check, so the id must belong to a member of the loaded party.
    static Character& heroOf(int id) { return *Archive::getInstance()->getPartyMember(id); }
};

// Enemies five or more levels below give a fifth, two to four below half, within one level all,
// two to four above one and a half times, five or more above double. Fractions are dropped: 7
// among three gives 2, and 4 at a fifth gives 0. No sharers give 0 instead of a division by zero.
TEST_F(CombatResultTest, ShareFollowsTheLevelDifference) {
    struct Case {
        int exp, sharers, level, enemyLevel, share;
    } cases[] = {
        {100, 1, 30, 24, 20},  {100, 1, 30, 25, 20},  {100, 1, 30, 26, 50},  {100, 1, 30, 28, 50},
        {100, 1, 30, 29, 100}, {100, 1, 30, 31, 100}, {100, 1, 30, 32, 150}, {100, 1, 30, 34, 150},
        {100, 1, 30, 35, 200}, {100, 1, 30, 36, 200}, {101, 2, 30, 30, 50},  {4, 1, 30, 20, 0},
        {3, 2, 30, 27, 0},     {7, 3, 30, 30, 2},     {100, 0, 30, 30, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombatResult::experienceShare(c.exp, c.sharers, c.level, c.enemyLevel), c.share)
            << c.exp << " / " << c.sharers << " at " << c.level << " vs " << c.enemyLevel;
    }
}

// The value is the chance, in whole percent, that exactly the second number of drops comes from
// the first number of kills. Two kills at one half give one drop in 2 of 4 cases, so 50.
TEST_F(CombatResultTest, DropChancesStayFiniteForManyKills) {
    EXPECT_EQ(CombatResult::dropChance(3, 3, 1.0), 100);
    EXPECT_EQ(CombatResult::dropChance(3, 2, 1.0), 0);
    // A chance of 0 to the power of 0 has to count as 1 here, or getting no drop would not come
    // out as certain.
    EXPECT_EQ(CombatResult::dropChance(3, 0, 0.0), 100);
    EXPECT_EQ(CombatResult::dropChance(3, 1, 0.0), 0);
    EXPECT_EQ(CombatResult::dropChance(2, 1, 0.5), 50);
    // 13 kills overflowed 32-bit factorials and 34 divided by zero.
    EXPECT_EQ(CombatResult::dropChance(13, 6, 0.5), 20);   // 1716 / 8192
    EXPECT_EQ(CombatResult::dropChance(34, 17, 0.5), 13);  // 2333606220 / 2^34
    int total = 0;
    for (int i = 0; i <= 60; ++i)
        total += CombatResult::dropChance(60, i, 0.3);
    EXPECT_GE(total, 80);  // each term truncated, never negative nor beyond 100 together
    EXPECT_LE(total, 100);
}

TEST_F(CombatResultTest, FoughtBattlePaysThePartyAndWritesItBack) {
    // Every kill may also bring a rare drop (1 in 500); a fixed seed keeps the item count exact.
    setDeterministicEntropy(3);
    loadGame(game(30));
    Ptr<Combat> combat = wonBattle({8001, 8002, 8003}, {2});
    Ptr<CombatItem> first = combat->getParty()[0];
    // Odd values set after the battle, so finding them in the hero afterwards proves that they
    // were written back.
    first->setAttribute(CharacterAttr::HP, 123);
    first->setAttribute(CharacterAttr::MP, 45);
    first->setAttribute(CharacterAttr::AP, 7);
    Ptr<CombatItem> fallen = combat->getDeadParty()[0];
    fallen->setAttribute(CharacterAttr::MP, 9);
    // Set above zero on purpose, to show that a fallen member loses it while the MP set above is
    // kept.
    fallen->setAttribute(CharacterAttr::AP, 30);
    const int fallenId = fallen->getRoleId();
    // Must be read before the result is created, because creating it already pays the hero in the
    // Archive.
    const int exp0 = heroOf(first->getRoleId()).getAttribute(CharacterAttr::Exp);

    Ptr<CombatResult> result = CombatResult::create(*combat);
    ASSERT_TRUE(result);
    // Two sharers: 100 at level 24 (a fifth of 50), 101 at 30 (50), 100 at 36 (double 50).
    EXPECT_EQ(result->getExperience(), (std::map<int, int>{{1, 160}, {2, 160}}));
    EXPECT_EQ(result->getMoney(), 16);
    EXPECT_EQ(result->getEnergy(), 5);
    EXPECT_EQ(Archive::getInstance()->getMoney(), 116);

    Character& hero = heroOf(first->getRoleId());
    EXPECT_EQ(hero.getAttribute(CharacterAttr::Exp), exp0 + 160);
    EXPECT_EQ(hero.getAttribute(CharacterAttr::HP), 123);
    EXPECT_EQ(hero.getAttribute(CharacterAttr::MP), 45);
    EXPECT_EQ(hero.getAttribute(CharacterAttr::AP), 7);
    EXPECT_EQ(hero.getAttribute(CharacterAttr::Energy), 5);
    Character& dead = heroOf(fallenId);
    // A fallen member comes back with 1 HP and gets neither experience nor energy.
    EXPECT_EQ(dead.getAttribute(CharacterAttr::HP), 1);
    EXPECT_EQ(dead.getAttribute(CharacterAttr::MP), 9);
    EXPECT_EQ(dead.getAttribute(CharacterAttr::AP), 0);
    EXPECT_EQ(dead.getAttribute(CharacterAttr::Exp), 0);
    EXPECT_EQ(dead.getAttribute(CharacterAttr::Energy), 0);

    // 8001's sure trophy dropped once; its 0 % trophy never.
    ASSERT_EQ(result->getItems().size(), 1u);
    EXPECT_EQ(result->getItems()[0]->getId(), 20001);
    EXPECT_EQ(owned(20001), 1);
    EXPECT_EQ(owned(20002), 0);
}

TEST_F(CombatResultTest, KillsCountForTheMissionsOfAFoughtBattleOnly) {
    std::string g = game(10, R"({"7001": 1})");
    // Puts one more field in front of the closing brace of the save.
    g.insert(g.size() - 1, R"(, "VisibleMission": [{"id": 7001}])");
    loadGame(g);
    // Looks the mission up again at each call, so it shows the present count.
    auto killed = [] { return Archive::getInstance()->getVisibleMission(7001)->getEnemyAmount(8001); };
    ASSERT_TRUE(Archive::getInstance()->getVisibleMission(7001));
    CombatResult::create(*wonBattle({8001, 8002, 8001}));
    EXPECT_EQ(killed(), 2);
    // The same enemy beaten without a fight adds nothing, so the count stays at 2.
    CombatResult::create(*FixedBattleStarter::create({{8001, 0}}));
    EXPECT_EQ(killed(), 2);
}

TEST_F(CombatResultTest, RechargedAccountsGainAFifthMore) {
    setRecharge(6);
    loadGame(game(30));
    Ptr<Combat> combat = wonBattle({8003});
    const int exp0 = heroOf(1).getAttribute(CharacterAttr::Exp);
    Ptr<CombatResult> result = CombatResult::create(*combat);
    EXPECT_EQ(result->getExperience().at(1), 33);  // 101 / 3, shown before the bonus
    // 33 * 1.2 = 39.6, cut to 39. Only the hero receives the bonus; the result keeps showing 33.
    EXPECT_EQ(heroOf(1).getAttribute(CharacterAttr::Exp), exp0 + 39);
}

TEST_F(CombatResultTest, DropsFollowKillsConditionsAndEquipmentPieces) {
    // Every kill may also bring a rare drop (1 in 500); a fixed seed keeps the counts below exact.
    setDeterministicEntropy(3);
    loadGame(game(10));
    Ptr<CombatResult> result = CombatResult::create(*wonBattle({8001, 8001, 8001}));
    EXPECT_EQ(owned(20001), 3);  // a sure trophy and three kills
    EXPECT_EQ(owned(20002), 0);
    ASSERT_EQ(result->getItems().size(), 1u);
    // Equal trophies are merged into one entry with an amount, unlike the equipment below.
    EXPECT_EQ(result->getItems()[0]->getAmount(), 3);

    // Two sure pieces of equipment are two pieces, each of its own.
    const size_t pieces = Archive::getInstance()->getEquipmentList().size();
    result = CombatResult::create(*wonBattle({8004, 8004}));
    EXPECT_EQ(Archive::getInstance()->getEquipmentList().size(), pieces + 2);
    ASSERT_EQ(result->getItems().size(), 2u);
    // Two entries could still point to one shared object, so the pointers are compared.
    EXPECT_NE(result->getItems()[0], result->getItems()[1]);

    // A trophy whose condition does not hold gives nothing.
    CombatResult::create(*wonBattle({8005}));
    EXPECT_EQ(owned(20003), 0);
    // The same enemy again, now with mission 3001 at 2, which meets the trophy's condition.
    // Loading also starts the item counts afresh.
    loadGame(game(10, R"({"3001": 2})"));
    CombatResult::create(*wonBattle({8005}));
    EXPECT_EQ(owned(20003), 1);
}

TEST_F(CombatResultTest, ManyKillsOfOneKindStillDrawTheirDrops) {
    loadGame(game(10));
    // The round brackets matter: braces would make a list of the two numbers 40 and 8001.
    CombatResult::create(*wonBattle(std::vector<int>(40, 8001)));
    EXPECT_EQ(owned(20001), 40);
}

TEST_F(CombatResultTest, RareDropsByLevelBracket) {
    struct Case {
        int enemy;
        bool first;  // which of the two one-in-a-thousand draws comes up
        int item;
    } cases[] = {
        {8005, true, 50001},   // level 15: bracket 0
        {8005, false, 50101},  //
        {8003, true, 50002},   // level 30: bracket 1
        {8003, false, 50102},  //
        {8002, true, 0},       // level 36: bracket 2, whose items the data lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemy);
        // Loaded before the seed is searched, so nothing drawn while loading can use up the wanted
        // numbers.
        loadGame(game(10));
        // Exactly one of the two draws must be 1. With `first` true that means a 1 followed by
        // something else, with false the other way round.
        seedWhere(1, 1000, 2, [&](const std::vector<int>& r) {
            return (r[0] == 1) == c.first && (r[1] == 1) != c.first;
        });
        Ptr<CombatResult> result = CombatResult::create(*FixedBattleStarter::create({{c.enemy, 0}}));
        // The draw succeeds here as well, but an item the data lacks must be left out and not
        // added as an empty entry.
        if (c.item == 0) {
            EXPECT_TRUE(result->getItems().empty());
        } else {
            ASSERT_EQ(result->getItems().size(), 1u);
            EXPECT_EQ(result->getItems()[0]->getId(), c.item);
            EXPECT_EQ(owned(c.item), 1);
        }
    }
}

TEST_F(CombatResultTest, TowerFloorOpensOnlyOnTheFirstVictoryOfTheCurrentFloor) {
    loadGame(game(10, "{}", 3));
    // Floor 3 is the current one, so winning it opens 4. Winning 3 again, or a battle with floor
    // 0, changes nothing.
    CombatResult::create(*wonBattle({5001}, {}, 3));
    EXPECT_EQ(Archive::getInstance()->getTowerFloor(), 4);
    // The tower battle saved the game in its slot.
    ASSERT_TRUE(Archive::load(0));
    EXPECT_EQ(Archive::getInstance()->getTowerFloor(), 4);
    CombatResult::create(*wonBattle({5001}, {}, 3));
    EXPECT_EQ(Archive::getInstance()->getTowerFloor(), 4);
    CombatResult::create(*wonBattle({5001}, {}, 0));
    EXPECT_EQ(Archive::getInstance()->getTowerFloor(), 4);
    // This victory is also the last one stored, which is why the slot still holds 5 at the end.
    CombatResult::create(*wonBattle({5001}, {}, 4));
    EXPECT_EQ(Archive::getInstance()->getTowerFloor(), 5);

    // Without storing (the simulator), the slot keeps what it held.
    CombatResult::create(*wonBattle({5001}, {}, 5), false);
    EXPECT_EQ(Archive::getInstance()->getTowerFloor(), 6);
    ASSERT_TRUE(Archive::load(0));
    EXPECT_EQ(Archive::getInstance()->getTowerFloor(), 5);
}

TEST_F(CombatResultTest, BattleWonWithoutFightingPaysTheWholeParty) {
    loadGame(game(30, "{}", 2));
    Character& hero = heroOf(1);
    hero.setAttribute(CharacterAttr::HP, 77);
    // Enemy 4242 is not in the data. It must be passed over, neither paying anything nor spoiling
    // the result.
    Ptr<FixedBattleStarter> starter = FixedBattleStarter::create({{8003, 0}, {8003, 1}, {4242, 2}});
    starter->setTowerFloor(2);
    Ptr<CombatResult> result = CombatResult::create(*starter);
    ASSERT_TRUE(result);
    // Two known kills of 202 experience among all three: 67 each; 3 energy each kill.
    EXPECT_EQ(result->getExperience(), (std::map<int, int>{{1, 67}, {2, 67}, {3, 67}}));
    EXPECT_EQ(result->getMoney(), 2);
    for (int id : {1, 2, 3}) {
        EXPECT_EQ(heroOf(id).getAttribute(CharacterAttr::Energy), 6);
        EXPECT_EQ(heroOf(id).getAttribute(CharacterAttr::Exp), 67);
    }
    EXPECT_EQ(hero.getAttribute(CharacterAttr::HP), 77);  // no write-back
    // The starter names the current floor, yet it does not open, because no battle was fought.
    EXPECT_EQ(Archive::getInstance()->getTowerFloor(), 2);
}

}  // namespace
}  // namespace lodestar::test
