/*
 * Checks how the game scene and the title scene move between states: the black curtain, the play
 * counter, encounter checks, battles, map switches, menus and saving on entry. Test layers and
 * battle steps stand in for the real screens and write what happens to them into screenLog(), so
 * many checks compare the order of its entries. A curtain change fades to black, swaps the
 * content, then lifts. The tests step time by chosen amounts to stop before the swap, after it, or
 * once the curtain is gone. Tests often clear the log after the setup, so that only the step under
 * test is seen.
 */
#include <gtest/gtest.h>

#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/GlobalSettings.h"
#include "core/MainScene.h"
#include "core/SplashScreenAction.h"
#include "launch/LaunchFixtures.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "platform/KeyValueStore.h"
#include "state/Archive.h"
#include "support/SavedGame.h"

namespace lodestar::test {
namespace {

using Log = std::vector<std::string>;

class CurtainTest : public LaunchScreenTest {};

// The curtain takes 0.3 s to close and 0.3 s to lift, and the instant callback between them adds
// nothing, which gives the 0.6 s total.
TEST_F(CurtainTest, SwapsWhileBlackThenLiftsAndGoes) {
    boot();
    // A white layer behind everything else makes the pixel checks mean something: darkness can
    // then only come from the curtain, and brightness shows that it has gone.
    scene()->addChild(LayerColor::create(Color4B(255, 255, 255, 255)), -1);
    int swapsAtBlack = 0, swaps = 0;
    auto action = SplashScreenAction::create(
        CallFunc::create([&] {
            ++swaps;
            // The curtain is looked up inside the callback because its opacity matters at the very
            // moment of the swap. Afterwards it is already lifting.
            LayerColor* curtain = dynamic_cast<LayerColor*>(scene()->getChildByTag(BlackCurtainTAG));
            if (curtain && curtain->getOpacity() == 255) ++swapsAtBlack;
        }),
        0.3f);
    EXPECT_FLOAT_EQ(action->getDuration(), 0.6f);
    // Run on a node of its own: the curtain still covers the whole running scene.
    auto holder = Node::create();
    scene()->addChild(holder);
    holder->runAction(action);
    step();
    LayerColor* curtain = dynamic_cast<LayerColor*>(scene()->getChildByTag(BlackCurtainTAG));
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->getLocalZOrder(), TopZOrder);
    // One frame into the fade the curtain exists but has hardly darkened, and the swap has to
    // wait.
    EXPECT_LT(curtain->getOpacity(), 40);
    EXPECT_EQ(swaps, 0);
    stepSeconds(0.3f);
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(swapsAtBlack, 1);
    // The channel sum may reach 59 because the curtain can already have begun to lift by this
    // frame.
    Color4B mid = pixelAt(frameWidth / 2, frameHeight / 2);
    EXPECT_LT(mid.r + mid.g + mid.b, 60);
    // Together with the steps before, this passes 0.6 s, so the curtain must have removed itself.
    stepSeconds(0.32f);
    EXPECT_FALSE(hasCurtain());
    EXPECT_EQ(swaps, 1);
    EXPECT_GT(pixelAt(frameWidth / 2, frameHeight / 2).r, 200);
}

TEST_F(CurtainTest, EmptyAndTimedInnerActions) {
    boot();
    // With no inner action only the two fades count: 2 x 0.6 = 1.2.
    auto empty = SplashScreenAction::create(nullptr, 0.6f);
    EXPECT_FLOAT_EQ(empty->getDuration(), 1.2f);
    // An inner action that takes time holds the curtain closed: 0.1 + 0.5 + 0.1 = 0.7. At 0.4 s it
    // is still there, and at 0.75 s it is gone.
    auto timed = SplashScreenAction::create(DelayTime::create(0.5f), 0.1f);
    EXPECT_FLOAT_EQ(timed->getDuration(), 0.7f);
    scene()->runAction(timed);
    stepSeconds(0.4f);
    EXPECT_TRUE(hasCurtain());
    stepSeconds(0.35f);
    EXPECT_FALSE(hasCurtain());
}

class GameSceneTest : public LaunchScreenTest {
  protected:
    // Not an owner: the pointer is good only while the scene is held elsewhere, as it is once
    // booted.
    GameScene* game = nullptr;
    void SetUp() override {
        LaunchScreenTest::SetUp();
        Ptr<GameScene> s = GameScene::create("maps/town", 7, false);
        ASSERT_TRUE(s);
        game = s.get();
        boot(s);
    }
    // Looked up on each call, so after a switch it gives the new map. It is null when there is no
    // map layer of the test's type.
    TestMapLayer* map() { return dynamic_cast<TestMapLayer*>(game->getGameLayer()); }
};

TEST_F(GameSceneTest, CreatedWithTheMapAndThePhysicsWorld) {
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(map()->path, "maps/town");
    EXPECT_EQ(map()->initPositionId, 7);
    EXPECT_EQ(map()->getTag(), GameScene::GameLayerTag);
    EXPECT_EQ(game->getPlayCounter(), 0);
    EXPECT_TRUE(game->isEncounterCheckEnabled());
    EXPECT_EQ(screenLog(), Log({"enterShow maps/town"}));
    // A map that cannot be made gives no scene at all, not a scene without a map.
    EXPECT_FALSE(GameScene::create("broken", 1, false));
    PhysicsWorld* world = game->getPhysicsWorld();
    EXPECT_EQ(world->getGravity(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(world->getSlop(), 0.5f);
    EXPECT_FLOAT_EQ(world->getBias(), 0);
    EXPECT_EQ(world->getSubsteps(), 2);
    // Nodes inside the map must find the same world that the scene set up.
    EXPECT_EQ(PhysicsScene::worldOf(map()), world);
}

TEST_F(GameSceneTest, PlayCounterShowsControlsOnlyWhenItCrossesZero) {
    screenLog().clear();
    Scheduler* scheduler = director()->getScheduler();
    struct Case {
        bool on;
        int counter;
        const char* logged;  // "" when nothing else happens
        bool paused;
    };
    // The rows run in order on one scene, so each starts from the counter the last one left: 0, 1,
    // 0, -1, 0, 1, 2, 1. Only the steps from 0 to 1 and from 1 to 0 reach the controls. Going from
    // -1 to 0 or from 2 to 1 stays silent. The scene is paused in every row that ends at 0 or
    // below.
    const Case cases[] = {
        {true, 1, "controls on", false}, {false, 0, "controls off", true},
        {false, -1, "", true},           {true, 0, "", true},
        {true, 1, "controls on", false}, {true, 2, "", false},
        {false, 1, "", false},
    };
    for (const Case& c : cases) {
        size_t before = screenLog().size();
        game->setCanPlay(c.on);
        EXPECT_EQ(game->getPlayCounter(), c.counter);
        if (*c.logged) {
            ASSERT_EQ(screenLog().size(), before + 1) << "counter " << c.counter;
            EXPECT_EQ(screenLog().back(), c.logged);
        } else {
            EXPECT_EQ(screenLog().size(), before) << "counter " << c.counter;
        }
        EXPECT_EQ(scheduler->isTargetPaused(game), c.paused) << "counter " << c.counter;
    }
}

TEST_F(GameSceneTest, PausedPlayFreezesTheScenesOwnActions) {
    game->setCanPlay(true);
    auto probe = Node::create();
    game->addChild(probe);
    int fired = 0;
    // The 0.1 s delay would run out well within the 0.3 s pause. It must fire only after play is
    // allowed again, and then once.
    game->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++fired; })));
    game->setCanPlay(false);
    stepSeconds(0.3f);
    EXPECT_EQ(fired, 0);
    game->setCanPlay(true);
    stepSeconds(0.2f);
    EXPECT_EQ(fired, 1);
}

TEST_F(GameSceneTest, WithoutAMapOnlyTheCounterChanges) {
    game->removeGameLayer();
    screenLog().clear();
    game->setCanPlay(true);
    game->setCanPlay(false);
    EXPECT_EQ(game->getPlayCounter(), 0);
    EXPECT_TRUE(screenLog().empty());
    // The counter went from 1 back to 0, which pauses the scene when a map is present. Without one
    // the scheduler is left alone.
    EXPECT_FALSE(director()->getScheduler()->isTargetPaused(game));
}

// The encounter check runs at the interval of the map shown when the scene entered.
class EncounterTest : public LaunchScreenTest {
  protected:
    Ptr<TestEncounter> encounter = make<TestEncounter>();
    GameScene* start(int interval) {
        Ptr<GameScene> s = GameScene::create("maps/field", 1, false);
        auto* layer = dynamic_cast<TestMapLayer*>(s->getGameLayer());
        // Set before boot(), because the scene takes the interval from the map on entering and a
        // later change would not be seen.
        layer->interval = interval;
        layer->encounter = encounter;
        boot(s);
        return s.get();
    }
};

TEST_F(EncounterTest, IntervalZeroChecksEveryFrameWhilePlayIsAllowed) {
    GameScene* game = start(0);
    step(5);
    EXPECT_EQ(encounter->runs, 0);  // the counter is still 0
    game->setCanPlay(true);
    step(10);
    EXPECT_EQ(encounter->runs, 10);
    // Three conditions gate a check: a positive counter, this switch and the encounter's own
    // runnable flag. Each is closed here while the other two are open, and the count must stand
    // still.
    game->setEncounterCheckEnabled(false);
    step(5);
    EXPECT_EQ(encounter->runs, 10);
    game->setEncounterCheckEnabled(true);
    encounter->runnable = false;
    step(5);
    EXPECT_EQ(encounter->runs, 10);
}

TEST_F(EncounterTest, IntervalInSecondsAndUnscheduledOnLeaving) {
    GameScene* game = start(2);
    game->setCanPlay(true);
    // Stops just short of the 2 s interval. The next steps bring play to about 2.1 s and 4.1 s,
    // past the first and second checks.
    stepSeconds(1.9f);
    EXPECT_EQ(encounter->runs, 0);
    stepSeconds(0.2f);
    EXPECT_EQ(encounter->runs, 1);
    stepSeconds(2.0f);
    EXPECT_EQ(encounter->runs, 2);
    director()->replaceScene(Scene::create(), 0.3f);
    // One frame into the 0.3 s scene change the timer must already be gone, without waiting for
    // the fade to end.
    step();
    EXPECT_FALSE(game->isScheduled(GameScene::EncounterTimerKey));
}

TEST_F(EncounterTest, ASwitchedMapKeepsTheIntervalTheSceneEnteredWith) {
    GameScene* game = start(0);
    game->setCanPlay(true);
    Ptr<TestEncounter> next = make<TestEncounter>();
    // The next map asks for a 30 s interval. If the scene took that over, the ten frames below
    // would bring no check at all; ten checks show that the every-frame timer still runs, now on
    // the new map's encounter.
    SceneFactories::get().gameLayer = [next](const std::string& path, int id) -> Ptr<ExplorationLayer> {
        Ptr<TestMapLayer> layer = TestMapLayer::create(path, id);
        layer->interval = 30;
        layer->encounter = next;
        return layer;
    };
    ASSERT_TRUE(game->switchMap("maps/desert", 1));
    stepSeconds(0.7f);
    // A new map starts as a fresh scene does and gives the player control once shown (the test
    // layer leaves that to the test).
    EXPECT_EQ(game->getPlayCounter(), 0);
    game->setCanPlay(true);
    int runs = next->runs;
    step(10);
    EXPECT_EQ(next->runs, runs + 10);
}

TEST_F(GameSceneTest, CombatShownBehindTheCurtainAndEndedWithTheStepsHandlers) {
    game->setCanPlay(true);
    screenLog().clear();
    int countBefore = GlobalSettings::getInstance()->getCombatCount();
    // This local hides the fixture's step(), which is why it is called through this-> below.
    auto step = make<TestCombatStep>();
    Ptr<Combat> combat = step->createCombat();
    ASSERT_TRUE(combat);
    game->startCombat(combat);
    // The battle is counted and becomes current at once, while its screen is made only when the
    // curtain is black.
    EXPECT_EQ(GlobalSettings::getInstance()->getCombatCount(), countBefore + 1);
    EXPECT_EQ(game->getCurrentCombat(), combat.get());
    this->step();
    EXPECT_EQ(game->getCombatLayer(), nullptr);
    stepSeconds(0.3f);
    ASSERT_NE(game->getCombatLayer(), nullptr);
    EXPECT_EQ(dynamic_cast<TestCombatLayer*>(game->getCombatLayer())->combat, combat);
    // The map is hidden at the swap, but the battle begins only after the curtain has lifted, so
    // no turn passes unseen.
    EXPECT_EQ(screenLog(), Log({"disappear maps/town"}));
    stepSeconds(0.35f);
    EXPECT_EQ(screenLog(), Log({"disappear maps/town", "gameBegin"}));

    // A lost fight: the map comes back with its music before the defeat handling, and the step's
    // last handler runs after the curtain has lifted.
    screenLog().clear();
    // The battle stops being current right away, before the curtain has closed. That is what makes
    // the second call harmless: although it reports a win, the log below holds only the defeat.
    game->endCombat(false);
    EXPECT_EQ(game->getCurrentCombat(), nullptr);
    game->endCombat(true);  // a second end has no battle to end
    stepSeconds(0.35f);
    EXPECT_EQ(game->getCombatLayer(), nullptr);
    EXPECT_EQ(screenLog(), Log({"restore maps/town", "music maps/town", "fail (curtain)"}));
    stepSeconds(0.35f);
    EXPECT_EQ(screenLog(), Log({"restore maps/town", "music maps/town", "fail (curtain)", "post"}));
    EXPECT_FALSE(hasCurtain());
}

TEST_F(GameSceneTest, WonFightRunsTheStepsEndHandler) {
    game->startCombat(make<TestCombatStep>()->createCombat());
    // 0.7 s covers a whole curtain of two 0.3 s halves with some room.
    stepSeconds(0.7f);
    screenLog().clear();
    game->endCombat(true);
    stepSeconds(0.7f);
    // A win swaps only the middle handler: "end" in place of "fail". The map's return before it
    // and "post" after it are the same as for a loss.
    EXPECT_EQ(screenLog(), Log({"restore maps/town", "music maps/town", "end (curtain)", "post"}));
}

TEST_F(GameSceneTest, RefightStartsAFreshBattleOfTheSameStep) {
    auto combatStep = make<TestCombatStep>();
    game->startCombat(combatStep->createCombat());
    stepSeconds(0.7f);
    Combat* first = game->getCurrentCombat();
    // Held, so the fresh battle's screen cannot be made at the address the first one leaves.
    Ptr<CombatScreen> firstLayer(game->getCombatLayer());
    int countBefore = GlobalSettings::getInstance()->getCombatCount();
    screenLog().clear();
    game->refight();
    EXPECT_NE(game->getCurrentCombat(), first);
    // getStarter() returns the base type, so the step is cast to it before the addresses are
    // compared.
    EXPECT_EQ(&game->getCurrentCombat()->getStarter(), static_cast<BattleStarter*>(combatStep.get()));
    EXPECT_EQ(GlobalSettings::getInstance()->getCombatCount(), countBefore + 1);
    stepSeconds(0.7f);
    ASSERT_NE(game->getCombatLayer(), nullptr);
    EXPECT_NE(game->getCombatLayer(), firstLayer.get());
    EXPECT_EQ(dynamic_cast<TestCombatLayer*>(game->getCombatLayer())->combat.get(), game->getCurrentCombat());
    // The map was hidden already and stays so. No restore, end or post entry may appear, because
    // the first fight is replaced and not finished.
    EXPECT_EQ(screenLog(), Log({"gameBegin"}));
}

TEST_F(GameSceneTest, SwitchMapKeepsTheMusicAndShowsTheNewMapBehindTheCurtain) {
    screenLog().clear();
    // True means only that the new map could be made. It replaces the old one when the curtain is
    // black.
    ASSERT_TRUE(game->switchMap("maps/cave", 3));
    stepSeconds(0.3f);
    auto* cave = map();
    ASSERT_NE(cave, nullptr);
    EXPECT_EQ(cave->path, "maps/cave");
    EXPECT_EQ(cave->initPositionId, 3);
    // The new map is told what was playing on the one it replaces.
    EXPECT_EQ(cave->preMusic, "music of maps/town");
    // The new map is in place by now, but its entry is announced only when the curtain has lifted.
    EXPECT_TRUE(screenLog().empty());
    stepSeconds(0.35f);
    EXPECT_EQ(screenLog(), Log({"enterShow maps/cave"}));
    EXPECT_FALSE(hasCurtain());

    // A map that cannot be made changes nothing.
    EXPECT_FALSE(game->switchMap("broken", 1));
    step();
    EXPECT_FALSE(hasCurtain());
    EXPECT_EQ(map(), cave);
}

TEST_F(GameSceneTest, SwitchMapDuringACurtainLeavesNoCurtainBehind) {
    game->startCombat(make<TestCombatStep>()->createCombat());
    // The battle's curtain is still closing at 0.1 s when the switch brings its own, so two
    // changes overlap. The later one must win and clear both away.
    stepSeconds(0.1f);
    ASSERT_TRUE(hasCurtain());
    ASSERT_TRUE(game->switchMap("maps/cave", 1));
    stepSeconds(0.7f);
    EXPECT_FALSE(hasCurtain());
    EXPECT_EQ(map()->path, "maps/cave");
}

TEST_F(GameSceneTest, SystemLayerDropsInAndClosesWithItsFollowUp) {
    game->setCanPlay(true);
    Size win = director()->getWinSize();
    auto menu = Layer::create();
    game->showSystemLayer(menu);
    // An open menu takes one from the play counter, here from 1 to 0, and closing it gives that
    // one back.
    EXPECT_EQ(game->getPlayCounter(), 0);
    EXPECT_EQ(game->getFirstLayer(), menu.get());
    EXPECT_EQ(menu->getLocalZOrder(), TopZOrder);
    EXPECT_FLOAT_EQ(menu->getScale(), ScaleFactor);
    // The menu's centre starts one and a half screen heights up, above the visible area, and drops
    // to the middle.
    EXPECT_FLOAT_EQ(menu->getPositionY(), win.height * 1.5f);
    stepSeconds(0.25f);
    EXPECT_NEAR(menu->getPositionX(), win.width * 0.5f, 0.01f);
    EXPECT_NEAR(menu->getPositionY(), win.height * 0.5f, 0.01f);

    // A value the counter never takes here, so a follow-up that did not run would show.
    int counterAtFollowUp = -100;
    game->removeFirstLayer(CallFunc::create([&] { counterAtFollowUp = game->getPlayCounter(); }));
    game->removeFirstLayer();  // a second close while the first runs gives play back only once
    stepSeconds(0.25f);
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
    // Play is given back before the follow-up runs, so the follow-up can rely on the player having
    // control.
    EXPECT_EQ(counterAtFollowUp, 1);
    EXPECT_EQ(game->getPlayCounter(), 1);

    game->removeFirstLayer();  // nothing open: nothing happens
    step();
    EXPECT_EQ(game->getPlayCounter(), 1);
}

TEST_F(GameSceneTest, OpeningAMenuOverAnotherClosesTheFirst) {
    game->setCanPlay(true);
    auto first = Layer::create(), second = Layer::create();
    game->showSystemLayer(first);
    // The first menu goes at once, without sliding out, and returns its share of the counter
    // before the second takes one. The net is still 0, and a single close brings back 1.
    game->showSystemLayer(second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(game->getFirstLayer(), second.get());
    EXPECT_EQ(game->getPlayCounter(), 0);
    game->removeFirstLayer();
    stepSeconds(0.25f);
    EXPECT_EQ(game->getPlayCounter(), 1);
}

TEST_F(GameSceneTest, ChargeAndMarketScreensOpenThroughTheirFactories) {
    // A screen that does not open must not touch the counter either, or play would stay blocked
    // with nothing to close.
    game->showChargeLayer();  // no recharge screen registered: nothing opens
    EXPECT_EQ(game->getFirstLayer(), nullptr);
    EXPECT_EQ(game->getPlayCounter(), 0);
    SceneFactories::get().marketLayer = [] { return Layer::create(); };
    game->showMarketLayer();
    EXPECT_NE(game->getFirstLayer(), nullptr);
    // A layer is open but of another type, so the typed getter gives null instead of a wrong cast.
    EXPECT_EQ(game->getFirstLayerAs<TestMapLayer>(), nullptr);
    // Play was never allowed in this test, so the menu takes the counter from 0 to -1.
    EXPECT_EQ(game->getPlayCounter(), -1);
}

// ---- the title scene and scene switching

class SceneSwitchTest : public LaunchScreenTest {
  protected:
    // Makes slot 0 the current game at `path`, entry 4, and takes it out of the store again.
    void currentGameAt(const std::string& path) {
        // A fatal failure inside loadGame would only end loadGame, so it is passed on here to stop
        // this helper too.
        ASSERT_NO_FATAL_FAILURE(loadGame(R"({"scene": {"path": ")" + path + R"(", "initPositionId": 4}})"));
        Archive::getInstance()->setInitPositionId(4);
        // The game stays current in memory. With its slot emptied, a slot found later proves that
        // something saved it.
        KeyValueStore::getInstance().remove(Archive::slotKey(0));
        ASSERT_FALSE(KeyValueStore::getInstance().get(Archive::slotKey(0)));
    }
    // Null while the title or a fade is running, so the tests use it to see when the change is
    // complete.
    GameScene* runningGame() { return dynamic_cast<GameScene*>(scene()); }
};

TEST_F(SceneSwitchTest, TitleLayerMadeAfreshOnEveryEntry) {
    Ptr<MainScene> title = MainScene::create();
    boot(title);
    EXPECT_EQ(titleLayersMade, 1);
    ASSERT_NE(title->getMainLayer(), nullptr);
    EXPECT_EQ(title->getMainLayer()->getTag(), MainScene::MainLayerTag);
    // The layer is taken out while the scene stays, and both getters must then report null instead
    // of an old pointer.
    title->removeMainLayer();
    EXPECT_EQ(title->getMainLayer(), nullptr);

    title->showCGLayer();
    ASSERT_NE(title->getCGLayer(), nullptr);
    EXPECT_FLOAT_EQ(title->getCGLayer()->getScale(), ScaleFactor);
    EXPECT_EQ(screenLog(), Log({"cg show"}));
    title->removeCGLayer();
    EXPECT_EQ(title->getCGLayer(), nullptr);
}

TEST_F(SceneSwitchTest, NewGameThroughTheStoryIsSavedOnceTheMapIsOnScreen) {
    currentGameAt("maps/start");
    Ptr<MainScene> title = MainScene::create();
    boot(title);
    ASSERT_TRUE(title->startGame(true));
    stepSeconds(0.1f);
    EXPECT_EQ(runningGame(), nullptr);  // still fading
    // Stops as soon as the game scene is the running one, to catch the moment before the save. A
    // fixed longer wait could step past it.
    ASSERT_TRUE(stepUntil([&] { return runningGame() != nullptr; }, 30));
    GameScene* game = runningGame();
    auto* map = dynamic_cast<TestMapLayer*>(game->getGameLayer());
    EXPECT_EQ(map->path, "maps/start");
    EXPECT_EQ(map->initPositionId, 4);
    EXPECT_FALSE(KeyValueStore::getInstance().get(Archive::slotKey(0)));  // not before it is on screen
    stepSeconds(0.3f);
    EXPECT_TRUE(KeyValueStore::getInstance().get(Archive::slotKey(0)));
    // The flag is used up by the save, so entering the scene again would not save a second time.
    EXPECT_FALSE(game->isSaveOnEnter());
    EXPECT_EQ(screenLog(), Log({"enterShow maps/start"}));
}

TEST_F(SceneSwitchTest, LoadedGameIsNotSavedAndBackToTitleMakesAFreshTitle) {
    currentGameAt("maps/inn");
    Ptr<MainScene> title = MainScene::create();
    boot(title);
    ASSERT_TRUE(title->startGame(false));
    stepSeconds(0.7f);
    GameScene* game = runningGame();
    ASSERT_NE(game, nullptr);
    // startGame(false) is the path for a loaded game: the map is already shown, yet the slot stays
    // empty.
    EXPECT_FALSE(KeyValueStore::getInstance().get(Archive::slotKey(0)));
    EXPECT_EQ(screenLog(), Log({"enterShow maps/inn"}));

    game->backToMainScene();
    stepSeconds(0.7f);
    auto* again = dynamic_cast<MainScene*>(scene());
    ASSERT_NE(again, nullptr);
    // The old title is still held by this test, so its address cannot be reused and a different
    // pointer does mean a new scene.
    EXPECT_NE(again, title.get());
    EXPECT_EQ(titleLayersMade, 2);
    EXPECT_NE(again->getMainLayer(), nullptr);
}

TEST_F(SceneSwitchTest, AGameWhoseMapCannotBeMadeStaysOnTheTitle) {
    currentGameAt("broken");
    Ptr<MainScene> title = MainScene::create();
    boot(title);
    // The map is tried before any scene change begins, so the caller learns of the failure
    // directly. The half second that follows shows that no change was started all the same.
    EXPECT_FALSE(title->startGame(true));
    stepSeconds(0.5f);
    EXPECT_EQ(scene(), title.get());
}

}  // namespace
}  // namespace lodestar::test
