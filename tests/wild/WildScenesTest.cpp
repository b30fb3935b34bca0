#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat_ui/CombatLayer.h"
#include "combat_ui/CombatOperBtnGroup.h"
#include "combat_ui/CombatRolesPanel.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/WinLayer.h"
#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "map/GameLayer.h"
#include "map/SceneEntity.h"
#include "map/TMXMap.h"
#include "platform/FileUtils.h"
#include "script/Dialog.h"
#include "script/GuideLayer.h"
#include "script/MyMessageBox.h"
#include "script/RadioBox.h"
#include "script/StoryEntities.h"
#include "state/Archive.h"
#include "state/UserItem.h"
#include "support/SavedGame.h"
#include "support/ScreenTest.h"
#include "support/ShippedStoryTest.h"
#include "support/TestSupport.h"

namespace lodestar::test {
namespace {

// The wild side of chapter one as it ships: the build's data tree (the repository's data with the
// generated pictures, fonts and sounds), a saved game of our own on one of its scenes.
class WildScenesTest : public ShippedStoryTest {
  protected:
    void TearDown() override {
        ShippedStoryTest::TearDown();
        game_ = nullptr;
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

    CombatLayer* battle() const {
        return game_ ? dynamic_cast<CombatLayer*>(game_->getCombatLayer()) : nullptr;
    }
    // Wins a battle by plain attacks on the first enemy, through the tutorial's hole and the
    // victory screen, until the map is back. The battle runs on 10 frames a second: the same
    // story in fewer frames.
    void winByAttacks() {
        constexpr float dt = 1.0f / 10;
        auto stepUntil = [&](const std::function<bool()>& done, int frames) {
            for (int i = 0; i < frames && !done(); ++i)
                step(1, dt);
            return done();
        };
        for (int act = 0; act < 60 && battle(); ++act) {
            CombatRolesPanel* panel = nullptr;
            stepUntil(
                [&] {
                    panel = battle() ? battle()->getRolesPanel() : nullptr;
                    CombatOperBtnGroup* buttons = battle() ? battle()->getButtons() : nullptr;
                    return !battle() || shown<WinLayer>() || shown<GuideLayer>() ||
                           panel->isChoosingTarget() || battle()->getChildByTag(CombatLayer::MessageTag) ||
                           (buttons && buttons->isAccepting());
                },
                300);
            if (!battle()) break;
            if (shown<WinLayer>()) {
                step(30, dt);  // the screen comes in (a tap meant for the last note may have taken it on)
                if (shown<WinLayer>())
                    tap(find(byType<WinLayer>()).as<WinLayer>()->getChildByTag(WinLayer::ContinueTag));
            } else if (shown<GuideLayer>()) {
                tapGuideHole();
            } else if (panel->isChoosingTarget()) {
                tap(panel->getEnemySprite(*battle()->getCombat().getEnemies()[0]));
            } else if (battle()->getChildByTag(CombatLayer::MessageTag)) {
                tap(Vec2(568, 320));
            } else if (battle()->getButtons() && battle()->getButtons()->isAccepting()) {
                tap(battle()->getButtons()->getButton(CombatOperBtnGroup::AttackTag));
            }
            step();
        }
        ASSERT_TRUE(stepUntil([this] { return !battle(); }, 600)) << dumpScene();
        step(40);  // the curtain lifts
    }
    // The tutorial's hole is where the finger must go; the touch goes on to what lies under it.
    void tapGuideHole() {
        GuideLayer* overlay = find(byType<GuideLayer>()).as<GuideLayer>();
        Vec2 hole = overlay->getMark()->getParent()->convertToWorldSpace(overlay->getMark()->getPosition());
        tap(hole);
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

// The twins beaten.
const char* const Beaten = R"("10017": 3, "10018": 3)";

TEST_F(WildScenesTest, InNormalModeTheTrapdoorStaysShutAndTheLettersAreOpen) {
    // Normal mode: the mode check on entering leaves the hidden mission alone, the floor stays shut.
    ASSERT_TRUE(enter("heifeng_stronghold.dat", 4, Beaten, "", 0));
    EXPECT_EQ(status(10019), 0);
    ASSERT_TRUE(fire(402));
    readAll(nullptr, 20);
    step(60);
    EXPECT_EQ(sceneId(), 106);
    // The letters are open to a normal game at once.
    ASSERT_TRUE(fire(202));
    readAll(nullptr, 20);
    EXPECT_EQ(status(10020), 1);
}

TEST_F(WildScenesTest, InHellModeTheTrapdoorLeadsDownAndTheLettersWaitForTheElder) {
    // The same entry finds the elder's trail.
    ASSERT_TRUE(enter("heifeng_stronghold.dat", 4, Beaten, "", 1));
    EXPECT_EQ(status(10019), 1);
    ASSERT_TRUE(fire(202));
    readAll(nullptr, 20);
    EXPECT_EQ(status(10020), 0);
    ASSERT_TRUE(fire(402));
    ASSERT_TRUE(stepUntil([this] { return sceneId() == 107; }, 120));
}

TEST_F(WildScenesTest, TheGinsengIsGuardedUntilTheWolfKingFalls) {
    // The herbalist has sent for it: the ginseng cannot be dug while the den is held. (The party
    // is weaker than the pack, so the battle is not offered as a sweep.)
    ASSERT_TRUE(enter("heifeng_forest_deep.dat", 2, R"("10012": 3, "10013": 1)", "", 0, 3));
    ASSERT_TRUE(fire(201));
    readAll(nullptr, 20);
    EXPECT_EQ(count(40004), 0);
    // Walking up to the den brings the wolf king out with two wolves.
    ASSERT_TRUE(fire(501));
    readAll([this] { return game_->getCombatLayer() != nullptr; });
    ASSERT_TRUE(stepUntil([this] { return game_->getCombatLayer() != nullptr; }, 300));
    const Combat& combat = dynamic_cast<CombatLayer*>(game_->getCombatLayer())->getCombat();
    std::vector<int> enemies;
    for (const auto& enemy : combat.getEnemies())
        enemies.push_back(enemy->getRoleId());
    EXPECT_EQ(enemies, std::vector<int>({110001, 110006, 110001}));
}

TEST_F(WildScenesTest, TheGinsengIsDugOnceTheDenIsWon) {
    // Once the den has been won, the ginseng is dug once and the mission is ready to hand in.
    ASSERT_TRUE(enter("heifeng_forest_deep.dat", 2, R"("10012": 3, "10013": 1, "89131": 3)"));
    EXPECT_FALSE(layer()->getSceneEntity()->getTrigger(501)->canExec());
    ASSERT_TRUE(fire(201));
    readAll(nullptr, 20);
    EXPECT_EQ(count(40004), 1);
    EXPECT_EQ(status(10013), 2);
    ASSERT_TRUE(fire(201));
    readAll(nullptr, 20);
    EXPECT_EQ(count(40004), 1);
}

TEST_F(WildScenesTest, TheFoxIsTendedWithTheHerbsCarriedAndFollows) {
    // One herb is not enough: the mission is taken and waits.
    ASSERT_TRUE(enter("qingshi_backhill.dat", 1, R"("10004": 3)", R"({"id": 40001, "amount": 1})"));
    ASSERT_TRUE(fire(209));
    readAll([this] { return shown<RadioBox>(); }, 20);
    EXPECT_FALSE(shown<RadioBox>());
    EXPECT_EQ(status(10007), 1);

    // With three, the choice comes; tending the fox uses every herb carried, as the choice says.
    Archive::getInstance()->obtainItem(*UserItem::generate(40001, 2));
    EXPECT_EQ(status(10007), 2);
    ASSERT_TRUE(fire(209));
    readAll([this] { return shown<RadioBox>(); }, 20);
    ASSERT_TRUE(shown<RadioBox>());
    tap(find(byType<RadioBox>()).as<RadioBox>()->getOptionButton(0));
    readAll(nullptr, 60);
    EXPECT_EQ(status(10007), 3);
    EXPECT_TRUE(Archive::getInstance()->hasPet(11));
    EXPECT_EQ(count(40001), 0);
    EXPECT_EQ(game_->getPlayCounter(), 1);
}

TEST_F(WildScenesTest, TheBanditsChaseEndsInABattleThatCannotBeFledThenTheInnIsNext) {
    ASSERT_TRUE(enter("qingshi_backhill.dat", 3, R"("10001": 3)", "", 0, 30));
    EXPECT_FALSE(layer()->getSceneEntity()->getEncounter()->canExec());
    ASSERT_TRUE(fire(501));
    readAll([this] { return battle() != nullptr; });
    ASSERT_TRUE(stepUntil([this] { return battle() != nullptr; }, 300));
    EXPECT_EQ(status(10004), 1);
    const Combat& combat = battle()->getCombat();
    ASSERT_EQ(combat.getEnemies().size(), 2u);
    for (const auto& enemy : combat.getEnemies())
        EXPECT_EQ(enemy->getRoleId(), 110004);
    EXPECT_FALSE(combat.getStarter().canEscape());
    // 柳含烟 fights at his side with her flute.
    EXPECT_EQ(combat.getParty().size(), 2u);
    // The first battle of the game (none comes at random before it) shows the battle guide.
    winByAttacks();
    EXPECT_EQ(status(89003), 3);
    // Back on the map the save guide comes up over the closing talk; its hole lets the tap through.
    ASSERT_TRUE(stepUntil([this] { return shown<GuideLayer>(); }, 120));
    EXPECT_EQ(status(89004), 3);
    tapGuideHole();
    readAll(nullptr, 90);
    EXPECT_EQ(status(10004), 3);
    EXPECT_EQ(status(10005), 1);
    for (int tag : {2002, 2003, 2004})
        EXPECT_EQ(layer()->getMap()->getMapObjByTag(tag), nullptr) << tag;
    EXPECT_EQ(game_->getPlayCounter(), 1);
    // She leaves the party for the inn (until the flute at night) but walks behind him on this map.
    EXPECT_EQ(Archive::getInstance()->getParty().size(), 1u);
    ASSERT_NE(layer()->getMap()->getCharacter(1), nullptr);
    keyDown(SDLK_RIGHT);
    step(30);
    keyUp(SDLK_RIGHT);
    step();
    // The hill is open for hunting now, and the chase does not come again.
    EXPECT_TRUE(layer()->getSceneEntity()->getEncounter()->canExec());
    EXPECT_FALSE(layer()->getSceneEntity()->getTrigger(501)->canExec());
}

}  // namespace
}  // namespace lodestar::test
