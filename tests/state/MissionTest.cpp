/*
 * Tests how missions are taken, tracked, paid out and used as conditions. Package changes and
 * kills drive the status of side missions, while main story missions wait for an explicit status.
 * Handing in pays money, experience and energy at once but turns the item movements into steps,
 * which registered hooks hold back and which otherwise run immediately. The tests set the status
 * first and then announce the change, since the status table and the mission log are kept
 * separately.
 */
#include <gtest/gtest.h>

#include "StateTestSupport.h"
#include "models/HasCondition.h"

using namespace lodestar;
using namespace lodestar::test;
using A = CharacterAttr;
using Kind = MissionStep::Kind;

namespace {

// Makes both calls because a status does not imply a log entry: mission 4444 below ends with the
// status MissionTaken and no visible mission.
void take(Archive& game, int id) {
    game.addMissionStatus(id, MissionTaken);
    game.changeMissionStatus(id, MissionTaken);
}

TEST(Missions, SideMissionFollowsThePackage) {
    Archive& game = newGame();
    game.obtainItem(itemRecord(9001), 2);
    take(game, 2001);
    ASSERT_TRUE(game.getVisibleMission(2001));
    EXPECT_EQ(game.getMissionStatus(2001), MissionTaken);
    // The third pelt meets the requirement of 3. Losing one drops the mission back to
    // MissionTaken, so readiness is not final.
    game.obtainItem(itemRecord(9001), 1);
    EXPECT_EQ(game.getMissionStatus(2001), MissionReady);
    EXPECT_TRUE(game.loseItem(itemRecord(9001), 1));
    EXPECT_EQ(game.getMissionStatus(2001), MissionTaken);

    // Taken with the requirements met already: ready at once.
    game.obtainItem(itemRecord(9001), 5);
    // Giving the mission up removes it from the log and resets its status, so it can be taken
    // again.
    game.changeMissionStatus(2001, MissionNone);
    EXPECT_FALSE(game.getVisibleMission(2001));
    EXPECT_EQ(game.getMissionStatus(2001), MissionNone);
    take(game, 2001);
    EXPECT_EQ(game.getMissionStatus(2001), MissionReady);
}

TEST(Missions, MainStoryMissionsDoNotMoveByThemselves) {
    Archive& game = newGame();
    take(game, 2003);
    game.obtainItem(itemRecord(9002), 1);
    EXPECT_EQ(game.getMissionStatus(2003), MissionTaken);
    // Set by hand, and the loss of the item afterwards does not undo it: neither gaining nor
    // losing items moves this mission.
    game.addMissionStatus(2003, MissionReady);
    game.loseItem(itemRecord(9002), 1);
    EXPECT_EQ(game.getMissionStatus(2003), MissionReady);
}

TEST(Missions, KillsAreCountedUpToTheAmountRequired) {
    Archive& game = newGame();
    take(game, 2002);
    game.killEnemy(5001, 2);
    EXPECT_EQ(game.getMissionStatus(2002), MissionTaken);
    // 2 + 3 kills would make 5, but the count stops at the 3 required.
    game.killEnemy(5001, 3);
    game.killEnemy(5002, 4);  // not required: not counted
    UserMission* wolves = game.getVisibleMission(2002);
    EXPECT_EQ(wolves->getEnemyAmount(5001), 3);
    // Asking for an enemy that is not required answers 0 and adds no entry, as the size check
    // after it confirms.
    EXPECT_EQ(wolves->getEnemyAmount(5002), 0);
    EXPECT_EQ(wolves->getEnemyKilled().size(), 1u);
    EXPECT_EQ(game.getMissionStatus(2002), MissionReady);
    EXPECT_EQ(wolves->toJsonString(), R"({"id":2002,"EnemyKilled":[{"id":5001,"amount":3}]})");
}

TEST(Missions, KillCountsStayWithinZeroAndTheAmountRequired) {
    Archive& game = newGame();
    take(game, 2002);
    game.killEnemy(5001, 2);
    // 2 + INT32_MAX does not fit an int, so the limit has to be applied without first forming that
    // sum.
    game.killEnemy(5001, INT32_MAX);  // no wrap-around past the top
    EXPECT_EQ(game.getVisibleMission(2002)->getEnemyAmount(5001), 3);

    // Counts read from a save: clamped to 0 … required, enemies the mission does not ask for dropped.
    testing::internal::CaptureStderr();
    struct Case {
        const char* saved;
        int counted;
    } cases[] = {{R"({"id":2002,"EnemyKilled":[{"id":5001,"amount":2147483647}]})", 3},
                 {R"({"id":2002,"EnemyKilled":[{"id":5001,"amount":-40}]})", 0},
                 {R"({"id":2002,"EnemyKilled":[{"id":5001,"amount":2},{"id":777,"amount":9}]})", 2}};
    for (const Case& c : cases) {
        Ptr<JsonDocument> doc = JsonDocument::parse(c.saved, "test");
        Ptr<UserMission> mission = UserMission::parse(doc->root());
        ASSERT_TRUE(mission) << c.saved;
        EXPECT_EQ(mission->getEnemyAmount(5001), c.counted) << c.saved;
        EXPECT_EQ(mission->getEnemyKilled().size(), 1u) << c.saved;
        // Starting from 3, 0 or 2, taking away 5 would go negative without the lower limit.
        mission->killEnemy(5001, -5);  // nothing counts below 0
        EXPECT_GE(mission->getEnemyAmount(5001), 0);
    }
    // The text comes from the first case, whose huge count is cut to 3.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is set to 3"), std::string::npos);
}

TEST(Missions, HandingInPaysEveryHeroAndTakesEveryRequiredItem) {
    // While these hooks exist the mission steps are collected and not run, which lets the test
    // look at the state in between.
    RecordingHooks hooks;
    Archive& game = newGame();
    game.characterJoin(2);
    game.characterJoin(3);
    game.getPartyMember(3)->addAttribute(A::Level, 39);  // 500 experience is no level for hero 3
    game.obtainItem(itemRecord(9001), 8);
    take(game, 2001);
    game.addMissionStatus(2001, MissionDone);
    game.changeMissionStatus(2001, MissionDone);

    EXPECT_FALSE(game.getVisibleMission(2001));
    EXPECT_EQ(game.getMissionStatus(2001), MissionDone);
    EXPECT_EQ(game.getMoney(), 100 + 300);
    for (int id : {1, 2}) {
        // The 500 experience carries a hero from level 1 to 4: 500 - 79 - 116 - 158 = 147 remain.
        EXPECT_EQ(game.getPartyMember(id)->getAttribute(A::Level), 4) << id;  // 79 + 116 + 158 spent
        EXPECT_EQ(game.getPartyMember(id)->getAttribute(A::Exp), 147) << id;
    }
    EXPECT_EQ(game.getPartyMember(3)->getAttribute(A::Level), 40);
    for (const auto& hero : game.getParty())
        EXPECT_EQ(hero->getAttribute(A::Energy), 20);

    std::vector<std::pair<Kind, int>> steps;
    // Each step is reduced to its kind plus the hero's id, or the amount when no hero is involved.
    // That is why the item steps show 0 and the money step 300.
    for (const MissionStep& s : hooks.missionSteps)
        steps.emplace_back(s.kind, s.hero ? s.hero->getId() : s.amount);
    // The order matters to whoever plays the steps: items are taken first, then each hero in party
    // order, then money and new items. Hero 3 has no LevelUp step because the experience was too
    // little.
    const std::vector<std::pair<Kind, int>> want = {
        {Kind::LoseItems, 0},  {Kind::GainExp, 1},     {Kind::LevelUp, 1},    {Kind::GainEnergy, 1},
        {Kind::GainExp, 2},    {Kind::LevelUp, 2},     {Kind::GainEnergy, 2}, {Kind::GainExp, 3},
        {Kind::GainEnergy, 3}, {Kind::GainMoney, 300}, {Kind::GetItems, 0}};
    EXPECT_EQ(steps, want);

    // The items move only when their steps run.
    EXPECT_EQ(game.getItemCount(itemRecord(9001)), 8);
    EXPECT_EQ(game.getItemCount(itemRecord(2002)), 0);
    // Money and experience were paid before this loop; the pelts and the rewards change only here.
    for (const MissionStep& s : hooks.missionSteps)
        game.applyMissionStep(s);
    EXPECT_EQ(game.getItemCount(itemRecord(9001)), 0);  // all 8 pelts, not only the 3 required
    EXPECT_EQ(game.getUserItem(itemRecord(9001)), nullptr);
    EXPECT_EQ(game.getItemCount(itemRecord(7001)), 3 + 2);
    ASSERT_EQ(game.getItemCount(itemRecord(2002)), 1);
    auto* armour = dynamic_cast<UserEquipment*>(game.getUserItem(itemRecord(2002)));
    ASSERT_TRUE(armour->getEnchant());
    EXPECT_EQ(armour->getEnchant()->getId(), 17);
}

TEST(Missions, WithoutHooksTheStepsRunAtOnce) {
    Archive& game = newGame();
    game.obtainItem(itemRecord(9001), 3);
    take(game, 2001);
    // With no hooks registered, the item steps are carried out inside this call.
    game.changeMissionStatus(2001, MissionDone);
    EXPECT_EQ(game.getItemCount(itemRecord(9001)), 0);
    EXPECT_EQ(game.getItemCount(itemRecord(2002)), 1);
}

TEST(Missions, NothingIsPaidForAMissionOutsideTheLog) {
    RecordingHooks hooks;
    Archive& game = newGame();
    // The mission was never taken, so the change pays nothing and produces no steps.
    game.changeMissionStatus(2001, MissionDone);
    EXPECT_EQ(game.getMoney(), 100);
    EXPECT_EQ(game.getPartyMember(1)->getAttribute(A::Exp), 0);
    EXPECT_TRUE(hooks.missionSteps.empty());

    // A debt larger than the purse is refused.
    take(game, 2004);
    // The reward of this mission is a negative sum larger than the 100 coins held, so the purse
    // stays as it is.
    game.changeMissionStatus(2004, MissionDone);
    EXPECT_EQ(game.getMoney(), 100);

    // A mission without a record never enters the log.
    take(game, 4444);
    EXPECT_FALSE(game.getVisibleMission(4444));
    // A change for a mission outside the log is ignored, even with an odd status: the one from
    // take() remains.
    game.changeMissionStatus(4444, 7);
    EXPECT_EQ(game.getMissionStatus(4444), MissionTaken);
}

TEST(Missions, ConditionsReadTheCurrentGame) {
    Archive& game = newGame();
    HasCondition gate;
    // Each entry pairs a mission id with a status. check() gives -1 while the greater condition is
    // unmet, 1 when both hold, and 0 once the lesser one is exceeded.
    gate.initCondition(parseJson(R"({"greaterCondition":["2001:3"],"lessCondition":["2002:0"]})")->root());
    EXPECT_EQ(gate.check(), -1);
    game.addMissionStatus(2001, MissionDone);
    EXPECT_EQ(gate.check(), 1);
    game.addMissionStatus(2002, MissionTaken);
    EXPECT_EQ(gate.check(), 0);
    EXPECT_FALSE(game.getMissionStatuses().count(4545));
    // canForge() depends on mission 10015, and its lookup inserts a missing entry. Reading a
    // status can thus grow the table, whereas 4545, never asked for, stays absent.
    EXPECT_FALSE(game.canForge());
    EXPECT_EQ(game.getMissionStatuses().count(10015), 1u);  // looked up: now listed
    game.addMissionStatus(10015, MissionDone);
    EXPECT_TRUE(game.canForge());
}

}  // namespace
