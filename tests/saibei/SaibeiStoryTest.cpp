// Chapter three's scenes on the shipped data, for what the play-through does not reach: the
// errands of the steppe and the camp, the gates that stay shut until their mission, and hell mode's
// 曹老卒. A saved game at one point of the story enters the frontier town, the steppe or the camp,
// a trigger runs as the player's touch would run it, every box is answered and each battle is noted
// and won. Each test takes several seconds in the sanitizer build because every shipped line goes
// through the real dialogue box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Config.h"
#include "map/GameLayer.h"
#include "map/SceneEntity.h"
#include "state/Archive.h"
#include "support/ShippedStoryTest.h"

namespace lodestar::test {
namespace {

constexpr const char* Town = "data/scenes/saibei_town.dat";
constexpr const char* Steppe = "data/scenes/saibei_steppe.dat";
constexpr const char* Camp = "data/scenes/saibei_camp.dat";

class SaibeiStory : public ShippedStoryTest {
  protected:
    // A new game in `mode` under the blood moon, with the missions `done` finished and `taken` taken,
    // on `path`.
    void enter(const std::string& path, int entry, std::vector<int> done, const std::vector<int>& taken = {},
               GameMode mode = GameMode::Normal) {
        done.push_back(20022);
        ShippedStoryTest::enter(path, entry, done, taken, mode);
    }
};

// 巴图 hands out his two errands with the way to the swordsman; the swords the bandits carry, once
// all three are in the pack, go back to him for his salves, and the pack gives them up.
TEST_F(SaibeiStory, BatuTakesBackTheThreeSwords) {
    enter(Steppe, 1, {30001, 30002, 30003});
    fire(101);
    play();
    EXPECT_EQ(status(30004), 1);
    EXPECT_EQ(status(30005), 1);
    EXPECT_EQ(status(30006), 1);

    give(40301, 2);
    EXPECT_EQ(status(30004), 1) << "two swords are not enough";
    give(40301, 1);
    ASSERT_EQ(status(30004), 2);
    const int salves = game().getItemCount(30003);
    fire(101);
    play();
    EXPECT_EQ(status(30004), 3);
    EXPECT_EQ(game().getItemCount(40301), 0);
    EXPECT_EQ(game().getItemCount(30003), salves + 3);
    EXPECT_TRUE(battles.empty());
}

TEST_F(SaibeiStory, QiqigeIsHealedWithThreeAntidotes) {
    enter(Steppe, 1, {30001, 30002, 30003});
    fire(102);
    play();
    ASSERT_EQ(status(30008), 1);
    give(30101, 3);
    ASSERT_EQ(status(30008), 2);
    fire(102);
    play();
    EXPECT_EQ(status(30008), 3);
    EXPECT_EQ(game().getItemCount(30101), 0);
}

// The captives in the camp's pen are freed once the gate is taken; their steward then asks for six
// wolf riders, and pays when they are down.
TEST_F(SaibeiStory, TheCaptivesAskForSixWolfRiders) {
    enter(Camp, 1, {30001, 30002, 30003, 30006, 30007, 30009}, {30010});
    fire(201);
    play();
    EXPECT_EQ(status(30011), 3);
    ASSERT_EQ(status(30012), 1);
    game().killEnemy(310006, 5);
    EXPECT_EQ(status(30012), 1);
    game().killEnemy(310006, 1);
    ASSERT_EQ(status(30012), 2);
    const int money = game().getMoney();
    fire(201);
    play();
    EXPECT_EQ(status(30012), 3);
    EXPECT_GT(game().getMoney(), money);
}

// The ways on stay shut until the story opens them: the town's gate until 秦戍 has seen the
// pendant, the steppe's pass until 巴图 has drawn the way.
TEST_F(SaibeiStory, TheGateAndThePassOpenWithTheirMissions) {
    struct Case {
        const char* scene;
        int entry, exit;
        std::vector<int> done;
        const char* leadsTo;  // empty: stays
    };
    for (const Case& c : std::vector<Case>{{Town, 1, 402, {30001}, ""},
                                           {Town, 1, 402, {30001, 30002}, "data/scenes/saibei_steppe.dat"},
                                           {Steppe, 1, 402, {30001, 30002, 30003, 30006}, ""},
                                           {Steppe, 1, 402, {30001, 30002, 30003, 30006, 30007}, Camp}}) {
        SCOPED_TRACE(std::string(c.scene) + " after " + std::to_string(c.done.back()));
        enter(c.scene, c.entry, c.done);
        play();
        fire(c.exit);
        play();
        EXPECT_EQ(sceneFile(), *c.leadsTo ? c.leadsTo : c.scene);
    }
}

TEST_F(SaibeiStory, OnlyHellModeOpensCaoLaozusStoryOfTheIronBlade) {
    for (GameMode mode : {GameMode::Normal, GameMode::Hell}) {
        SCOPED_TRACE(int(mode));
        battles.clear();
        enter(Town, 2, {30001, 30002, 30003, 30006}, {}, mode);
        fire(104);  // 曹老卒
        play();
        EXPECT_EQ(status(30013), mode == GameMode::Hell ? 3 : 0);
        const std::vector<Battle> expected =
            mode == GameMode::Hell ? std::vector<Battle>{{310004, 310006, 310006}} : std::vector<Battle>{};
        EXPECT_EQ(battles, expected);
    }
}

// The khan fights at the tent, and his dying words lead to the oath at the cairn, which ends the
// chapter and takes the party south to chapter four's Miao village.
TEST_F(SaibeiStory, TheKhansFallLeadsToTheOath) {
    enter(Camp, 2, {30001, 30002, 30003, 30006, 30007, 30009, 30010}, {30014});
    play();
    constexpr int KhanTag = 3031;
    ASSERT_TRUE(figure(KhanTag));
    fire(503);
    play();
    EXPECT_EQ(battles, std::vector<Battle>{{390001}});
    EXPECT_EQ(status(30014), 3);
    EXPECT_EQ(status(30015), 3);
    EXPECT_EQ(status(30016), 1);
    EXPECT_FALSE(figure(KhanTag)->isVisible());
    fire(504);
    play();
    EXPECT_EQ(status(30016), 3);
    EXPECT_EQ(sceneFile(), "data/scenes/miaojiang_village.dat");
}

}  // namespace
}  // namespace lodestar::test
