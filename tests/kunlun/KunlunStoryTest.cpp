// Chapter five's scenes on the shipped data: a saved game at one point of the story enters the
// village, the snow path or the sect, a trigger runs as the player's touch would run it, every box
// is answered, and each battle, once on screen, is noted and won. The main line is the
// play-through's; these are the side missions, the inn, the ways out and hell mode's branch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameGlobals.h"
#include "state/Archive.h"
#include "support/ShippedStoryTest.h"
#include "support/TestSupport.h"

namespace lodestar::test {
namespace {

constexpr const char* Foot = "data/scenes/kunlun_foot.dat";
constexpr const char* Path = "data/scenes/kunlun_path.dat";
constexpr const char* Sect = "data/scenes/kunlun_sect.dat";
// Figures the scenes put on their maps: a snow ape in the pen, the herb gatherer, 噬魂子.
constexpr int ApeTag = 5021, HerbGathererTag = 5111, ShihunTag = 5241;

class KunlunStory : public ShippedStoryTest {};

TEST_F(KunlunStory, TheVillageKeepsThePartyUntilTheApesAreBeatenAndTheHunterShowsTheWay) {
    enter(Foot, 1, {20024});
    play();
    EXPECT_EQ(status(50001), 1) << "arriving takes the chapter's first mission";
    fire(401);  // the mountain gap, before anyone has shown the way
    play();
    EXPECT_EQ(sceneFile(), Foot);
    const int money = game().getMoney();
    fire(102);  // the inn is not open yet
    play();
    EXPECT_EQ(game().getMoney(), money);

    fire(101);  // 葛老爹, and the apes come down
    play();
    EXPECT_EQ(status(50001), 3);
    EXPECT_EQ(status(50002), 1);
    fire(501);  // the sheep pen
    play();
    EXPECT_EQ(battles, std::vector<Battle>{Battle(3, 510001)});
    EXPECT_EQ(status(50002), 3);
    EXPECT_FALSE(figure(ApeTag)) << "the apes run off the map";
    fire(101);
    play();
    EXPECT_EQ(status(50003), 1);
    EXPECT_EQ(status(50004), 1);

    const int paid = game().getMoney();
    fire(102);  // a night at the inn, now open
    play();
    EXPECT_EQ(game().getMoney(), paid - 100);
    fire(401);
    ASSERT_TRUE(waitUntil([this] { return sceneFile() == Path; }, 5, "the snow path"));
    play();
    EXPECT_EQ(status(50004), 3) << "the path's stone ends the climb's first leg";
    EXPECT_EQ(status(50005), 1);
}

TEST_F(KunlunStory, TheHuntersBountyAndTheSwordSlavesRestAreSideMissionsPaidWhenDone) {
    struct Case {
        const char* scene;
        int entry, mission, trigger;
    };
    for (const Case& c : {Case{Foot, 2, 50003, 101}, Case{Sect, 1, 50012, 101}}) {
        SCOPED_TRACE(c.mission);
        enter(c.scene, c.entry, {50001, 50002, 50004, 50005, 50007, 50008, 50009}, {});
        game().addMissionStatus(c.mission, 1);
        play();
        fire(c.trigger);  // not yet done: only a word
        play();
        EXPECT_EQ(status(c.mission), 1);
        game().addMissionStatus(c.mission, 2);
        fire(c.trigger);
        play();
        EXPECT_EQ(status(c.mission), 3);
        EXPECT_TRUE(battles.empty());
    }
}

TEST_F(KunlunStory, TheHerbGathererIsFreedFromTheIceSpiritsAndGoesHome) {
    enter(Path, 1, {50001, 50002, 50004, 50005});
    play();
    ASSERT_TRUE(figure(HerbGathererTag));
    fire(101);
    play();
    EXPECT_EQ(battles, std::vector<Battle>{Battle(2, 510002)});
    EXPECT_EQ(status(50006), 3);
    EXPECT_FALSE(figure(HerbGathererTag)) << "he walks off down the path";
    EXPECT_EQ(game().getItemCount(30013), 3) << "his 玉露丸";
}

TEST_F(KunlunStory, OnlyHellModeOpensTheEldersStoryOfTheIronBlade) {
    for (GameMode mode : {GameMode::Normal, GameMode::Hell}) {
        SCOPED_TRACE(mode == GameMode::Hell ? "hell" : "normal");
        battles.clear();
        enter(Sect, 1, {50008, 50009}, {}, mode);
        play();
        fire(102);  // 玄霜长老
        play();
        EXPECT_EQ(status(50013), mode == GameMode::Hell ? 3 : 0);
        const std::vector<Battle> expected =
            mode == GameMode::Hell ? std::vector<Battle>{{510005, 510003, 510003}} : std::vector<Battle>{};
        EXPECT_EQ(battles, expected);
    }
}

TEST_F(KunlunStory, ShihunziComesOutOfTheHallAndHisFallEndsTheChapter) {
    enter(Sect, 1, {50008, 50009, 50010, 50011}, {50014});
    play();
    fire(504);  // the hall's door
    play();
    EXPECT_EQ(battles, std::vector<Battle>{{590001}});
    EXPECT_EQ(status(50014), 3);
    EXPECT_EQ(status(50015), 3) << "the joined pendant closes the chapter";
    EXPECT_EQ(sceneFile(), "data/scenes/zongtan_gate.dat") << "and the road goes on to the stronghold";
    enter(Sect, 1, {50008, 50009, 50010, 50011, 50014, 50015}, {});
    play();
    EXPECT_FALSE(figure(ShihunTag));
    fire(504);  // afterwards the hall is only empty
    play();
    EXPECT_EQ(battles.size(), 1u);
}

}  // namespace
}  // namespace lodestar::test
