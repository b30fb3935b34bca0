/*
 * Plays story steps that take over the screen: battles with their sweep offer, tutorial and
 * victory screen, the opening pictures, guide overlays, and checks and offers that set missions.
 * The battle tests drive the game as a player would, polling for whatever the screen wants next
 * and tapping it, with fixed entropy. Outcomes are read from mission statuses, from texts on
 * screen and from the parent's report count. The waits are bounded in frames or seconds, so a
 * stuck screen cannot hang the run.
 */
#include <gtest/gtest.h>

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat_ui/AutoCombatLayer.h"
#include "combat_ui/CombatLayer.h"
#include "combat_ui/CombatOperBtnGroup.h"
#include "combat_ui/CombatRolesPanel.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/WinLayer.h"
#include "core/MainScene.h"
#include "platform/Button.h"
#include "platform/Entropy.h"
#include "platform/EventDispatcher.h"
#include "script/CGLayer.h"
#include "script/CombatEntity.h"
#include "script/Dialog.h"
#include "script/GuideLayer.h"
#include "script/MyMessageBox.h"
#include "script/SceneUtils.h"
#include "state/Archive.h"
#include "state/Character.h"
#include "story/StoryFixture.h"
#include "support/SavedGame.h"

namespace lodestar::test {
namespace {

// The child's condition asks for status 3 on the battle's own mission, so its message appears
// after a victory and stays away after a flight.
const char* const WolfBattle = R"({"type": "Combat", "enemy": [{"id": 5001, "position": 1}],
    "missions": [{"id": 7001}],
    "child": {"type": "Message", "content": "狼被赶跑了。", "width": 300, "height": 60,
              "greaterCondition": ["7001:3"]}})";

// Adds finders for the battle's screens, which give null while a screen is absent, and the fight
// loop that plays a battle to its end.
class ScriptBattleTest : public StoryTest {
  protected:
    void SetUp() override {
        StoryTest::SetUp();
        // A fixed seed makes the random draws repeat from run to run; TearDown clears it so that
        // other tests are not affected.
        setDeterministicEntropy(11);
    }
    void TearDown() override {
        StoryTest::TearDown();
        clearDeterministicEntropy();
    }

    CombatLayer* battle() { return game() ? dynamic_cast<CombatLayer*>(game()->getCombatLayer()) : nullptr; }
    CombatOperBtnGroup* buttons() { return battle() ? battle()->getButtons() : nullptr; }
    AutoCombatLayer* offer() {
        return findAll(byType<AutoCombatLayer>()).empty()
                   ? nullptr
                   : find(byType<AutoCombatLayer>()).as<AutoCombatLayer>();
    }
    WinLayer* victory() {
        return findAll(byType<WinLayer>()).empty() ? nullptr : find(byType<WinLayer>()).as<WinLayer>();
    }
    // The victory screen's continue button, once the screen has come in (a tap meant for the
    // battle's last note may already have taken it on).
    void continueAfterVictory() {
        step(90);
        // Looked up again after the wait, because the screen may have gone in the meantime.
        if (WinLayer* screen = victory()) tap(screen->getChildByTag(WinLayer::ContinueTag));
        step();
    }
    GuideLayer* guide() {
        return findAll(byType<GuideLayer>()).empty() ? nullptr : find(byType<GuideLayer>()).as<GuideLayer>();
    }
    // True once a hero's command buttons accept a tap, false if that does not happen within 900
    // frames.
    bool commandWanted() {
        return stepUntil([this] { return buttons() && buttons()->isAccepting(); }, 900);
    }
    // The tutorial's hole is where the finger must go; the touch goes on to the button under it.
    void tapGuideHole() {
        GuideLayer* overlay = guide();
        // A failure here leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(overlay);
        // The mark's position is relative to its parent, while touches are given in world
        // coordinates.
        Vec2 hole = overlay->getMark()->getParent()->convertToWorldSpace(overlay->getMark()->getPosition());
        touchDown(hole);
        step();
        touchUp(hole);
        step();
    }
    // Plays the battle as a player does, pressing `button` at each command (an attack goes to the
    // first enemy), through the tutorial's hole and the battle's notes, until the screen has gone.
    void fight(int button) {
        CombatRolesPanel* panel = nullptr;
        // Each pass answers one request of the screen. The limit of 30 ends a battle that makes no
        // progress, and the wait after the loop then fails the test.
        for (int act = 0; act < 30 && (battle() || offer()); ++act) {
            stepUntil(
                [&] {
                    // Fetched again at each poll, since the battle may start or end while waiting.
                    // The !battle() test comes first in the condition, so the null panel of an
                    // absent battle is not touched.
                    panel = battle() ? battle()->getRolesPanel() : nullptr;
                    return !battle() || offer() || victory() || guide() || panel->isChoosingTarget() ||
                           battle()->getChildByTag(CombatLayer::MessageTag) ||
                           (buttons() && buttons()->isAccepting());
                },
                300);
            // The offer can be up before a battle layer exists, so it is handled ahead of the
            // check that ends the loop.
            if (offer()) {
                step(60);  // the offer drops in
                tap(offer()
                        ->getChildByTag(AutoCombatLayer::WindowTag)
                        ->getChildByTag(AutoCombatLayer::FightTag));
                step(30);
                continue;
            }
            if (victory()) {
                continueAfterVictory();
                continue;
            }
            if (!battle()) break;
            // The guide goes first, because its overlay takes the touches that miss the hole and
            // the buttons below would not get them.
            if (guide()) {
                tapGuideHole();
            } else if (panel->isChoosingTarget()) {
                // An attack needs a second tap to choose its target, which is answered in a later
                // pass than the button itself.
                tap(panel->getEnemySprite(*battle()->getCombat().getEnemies()[0]));
            } else if (battle()->getChildByTag(CombatLayer::MessageTag)) {
                tap(Vec2(568, 320));
            } else if (buttons() && buttons()->isAccepting()) {
                tap(buttons()->getButton(button));
            }
            step();
        }
        // On failure the scene's contents are printed, to show which screen the battle was stuck
        // on.
        ASSERT_TRUE(stepUntil([this] { return !battle(); }, 600)) << dumpScene();
        step(40);  // the curtain lifts
    }
};

// The longest path through a battle: the sweep is declined, the tutorial overlay is answered, the
// wolf is beaten, and the save guide then blocks encounters until its hole is touched.
TEST_F(ScriptBattleTest, AWonBattleRunsItsChildAndTheScriptGoesOn) {
    ASSERT_TRUE(enter("1"));
    ReportCounter parent;
    run(WolfBattle, parent);
    // The party outclasses the wolf: the sweep is offered first.
    ASSERT_TRUE(stepUntil([this] { return offer() != nullptr; }, 60));
    step(60);  // the offer drops in
    tap(offer()->getChildByTag(AutoCombatLayer::WindowTag)->getChildByTag(AutoCombatLayer::FightTag));
    ASSERT_TRUE(stepUntil([this] { return battle() != nullptr; }, 120));
    ASSERT_TRUE(commandWanted());
    // The first battle of the game points at the attack button; the hole lets the tap through.
    ASSERT_TRUE(guide());
    // The mission is set as soon as the guide is shown, not when the player follows it.
    EXPECT_EQ(Archive::getInstance()->getMissionStatus(CombatLayer::CombatGuideMission), 3);
    const Vec2 aside(200, 200);
    touchDown(aside);
    step();
    touchUp(aside);
    step();
    EXPECT_TRUE(guide()) << "a touch beside the hole is taken by the overlay";
    // The overlay is still up at this point; the first pass of fight taps through its hole.
    fight(CombatOperBtnGroup::AttackTag);
    EXPECT_EQ(Archive::getInstance()->getMissionStatus(7001), 3);
    find(byText("狼被赶跑了。"));
    // The parent has been told already, although the child's message is still on screen.
    EXPECT_EQ(parent.reports, 1);
    // After the first battle of a saved game the save guide stops random encounters until touched.
    ASSERT_TRUE(guide());
    EXPECT_FALSE(game()->isEncounterCheckEnabled());
    EXPECT_EQ(Archive::getInstance()->getMissionStatus(CombatEntity::SaveGuideMission), 3);
    tap(Vec2(100, 500));  // the message box goes
    tapGuideHole();
    EXPECT_FALSE(guide());
    EXPECT_TRUE(game()->isEncounterCheckEnabled());
}

TEST_F(ScriptBattleTest, AFlightSetsTheFailuresAndTheConditionedChildStaysAway) {
    // With these two missions already at 3, no guide is expected after the battle.
    ASSERT_TRUE(enter("1", R"("mission": {"89003": 3, "89004": 3})"));
    ReportCounter parent;
    run(WolfBattle, parent);
    fight(CombatOperBtnGroup::EscapeTag);
    // Fleeing leaves the mission at 0, so the condition 7001:3 fails and the message is skipped.
    // The parent still gets its one report, so the script does not stall.
    EXPECT_EQ(Archive::getInstance()->getMissionStatus(7001), 0);
    EXPECT_TRUE(findAll(byText("狼被赶跑了。")).empty());
    EXPECT_FALSE(guide());
    EXPECT_EQ(parent.reports, 1);
}

TEST_F(ScriptBattleTest, ABattleWithoutEnemiesIsWonAtOnce) {
    ASSERT_TRUE(enter("1", R"("mission": {"89003": 3, "89004": 3})"));
    ReportCounter parent;
    run(R"({"type": "Combat", "enemy": [], "missions": [{"id": 7001}],
            "child": {"type": "Message", "content": "空无一人。", "width": 300, "height": 60}})",
        parent);
    // Nothing is tapped before this: with no enemy to beat, the victory screen comes up by itself.
    ASSERT_TRUE(stepUntil([this] { return victory() != nullptr; }, 120));
    continueAfterVictory();
    ASSERT_TRUE(stepUntil([&parent] { return parent.reports == 1; }, 120)) << dumpScene();
    EXPECT_EQ(Archive::getInstance()->getMissionStatus(7001), 3);
    find(byText("空无一人。"));
}

// The offer needs three things here: an enemy, a battle that may be fled, and a party at least
// level with the enemy. The cases remove the first two in turn, and the end of the test covers
// equal levels.
TEST_F(ScriptBattleTest, TheSweepIsOfferedOnlyForABattleThePartyOutclassesAndMayFlee) {
    ASSERT_TRUE(enter("1"));
    // The hero is at level 30, the wolf at 3.
    struct Case {
        const char* json;
        bool offered;
    } cases[] = {
        {R"({"type": "Combat", "enemy": [{"id": 5001, "position": 1}]})", true},
        {R"({"type": "Combat", "canEscape": 0, "enemy": [{"id": 5001, "position": 1}]})", false},
        {R"({"type": "Combat", "enemy": []})", false},
    };
    for (const Case& c : cases) {
        Ptr<JsonDocument> doc = JsonDocument::parse(c.json, "story test");
        Ptr<ExecutableEntity> step = SceneUtils::parseEntity(doc->root(), "story test");
        auto* battleStep = dynamic_cast<CombatEntity*>(step.get());
        ASSERT_TRUE(battleStep);
        // The battle is built but never shown, as only the decision is being asked for.
        Ptr<Combat> combat = battleStep->createCombat();
        ASSERT_TRUE(combat);
        EXPECT_EQ(battleStep->offersAutoBattle(*combat), c.offered) << c.json;
    }
    // Level for level, the party is offered the sweep too.
    Archive::getInstance()->getPartyMember(1)->addAttribute(CharacterAttr::Level, 3 - 30);
    Ptr<JsonDocument> doc = JsonDocument::parse(cases[0].json, "story test");
    Ptr<ExecutableEntity> step = SceneUtils::parseEntity(doc->root(), "story test");
    auto* battleStep = dynamic_cast<CombatEntity*>(step.get());
    EXPECT_TRUE(battleStep->offersAutoBattle(*battleStep->createCombat()));
}

// The table tries rolls on both sides of a step. For one hero, roll 39 draws 1 enemy and roll 40
// draws 2; for two heroes the count goes from 2 to 3 between rolls 14 and 15. It needs no scene,
// so it runs without the story fixture.
TEST(CombatEntityTest, RandomBattlesDrawByPartySizeAndRoll) {
    struct Case {
        int party, roll, count;
    } cases[] = {{1, 39, 1}, {1, 40, 2}, {1, 80, 3}, {1, 99, 3}, {2, 14, 2}, {2, 15, 3},
                 {2, 99, 5}, {3, 19, 4}, {3, 20, 5}, {3, 60, 6}, {4, 0, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(CombatEntity::drawCount(c.party, c.roll), c.count) << c.party << " heroes, roll " << c.roll;
}

class PictureStoryTest : public StoryTest {};

TEST_F(PictureStoryTest, ThreePicturesAdvanceByTapsAndConfirmThenTheGameStarts) {
    loadGame(R"({"roles": [{"id": 1, "attributes": {"Level": 1}, "inTeam": 1}], "pets": [],
                 "scene": {"path": "data/scenes/yard.dat", "initPositionId": 0}, "mode": 0})");
    // The fixture's SetUp does not register this layer, so it has to be done before showCGLayer.
    CGLayer::registerFactory();
    Ptr<MainScene> title = MainScene::create();
    boot(title);
    title->showCGLayer();
    ASSERT_TRUE(title->getCGLayer());
    const char* const lines[] = {"山门外，雪落无声。", "少年提剑下山。", "江湖路远。"};
    for (int picture = 0; picture < 3; ++picture) {
        SCOPED_TRACE(lines[picture]);
        // The picture scrolls for eight seconds before its line is spoken.
        ASSERT_TRUE(waitUntil([this] { return !findAll(byType<Dialog>()).empty(); }, 12, "the line"));
        tap(Vec2(568, 100));  // the whole line at once
        find(byText(lines[picture]));
        // The first tap completes the line and a second input closes it. The middle picture uses
        // the Return key for that, so both ways of confirming are covered.
        if (picture == 1)
            pressKey(SDLK_RETURN);
        else
            tap(Vec2(568, 100));
        step();
        EXPECT_TRUE(findAll(byType<Dialog>()).empty());
    }
    // The mission is recorded once the last line is closed, before the wait for the game scene.
    EXPECT_EQ(Archive::getInstance()->getMissionStatus(7002), 3);
    ASSERT_TRUE(waitUntil([this] { return dynamic_cast<GameScene*>(scene()) != nullptr; }, 3, "the game"));
}

class GuideOverlayTest : public StoryTest {};

TEST_F(GuideOverlayTest, OnlyATouchOnTheHoleGoesThrough) {
    ASSERT_TRUE(enter("1"));
    int under = 0;
    Ptr<GuideLayer> overlay = GuideLayer::create();
    ASSERT_TRUE(overlay->showSaveGuide());
    // The check is already off although the overlay has not been added to the scene yet.
    EXPECT_FALSE(game()->isEncounterCheckEnabled());
    // A button filling the screen under the overlay counts the touches that reach it.
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&under](Touch*, Event*) {
        // Returning true claims the touch, as a real button would.
        ++under;
        return true;
    };
    Ptr<Node> catcher = Node::create();
    catcher->setContentSize(Size(1136, 640));
    game()->addChild(catcher, 100);
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, catcher.get());
    overlay->addTo(game());
    step();
    const Vec2 hole(62, 348);
    // The second point lies at the hole's height but 200 to its right, so a match on height alone
    // would be caught.
    for (Vec2 p : {Vec2(600, 300), Vec2(62 + 200, 348), Vec2(1100, 40)}) {
        touchDown(p);
        step();
        touchUp(p);
        step();
    }
    // None of the three touches got through, and the overlay stays up with encounters still off.
    EXPECT_EQ(under, 0);
    EXPECT_TRUE(overlay->getParent());
    EXPECT_FALSE(game()->isEncounterCheckEnabled());
    touchDown(hole);
    step();
    touchUp(hole);
    step();
    // The same touch does both jobs: it reaches the button below and takes the overlay away.
    EXPECT_EQ(under, 1);
    EXPECT_FALSE(overlay->getParent());
    EXPECT_TRUE(game()->isEncounterCheckEnabled());
}

TEST_F(GuideOverlayTest, GuideIdsOneAndTwoShowTheirOverlaysAndOthersNothing) {
    ASSERT_TRUE(enter("1"));
    // The holes at the mission button (w - 50, h - 150) and the talk button (w - 69, 90).
    struct Case {
        int id;
        bool shown;
        Vec2 hole;
    } cases[] = {{1, true, Vec2(1086, 490)}, {2, true, Vec2(1067, 90)}, {3, false, Vec2()}};
    for (const Case& c : cases) {
        ReportCounter parent;
        run(R"({"type": "Guide", "guideId": )" + std::to_string(c.id) + "}", parent);
        step();
        // The step reports without waiting for the overlay to be touched, and also when its id
        // shows nothing.
        EXPECT_EQ(parent.reports, 1);
        EXPECT_EQ(findAll(byType<GuideLayer>()).size(), c.shown ? 1u : 0u) << c.id;
        if (!c.shown) continue;
        GuideLayer* overlay = find(byType<GuideLayer>()).as<GuideLayer>();
        EXPECT_EQ(overlay->getMark()->getPosition(), c.hole) << c.id;
        EXPECT_EQ(overlay->getChildByTag(GuideLayer::ArrowTag)->getRotation(), c.id == 1 ? 180 : 270);
        // Removed by hand, so the next case counts only its own overlay.
        overlay->removeFromParent();
    }
}

class StoryCheckTest : public StoryTest {};

TEST_F(StoryCheckTest, ModeAndAcupointChecksSetTheirMissions) {
    ASSERT_TRUE(enter("1"));
    Character* hero = Archive::getInstance()->getPartyMember(1);
    hero->getAcupointLevel(11);  // asked about, never practised
    // Success and failure are given as 3 and 1, so either outcome differs from an untouched 0.
    // Acupoint 11 passes at level 0 and acupoint 12 fails at level 1. Hero 3 is not in the party,
    // and his check fails even at level 0.
    struct Case {
        std::string json;
        int expected;
    } cases[] = {
        {R"({"type": "GameModeCheck", "missions": [{"id": 9400, "success": 3, "failure": 1}]})", 1},
        {R"({"type": "AcupointCheck", "characterId": 1, "acupointId": 11, "level": 0,
             "missions": [{"id": 9400, "success": 3, "failure": 1}]})",
         3},
        {R"({"type": "AcupointCheck", "characterId": 1, "acupointId": 12, "level": 1,
             "missions": [{"id": 9400, "success": 3, "failure": 1}]})",
         1},
        {R"({"type": "AcupointCheck", "characterId": 3, "acupointId": 31, "level": 0,
             "missions": [{"id": 9400, "success": 3, "failure": 1}]})",
         1},
    };
    for (const Case& c : cases) {
        ReportCounter parent;
        Archive::getInstance()->addMissionStatus(9400, 0);
        run(c.json, parent);
        EXPECT_EQ(Archive::getInstance()->getMissionStatus(9400), c.expected) << c.json;
        EXPECT_EQ(parent.reports, 1);
    }
    // The first case gave 1 in the mode the save was loaded with; the same step must give 3 once
    // the mode is Hell.
    Archive::getInstance()->setMode(GameMode::Hell);
    ReportCounter parent;
    run(cases[0].json, parent);
    EXPECT_EQ(Archive::getInstance()->getMissionStatus(9400), 3);
}

TEST_F(StoryCheckTest, TheMissionOfferIsAcceptedOrDeclinedByItsButtons) {
    ASSERT_TRUE(enter("1"));
    // Declining is tried first and must leave 0; accepting then stores the step's success value,
    // 1.
    for (bool accept : {false, true}) {
        ReportCounter parent;
        Archive::getInstance()->addMissionStatus(9500, 0);
        run(R"({"type": "MissionMessage", "missionId": 9500, "missions": [{"id": 9500, "success": 1}]})",
            parent);
        step();
        tap(find(byFrame(accept ? "button_acceptTask.png" : "popupMission_button_close.png")));
        step();
        EXPECT_EQ(Archive::getInstance()->getMissionStatus(9500), accept ? 1 : 0);
        EXPECT_EQ(parent.reports, 1);
        // Both answers close the window.
        EXPECT_TRUE(findAll(byFrame("popupMission_bg.png")).empty());
    }
}

}  // namespace
}  // namespace lodestar::test
