// Chapter two's scenes on the shipped data: a saved game at one point of the story enters the
// water town, the marsh or the altar, a trigger runs as the player's touch would run it, every box
// is answered, and each battle, once on screen, is noted and won. The walks to the triggers are the
// maps' own test. Each test takes several seconds in the sanitizer build because every
// shipped line goes through the real dialogue box: that is what it checks.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "map/GameLayer.h"
#include "map/SceneEntity.h"
#include "map/SceneEntityUnit.h"
#include "map/TMXMap.h"
#include "platform/FileUtils.h"
#include "script/Dialog.h"
#include "script/GuideLayer.h"
#include "script/MyMessageBox.h"
#include "script/OptionBox.h"
#include "script/ScriptStateHooks.h"
#include "script/StoryEntities.h"
#include "state/Archive.h"
#include "state/Pet.h"
#include "support/ScreenTest.h"
#include "support/ShippedStoryTest.h"
#include "support/TestSupport.h"

namespace lodestar::test {
namespace {

constexpr const char* Town = "data/scenes/jiangnan_town.dat";
constexpr const char* Marsh = "data/scenes/jiangnan_marsh.dat";
constexpr const char* Altar = "data/scenes/jiangnan_altar.dat";
constexpr int TurtleTag = 2521, BaiWuchangTag = 2531;  // figures the scenes put on their maps

class JiangnanStory : public ShippedStoryTest {
  protected:
    void onBattle(Combat&) override { moonAtBattle.push_back(status(20022)); }

    std::vector<int> moonAtBattle;  // the blood moon's mission as each battle began
};

TEST_F(JiangnanStory, ChapterOnesFerryTakesThePartyOnToTheTown) {
    // The farewell is behind them: 10020 waits for the arrival.
    ShippedStoryTest::enter("data/scenes/jiangnan_ferry.dat", 1,
                            [](Archive& a) { a.addMissionStatus(10020, 2); });
    play();
    EXPECT_EQ(status(10020), 3) << "arriving ends chapter one";
    fire(101);  // the boatman
    play();
    ASSERT_TRUE(layer());
    EXPECT_EQ(layer()->getSceneEntity()->getFilePath(), Town);
}

TEST_F(JiangnanStory, TheTownOpensTheChapterAndTheWharfFightLeadsToTheMarsh) {
    enter(Town, 1, {10020});
    play();
    EXPECT_EQ(status(20001), 1) << "arriving takes the chapter's first mission";

    fire(101);  // 苏三娘
    play();
    EXPECT_EQ(status(20001), 3);
    EXPECT_EQ(status(20002), 1);

    fire(501);  // the water bandits on the wharf
    play();
    EXPECT_EQ(battles, std::vector<Battle>{Battle(3, 210001)});
    EXPECT_EQ(status(20002), 3);

    fire(103);  // 陆沧
    play();
    EXPECT_EQ(status(20003), 1);
    EXPECT_EQ(status(20004), 1);
    fire(104);  // 阿菱
    play();
    EXPECT_EQ(status(20004), 3);
    EXPECT_EQ(status(20005), 1);

    fire(402);  // the salt gang's boat
    ASSERT_TRUE(waitUntil([this] { return layer() && layer()->getSceneEntity()->getFilePath() == Marsh; }, 5,
                          "the marsh"));
}

TEST_F(JiangnanStory, TheTurtleJoinsAndTheEmptyBoatHoldsTheRedCloth) {
    enter(Marsh, 1, {20001, 20002, 20004}, {20005});
    play();
    ASSERT_TRUE(figure(TurtleTag));

    fire(201);
    play();
    EXPECT_EQ(status(20006), 3);
    const auto& pets = game().getPets();
    EXPECT_TRUE(std::any_of(pets.begin(), pets.end(), [](const Ptr<Pet>& p) { return p->getId() == 12; }));
    EXPECT_FALSE(figure(TurtleTag)->isVisible());

    fire(202);
    play();
    EXPECT_EQ(battles, (std::vector<Battle>{{210002, 210002}, {210004, 210002, 210002}}));
    EXPECT_EQ(status(20005), 3);
    EXPECT_EQ(status(20007), 3);
    EXPECT_EQ(status(20009), 1);
}

// 白无常 fights before the moon turns red: with the blood moon the pair of the chapter's levels
// never beats him without a spirit beast. His last words end the chapter, and the road leads north
// to chapter three's frontier town.
TEST_F(JiangnanStory, BaiWuchangFightsBeforeHisDeathRaisesTheBloodMoon) {
    enter(Altar, 2, {20016, 20017, 20018}, {20020});
    play();
    ASSERT_TRUE(figure(BaiWuchangTag));
    fire(503);
    play();
    EXPECT_EQ(status(20022), 3);
    EXPECT_EQ(battles, std::vector<Battle>{{291001}});
    EXPECT_EQ(moonAtBattle, std::vector<int>{0});
    EXPECT_EQ(status(20023), 3);
    EXPECT_EQ(status(20024), 3);
    EXPECT_EQ(sceneFile(), "data/scenes/saibei_town.dat");
}

TEST_F(JiangnanStory, OnlyHellModeOpensLongJiusStoryOfTheIronBlade) {
    for (GameMode mode : {GameMode::Normal, GameMode::Hell}) {
        SCOPED_TRACE(int(mode));
        battles.clear();
        enter(Town, 2, {20001, 20002, 20012}, {}, mode);
        fire(105);  // 龙九
        play();
        EXPECT_EQ(status(20021), mode == GameMode::Hell ? 3 : 0);
        EXPECT_EQ(battles.size(), mode == GameMode::Hell ? 1u : 0u);
    }
}

}  // namespace
}  // namespace lodestar::test
