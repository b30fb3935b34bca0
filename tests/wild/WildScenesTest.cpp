#include <gtest/gtest.h>

#include <string>

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat_ui/CombatLayer.h"
#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "map/GameLayer.h"
#include "map/SceneEntity.h"
#include "map/TMXMap.h"
#include "platform/FileUtils.h"
#include "script/Dialog.h"
#include "script/MyMessageBox.h"
#include "script/StoryEntities.h"
#include "state/Archive.h"
#include "support/SavedGame.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

namespace lodestar::test {
namespace {

// The wild side of chapter one as it ships: the build's data tree (the repository's data with the
// generated pictures, fonts and sounds), a saved game of our own on one of its scenes.
class WildScenesTest : public ScreenTest {
  protected:
    void SetUp() override {
        static TempDir home;
        FileUtils::getInstance().setAssetRoot(buildDir());
        FileUtils::getInstance().setWritablePath(home.path());
        CryptoUtils::installDefaultKey();
        ScaleFactor = 1;
        SysFont = buildDir() + "/data/fonts/BigYoungBoldGB.ttf";
        DialogFont = buildDir() + "/data/fonts/FZGuLi-S12S.ttf";
        Config::getInstance();
        GameLayer::registerFactory();
        CombatLayer::registerFactory();
        registerStoryEntities();
        ScreenTest::SetUp();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        game_ = nullptr;
        SceneFactories::get() = SceneFactories{};
    }

    // Heroes 1 (in the party) and 2 (away) at `level`, the mission statuses of `missions` (JSON
    // members "id": status) and `package` items, in `mode`, on `scene` at `entry`.
    GameScene* enter(const std::string& scene, int entry, const std::string& missions,
                     const std::string& package = "", int mode = 0, int level = 10) {
        auto hero = [level](int id, bool inTeam) {
            return R"({"id": )" + std::to_string(id) + R"(, "attributes": {"Level": )" +
                   std::to_string(level) +
                   R"(, "HP": 1, "MP": 1, "AP": 0}, "equipments": [{}, {}, {}, {}, {}], "inTeam": )" +
                   (inTeam ? "1" : "0") + "}";
        };
        loadGame(R"({"roles": [)" + hero(1, true) + ", " + hero(2, false) +
                 R"(], "pets": [], "scene": {"path": "data/scenes/)" + scene + R"(", "initPositionId": )" +
                 std::to_string(entry) + R"(}, "mission": {)" + missions + R"(}, "package": [)" + package +
                 R"(], "mode": )" + std::to_string(mode) + "}");
        Ptr<GameScene> s = GameScene::create("data/scenes/" + scene, entry, false);
        if (!s) return nullptr;
        game_ = s.get();
        boot(s);
        step(60);  // the fade, the map's entry and its opening
        return game_;
    }
    GameLayer* layer() const { return game_ ? dynamic_cast<GameLayer*>(game_->getGameLayer()) : nullptr; }
    int sceneId() const { return layer() ? layer()->getSceneEntity()->getSceneId() : 0; }
    int status(int mission) const { return Archive::getInstance()->getMissionStatus(mission); }
    int count(int item) const {
        Ptr<ItemModel> record = Config::getInstance()->getItem(item);
        return record ? Archive::getInstance()->getItemCount(record.get()) : -1;
    }
    // Runs trigger `id` of the scene on screen as the map does when it fires.
    bool fire(int id) {
        SceneEntityUnit* trigger = layer()->getSceneEntity()->getTrigger(id);
        if (!trigger) {
            ADD_FAILURE() << "no trigger " << id;
            return false;
        }
        if (!trigger->canExec()) return false;
        trigger->exec(game_);
        step();
        return true;
    }
    template <class T>
    bool shown() {
        return !findAll(byType<T>()).empty();
    }
    // Taps through dialogue lines and message boxes until none is left (or `until` holds).
    void readAll(const std::function<bool()>& until = nullptr, int waitFrames = 300, int taps = 80) {
        for (int i = 0; i < taps; ++i) {
            if (until && until()) return;
            // A cut-scene may play before the next line.
            auto box = [&] { return shown<Dialog>() || shown<MyMessageBox>() || (until && until()); };
            if (!box() && !stepUntil(box, waitFrames)) return;
            if (until && until()) return;
            tap(Vec2(568, 320));
            step(2);
        }
    }

    GameScene* game_ = nullptr;
};

TEST_F(WildScenesTest, EachHerbIsPickedOnce) {
    ASSERT_TRUE(enter("qingshi_backhill.dat", 1, R"("10001": 3, "10002": 1)"));
    for (int herb = 201; herb <= 208; ++herb) {
        ASSERT_TRUE(fire(herb)) << herb;
        readAll(nullptr, 20);
    }
    EXPECT_EQ(count(40001), 8);
    for (int herb = 89101; herb <= 89108; ++herb)
        EXPECT_EQ(status(herb), 3) << herb;
    // A picked herb says so and gives nothing more.
    ASSERT_TRUE(fire(203));
    EXPECT_TRUE(shown<MyMessageBox>());
    readAll(nullptr, 20);
    EXPECT_EQ(count(40001), 8);
    EXPECT_EQ(game_->getPlayCounter(), 1);
}

TEST_F(WildScenesTest, TheTrapdoorOpensOnlyInHellMode) {
    const std::string beaten = R"("10017": 3, "10018": 3)";
    // Normal mode: the mode check on entering leaves the hidden mission alone, the floor stays shut.
    ASSERT_TRUE(enter("heifeng_stronghold.dat", 4, beaten, "", 0));
    EXPECT_EQ(status(10019), 0);
    ASSERT_TRUE(fire(402));
    readAll(nullptr, 20);
    step(60);
    EXPECT_EQ(sceneId(), 106);
    // The letters are open to a normal game at once.
    ASSERT_TRUE(fire(202));
    readAll(nullptr, 20);
    EXPECT_EQ(status(10020), 1);

    // Hell mode: the same entry finds the elder's trail, the trapdoor leads down, and the letters
    // wait until he is beaten.
    director()->reset();
    ScreenTest::SetUp();
    ASSERT_TRUE(enter("heifeng_stronghold.dat", 4, beaten, "", 1));
    EXPECT_EQ(status(10019), 1);
    ASSERT_TRUE(fire(202));
    readAll(nullptr, 20);
    EXPECT_EQ(status(10020), 0);
    ASSERT_TRUE(fire(402));
    ASSERT_TRUE(stepUntil([this] { return sceneId() == 107; }, 120));
}

TEST_F(WildScenesTest, TheBanditsChaseEndsInABattleThatCannotBeFled) {
    ASSERT_TRUE(enter("qingshi_backhill.dat", 3, R"("10001": 3)", "", 0, 2));
    // No random battle before the rescue: the first battle of the game is this one.
    EXPECT_FALSE(layer()->getSceneEntity()->getEncounter()->canExec());
    ASSERT_TRUE(fire(501));
    readAll([this] { return game_->getCombatLayer() != nullptr; });
    ASSERT_TRUE(stepUntil([this] { return game_->getCombatLayer() != nullptr; }, 300));
    EXPECT_EQ(status(10004), 1);
    const Combat& combat = dynamic_cast<CombatLayer*>(game_->getCombatLayer())->getCombat();
    ASSERT_EQ(combat.getEnemies().size(), 2u);
    for (const auto& enemy : combat.getEnemies())
        EXPECT_EQ(enemy->getRoleId(), 110004);
    EXPECT_FALSE(combat.getStarter().canEscape());
    // He fights alone; she stays out of the party until the flute at night.
    EXPECT_EQ(combat.getParty().size(), 1u);
}

}  // namespace
}  // namespace lodestar::test
