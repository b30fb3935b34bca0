// Chapter six's scenes on the shipped data, for what the play-through does not reach: hell mode's
// second form of the master and the other ending back to the title, the seal of the normal ending
// in normal mode, the level cap the lake's stele raises, and the side missions of the lake. A saved
// game at one point of the story enters a scene, a trigger runs as the player's touch would run it,
// every box is answered, and each battle, once on screen, is noted and won.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MainScene.h"
#include "state/Character.h"
#include "support/ShippedStoryTest.h"

namespace lodestar::test {
namespace {

constexpr const char* Tianchi = "data/scenes/zongtan_tianchi.dat";
constexpr const char* Hall = "data/scenes/zongtan_hall.dat";
constexpr const char* Ending = "data/scenes/zongtan_ending.dat";
constexpr const char* HellEnding = "data/scenes/zongtan_ending_hell.dat";
constexpr int MasterTag = 6141, DemonTag = 6142;  // figures the hall puts on its map

class ZongtanStory : public ShippedStoryTest {
  protected:
    bool atTitle() { return dynamic_cast<MainScene*>(scene()) != nullptr; }
    // Plays the throne's fight and what follows up to the ending's smithy.
    void fightAtTheThrone() {
        fire(503);
        play();
        ASSERT_TRUE(waitUntil([this] { return layer() && canFire(101); }, 10, "the ending's smithy"));
        play();
    }
};

TEST_F(ZongtanStory, NormalModeSealsTheMoonAndTheForgeEndsTheGame) {
    enter(Hall, 2, {60010, 60011}, {60012});
    ASSERT_TRUE(figure(MasterTag));
    fightAtTheThrone();
    EXPECT_EQ(battles, std::vector<Battle>{{690001}});
    EXPECT_EQ(status(60012), 3);
    EXPECT_EQ(status(60013), 0) << "no second form in normal mode";
    EXPECT_EQ(status(60015), 3);
    EXPECT_EQ(status(60017), 0);
    EXPECT_EQ(sceneFile(), Ending);
    EXPECT_EQ(status(60016), 1);

    fire(101);  // 韩铁山: the forge lit, the last image, then the title
    play();
    EXPECT_EQ(status(60016), 3);
    EXPECT_TRUE(atTitle());
}

TEST_F(ZongtanStory, HellModesDemonFightsAtOnceAndHanTieshanEndsItForTheOtherEnding) {
    enter(Hall, 2, {60010, 60011}, {60012}, GameMode::Hell);
    fightAtTheThrone();
    EXPECT_EQ(battles, (std::vector<Battle>{{690001}, {691001}}));
    EXPECT_EQ(status(60013), 3);
    EXPECT_EQ(status(60015), 0) << "the moon is broken, not sealed";
    EXPECT_EQ(status(60017), 3);
    EXPECT_EQ(sceneFile(), HellEnding);
    EXPECT_EQ(status(60018), 1);

    fire(101);  // 含烟: 小石头's first blow, then the title
    play();
    EXPECT_EQ(status(60018), 3);
    EXPECT_TRUE(atTitle());
}

// A hell-mode party beaten by the demon comes back to the throne and meets the demon again, not
// the master.
TEST_F(ZongtanStory, ALostDemonFightIsTakenUpAgainAtTheThrone) {
    enter(Hall, 2, {60010, 60011, 60012}, {60013}, GameMode::Hell);
    ASSERT_TRUE(figure(DemonTag));
    EXPECT_FALSE(figure(MasterTag)) << "the master is gone once he has fallen";
    fightAtTheThrone();
    EXPECT_EQ(battles, std::vector<Battle>{{691001}});
    EXPECT_EQ(sceneFile(), HellEnding);
}

// The stele lifts the level cap from 65 to 70: before it a hero stops at 65, after it he goes on.
TEST_F(ZongtanStory, TheStelesInsightRaisesTheLevelCap) {
    enter(Tianchi, 2, {60005, 60006}, {60007});
    Character& hero = *game().getParty().front();
    hero.addAttribute(CharacterAttr::Level, 65 - hero.getAttribute(CharacterAttr::Level));
    EXPECT_FALSE(hero.gainExp(Character::calculateMaxExpByLevel(65)));
    EXPECT_EQ(hero.getAttribute(CharacterAttr::Level), 65);

    fire(101);  // the keeper
    play();
    EXPECT_EQ(status(60007), 3);
    EXPECT_EQ(status(60014), 1);
    fire(201);  // the stele
    play();
    EXPECT_EQ(status(60014), 3);
    EXPECT_EQ(status(60010), 1) << "the hall's first fight is taken with the insight";
    // The insight's own experience already carries him past 65; more goes on levelling him.
    int level = hero.getAttribute(CharacterAttr::Level);
    EXPECT_GT(level, 65);
    EXPECT_TRUE(hero.gainExp(Character::calculateMaxExpByLevel(level)));
    EXPECT_EQ(hero.getAttribute(CharacterAttr::Level), level + 1);
}

// 老吴 names the elder who killed the 沈 family; beaten on the east shore, his death frees the smith.
TEST_F(ZongtanStory, TheSmithOnTheEastShoreLeadsToTheElder) {
    enter(Tianchi, 1, {60005, 60006});
    fire(102);
    play();
    // Side missions without a requirement stand ready (2) as soon as they are taken.
    EXPECT_EQ(status(60009), 2);
    EXPECT_EQ(status(60008), 2);
    fire(502);
    play();
    EXPECT_EQ(battles, (std::vector<Battle>{{610005, 610004, 610004}}));
    EXPECT_EQ(status(60008), 3);
    int stones = game().getItemCount(50004);
    fire(102);
    play();
    EXPECT_EQ(status(60009), 3);
    EXPECT_EQ(game().getItemCount(50004), stones + 3);
}

}  // namespace
}  // namespace lodestar::test
