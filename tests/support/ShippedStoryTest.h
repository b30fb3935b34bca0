// Story scenes as they ship: the build's data tree (the repository's data with the generated
// pictures, fonts and sounds), a game on one of its scenes, its triggers run as the map runs them
// and its boxes answered as a player answers them. Battles are noted and won at once: fighting is
// the play-through's business. A story that ends the game ("GameEnd") is played to the title.

#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat_ui/CombatLayer.h"
#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/MainScene.h"
#include "map/GameLayer.h"
#include "map/SceneEntity.h"
#include "map/SceneEntityUnit.h"
#include "map/TMXMap.h"
#include "platform/FileUtils.h"
#include "script/Dialog.h"
#include "script/GuideLayer.h"
#include "script/MyMessageBox.h"
#include "script/OptionBox.h"
#include "script/RadioBox.h"
#include "script/ScriptStateHooks.h"
#include "script/StoryEntities.h"
#include "state/Archive.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

namespace lodestar::test {

class ShippedStoryTest : public ScreenTest {
  protected:
    using Battle = std::vector<int>;  // a battle's enemies, by role id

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
        ScriptStateHooks::install();
        ScreenTest::SetUp();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        SceneFactories::get() = SceneFactories{};
    }

    // A new game (data/default.dat) in `mode`, moved on by `story`, on the game scene of `path`.
    void enter(const std::string& path, int entry, const std::function<void(Archive&)>& story = nullptr,
               GameMode mode = GameMode::Normal) {
        ASSERT_TRUE(Archive::init(1, mode));
        if (story) story(*Archive::getInstance());
        Ptr<GameScene> s = GameScene::create(path, entry, false);
        ASSERT_TRUE(s);
        boot(s);
        step(40);  // the fade and the map's entry
    }
    // A new game in `mode` with the missions `done` finished and `taken` taken, on `path`.
    void enter(const std::string& path, int entry, const std::vector<int>& done,
               const std::vector<int>& taken = {}, GameMode mode = GameMode::Normal) {
        enter(
            path, entry,
            [&](Archive& a) {
                for (int m : done)
                    a.addMissionStatus(m, 3);
                for (int m : taken)
                    a.addMissionStatus(m, 1);
            },
            mode);
    }
    static Archive& game() { return *Archive::getInstance(); }
    static void give(int item, int count) {
        game().obtainItem(Config::getInstance()->getItem(item).get(), count);
    }
    static int status(int mission) { return game().getMissionStatus(mission); }
    GameScene* gameScene() { return dynamic_cast<GameScene*>(scene()); }
    GameLayer* layer() { return GameLayer::of(scene()); }
    Node* figure(int tag) { return layer() ? layer()->getMap()->getMapObjByTag(tag) : nullptr; }
    // The scene file on screen ("data/scenes/….dat"), empty off the map.
    std::string sceneFile() { return layer() ? layer()->getSceneEntity()->getFilePath() : ""; }

    // The trigger of the scene on screen, as a touch or the action button runs it.
    void fire(int id) {
        ASSERT_TRUE(layer());
        SceneEntityUnit* trigger = layer()->getSceneEntity()->getTrigger(id);
        ASSERT_TRUE(trigger) << "no trigger " << id;
        ASSERT_TRUE(trigger->canExec()) << "trigger " << id << " cannot run now";
        trigger->exec(scene());
    }
    bool canFire(int id) {
        SceneEntityUnit* trigger = layer()->getSceneEntity()->getTrigger(id);
        return trigger && trigger->canExec();
    }

    // Called as each battle comes on screen, before it is won.
    virtual void onBattle(Combat&) {}

    // Answers every box as it comes (lines read to the end, the choices given in order, "yes" to
    // questions, notices and guides touched away) until the player has control for a moment
    // again. The guides seen are noted by where their hole is: "dialogue" or "mission"; the
    // battles by their enemies.
    void play(std::vector<size_t> choices = {}) {
        int calm = 0;
        size_t chosen = 0;
        for (int frame = 0; frame < 6000; ++frame) {
            if (Combat* combat = gameScene() ? gameScene()->getCurrentCombat() : nullptr) {
                if (!gameScene()->getCombatLayer() || gameScene()->getNumberOfRunningActions() > 0) {
                    step(1, 0.1f);
                    continue;
                }
                std::vector<int> enemies;
                for (const Ptr<CombatItem>& enemy : combat->getEnemies())
                    enemies.push_back(enemy->getRoleId());
                battles.push_back(enemies);
                onBattle(*combat);
                gameScene()->endCombat(true);
            } else if (!findAll(byType<GuideLayer>()).empty()) {
                auto* guide = static_cast<GuideLayer*>(findAll(byType<GuideLayer>()).front());
                guides.push_back(guide->getMark()->getPositionY() < 320 ? "dialogue" : "mission");
                // The overlay goes as the touch begins, so the touch is made where the mark is.
                tap(guide->getMark()->convertToWorldSpaceAR(Vec2::ZERO));
            } else if (!findAll(byType<RadioBox>()).empty()) {
                auto* radio = static_cast<RadioBox*>(findAll(byType<RadioBox>()).front());
                ASSERT_LT(chosen, choices.size()) << "a choice nobody planned";
                tap(radio->getOptionButton(choices[chosen++]));
            } else if (!findAll(byType<OptionBox>()).empty()) {
                tap(findAll(byType<OptionBox>()).front()->getChildByTag(OptionBox::YesTag));
            } else if (!findAll(byType<Dialog>()).empty() || !findAll(byType<MyMessageBox>()).empty()) {
                tap(Vec2(568, 120));
            } else if (!gameScene() && dynamic_cast<MainScene*>(scene())) {
                return;  // "GameEnd": the story is over and the title is back
            } else if (gameScene() && gameScene()->canPlay()) {
                if (++calm > 10) {
                    EXPECT_EQ(chosen, choices.size()) << "choices left over";
                    return;
                }
            } else {
                // a cut-scene or a map change: its actions go by time, so the frames may be long
                calm = 0;
                step(1, 0.1f);
                continue;
            }
            step();
        }
        ADD_FAILURE() << "the story did not give control back:\n" << dumpScene();
    }

    std::vector<std::string> guides;
    std::vector<Battle> battles;
};

}  // namespace lodestar::test
