#include <gtest/gtest.h>

#include "core/MainScene.h"
#include "map/MapFixture.h"
#include "script/MyMessageBox.h"
#include "state/Archive.h"
#include "support/SavedGame.h"

namespace lodestar::test {
namespace {

class MapChangeTest : public MapScreenTest {
  protected:
    // Steps until the new map's curtain has lifted and the map has been shown.
    void finishChange() { step(45); }
};

TEST_F(MapChangeTest, AScenelessOrMaplessFileIsRefusedWithItsReason) {
    loadGame(savedGameJson("[1]"));
    struct Case {
        const char* scene;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.dat", "data/scenes/missing.dat: cannot be read"},
        {"truncated.dat", "data/scenes/truncated.dat"},
        {"nomap.dat", "data/scenes/nomap.dat: the scene names no map"},
        {"lostmap.dat", "data/scenes/lostmap.dat: its map cannot be loaded: "},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(GameLayer::create(c.scene, 1, &error)) << c.scene;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.scene << ": " << error;
        EXPECT_FALSE(GameScene::create(c.scene, 1, false)) << c.scene;
    }
    // bare.dat has no entry point, but a saved place will do.
    std::string error;
    EXPECT_TRUE(GameLayer::create("bare.dat", 1, &error)) << error;
}

TEST_F(MapChangeTest, AMissingEntryPointStartsAtTheSavedPlaceElseTheFirstEntry) {
    loadGame(savedGameJson("[1]", 333, 444, 2));
    Ptr<GameLayer> saved = GameLayer::create("field.dat", 99);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getRolePosition()->getPosition(), Vec2(333, 444));
    EXPECT_EQ(saved->getRolePosition()->getDirection(), West);
    // A new game has no saved place.
    ASSERT_TRUE(Archive::init(0, GameMode::Normal));
    ASSERT_FALSE(Archive::getInstance()->getSavedPosition());
    Ptr<GameLayer> first = GameLayer::create("field.dat", 99);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getRolePosition()->getPosition(), Vec2(195, 505));
    // With neither, a map without entry points cannot be entered.
    std::string error;
    EXPECT_FALSE(GameLayer::create("bare.dat", 0, &error));
    EXPECT_NE(error.find("data/scenes/bare.dat: the map data/maps/bare.tmx has no entry point"),
              std::string::npos)
        << error;
}

TEST_F(MapChangeTest, ARefusedChangeLeavesThePartyOnTheCurrentMap) {
    ASSERT_TRUE(enter("field.dat", 1));
    ExplorationLayer* before = game()->getGameLayer();
    EXPECT_FALSE(game()->switchMap("lostmap.dat", 1));
    finishChange();
    EXPECT_EQ(game()->getGameLayer(), before);
    // The player is told, and the box goes with a tap.
    auto box = [&] {
        for (const Ptr<Node>& child : scene()->getChildren())
            if (dynamic_cast<MyMessageBox*>(child.get())) return true;
        return false;
    };
    EXPECT_TRUE(box());
    pressKey(SDLK_RETURN);
    step(30);
    EXPECT_FALSE(box());
    EXPECT_EQ(game()->getPlayCounter(), 1);
    EXPECT_NE(stick(), nullptr);
}

TEST_F(MapChangeTest, AfterAnyChangeTheCounterIsThatOfAFreshGameScene) {
    // However many takers held or gave up control on the old map (a Collision trigger lowered
    // the counter, a Sensor trigger did not, a menu lowered it twice), the new map is entered as a
    // fresh game scene enters its first one.
    for (int lowered : {1, 0, 2}) {
        ASSERT_TRUE(enter("field.dat", 1));
        for (int i = 0; i < lowered; ++i)
            game()->setCanPlay(false);
        ASSERT_TRUE(game()->switchMap("small.dat", 1));
        finishChange();
        auto* now = dynamic_cast<GameLayer*>(game()->getGameLayer());
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->getSceneEntity()->getSceneId(), 8);
        EXPECT_EQ(game()->getPlayCounter(), 1) << "lowered " << lowered;
        EXPECT_NE(now->getJoyStick(), nullptr) << "lowered " << lowered;
        EXPECT_FALSE(director()->getScheduler()->isTargetPaused(game()));
        director()->reset();
        ScreenTest::SetUp();
    }
}

TEST_F(MapChangeTest, ASavedGameWhoseSceneIsGoneStartsWhereANewGameStarts) {
    loadGame(R"({"roles": [{"id": 1, "inTeam": 1}], "scene": {"path": "data/scenes/gone.dat"}})");
    Ptr<MainScene> title = MainScene::create();
    boot(title);
    ASSERT_TRUE(title->startGame(false));
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<GameScene*>(scene()) != nullptr; }));
    step(30);
    auto* game = dynamic_cast<GameScene*>(scene());
    auto* layer = dynamic_cast<GameLayer*>(game->getGameLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getSceneEntity()->getFilePath(), "data/scenes/field.dat");
    EXPECT_EQ(layer->getRolePosition()->getPosition().x, 655);
}

}  // namespace
}  // namespace lodestar::test
