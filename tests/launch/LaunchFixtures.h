#pragma once

// Shared by the launch tests: one asset root and one writable directory for the whole program
// (the store stays open once used), and small layers that stand in for the game's screens.

#include <string>
#include <vector>

#include "combat/BattleStarter.h"
#include "combat/Combat.h"
#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/SceneLayers.h"
#include "support/ScreenTest.h"

namespace lodestar::test {

extern const char* const kSysFontBytes;
extern const char* const kDialogFontBytes;

// The asset root (data/fonts, data/audio, data/images) and the writable directory.
const std::string& assetRoot();
const std::string& writableDir();
// Points the program at both; called by every fixture (the first call makes them).
void useLaunchDirs();

// What the stand-in screens did, in order.
std::vector<std::string>& screenLog();

class TestEncounter : public Ref, public SceneStep {
  public:
    bool canExec() override { return runnable; }
    void exec(GameScene*) override { ++runs; }
    bool runnable = true;
    int runs = 0;
};

class TestMapLayer : public ExplorationLayer {
  public:
    static Ptr<TestMapLayer> create(const std::string& path, int initPositionId);
    void dynamicMapObjsDisappear() override { screenLog().push_back("disappear " + path); }
    void dynamicMapObjsRestore() override { screenLog().push_back("restore " + path); }
    void playMusic() override { screenLog().push_back("music " + path); }
    std::string getMusic() const override { return "music of " + path; }
    void setPreMusic(const std::string& music) override { preMusic = music; }
    void onEnterShow() override { screenLog().push_back("enterShow " + path); }
    void showOperationGroup() override { screenLog().push_back("controls on"); }
    void removeOperationGroup() override { screenLog().push_back("controls off"); }
    int getCombatInterval() const override { return interval; }
    SceneStep* getEncounter() override { return encounter.get(); }

    std::string path;
    int initPositionId = 0;
    std::string preMusic;
    int interval = 0;
    Ptr<TestEncounter> encounter;
};

class TestCombatLayer : public CombatScreen {
  public:
    void gameBegin() override { screenLog().push_back("gameBegin"); }
    Ptr<Combat> combat;
};

// A story combat step: no enemies, result handlers logged; each notes whether the curtain was on
// the scene when it ran.
class TestCombatStep : public Ref, public BattleStarter, public CombatStep {
  public:
    std::vector<EnemyPair> generateEnemyPairList() override { return {}; }
    void execEnd(GameScene* scene) override { note("end", scene); }
    void execFail(GameScene* scene) override { note("fail", scene); }
    void execPost(GameScene* scene) override { note("post", scene); }
    Ptr<Combat> createCombat() override { return Combat::create(Ptr<TestCombatStep>(this)); }

  private:
    void note(const std::string& what, GameScene* scene);
};

class TestStoryPictures : public StoryPictureLayer {
  public:
    void show() override { screenLog().push_back("cg show"); }
};

// A screen test with the stand-in screens registered; maps named "broken" cannot be made.
class LaunchScreenTest : public ScreenTest {
  protected:
    LaunchScreenTest() : ScreenTest(320, 180) {}  // the size these tests were written for

    void SetUp() override;
    void TearDown() override;
    bool hasCurtain() { return scene() && scene()->getChildByTag(BlackCurtainTAG) != nullptr; }
    int titleLayersMade = 0;
};

}  // namespace lodestar::test
