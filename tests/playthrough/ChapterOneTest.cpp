// Chapter one's main line played on the shipped game, from the title to chapter two's first
// scene, in stages that each start from the saved game the one before ended with (saves/); the
// last writes ch2_start, where chapter two's play-through begins. Each milestone checks the
// missions' statuses, the party, the money and the scene.

#include "playthrough/PlayFixture.h"
#include "state/Archive.h"

namespace lodestar::test {
namespace {

constexpr const char* Smithy = "data/scenes/qingshi_smithy.dat";
constexpr const char* Town = "data/scenes/qingshi_town.dat";
constexpr const char* BackHill = "data/scenes/qingshi_backhill.dat";
constexpr const char* Forest = "data/scenes/heifeng_forest.dat";
constexpr const char* DeepForest = "data/scenes/heifeng_forest_deep.dat";
constexpr const char* Stronghold = "data/scenes/heifeng_stronghold.dat";
constexpr const char* Ferry = "data/scenes/jiangnan_ferry.dat";
constexpr const char* WaterTown = "data/scenes/jiangnan_town.dat";

class ChapterOneTest : public PlayThroughTest {};

// Title -> new game -> picture story -> the smithy; 韩铁山 sends 云帆 to the store (10001), the
// store opens and sells the first medicine; the game is saved and loaded once; the bandits on the
// back hill (10004), 柳含烟 to the inn (10005) and the flute at night, when she joins (10006).
TEST_F(ChapterOneTest, Stage1FromTheTitleToHanyanJoining) {
    launch();
    ASSERT_TRUE(newGame(0));
    expectMilestone("the smithy after the story", {{10001, 0}}, {1}, 300, Smithy);
    EXPECT_EQ(Archive::getInstance()->getMode(), GameMode::Normal);
    ASSERT_TRUE(talkTo(101));
    expectMilestone("10001 taken", {{10001, 1}}, {1}, 300, Smithy);

    ASSERT_TRUE(travelTo("qingshi_town"));
    ASSERT_TRUE(talkTo(101));
    expectMilestone("10001 done", {{10001, 3}}, {1}, 300, Town);
    shopping = {{30001, 5}};
    ASSERT_TRUE(talkTo(101));
    EXPECT_TRUE(shopping.empty()) << "the store did not open";
    expectMilestone("medicine bought", {{10001, 3}}, {1}, 200, Town);
    EXPECT_EQ(Archive::getInstance()->getItemCount(30001), 10);
    ASSERT_TRUE(saveAndReload());

    ASSERT_TRUE(travelTo("qingshi_backhill"));
    ASSERT_TRUE(enter(501));
    expectMilestone("10004 the bandits beaten", {{10004, 3}, {10005, 1}}, {1}, 0, BackHill);

    ASSERT_TRUE(travelTo("qingshi_town"));
    ASSERT_TRUE(enter(402));
    expectMilestone("10005 at the inn", {{10005, 3}}, {1}, 0, Town);
    ASSERT_TRUE(enter(504));
    expectMilestone("10006 柳含烟 joins", {{10006, 3}, {10009, 1}}, {1, 2}, 0, Town);
    writeStageSave("stage1");
}

// From stage 1's game: the bandits' tracks in the forest (10009) and training there, with the
// forest's recovery stone between battles.
TEST_F(ChapterOneTest, Stage2aTheForestsTracks) {
    ASSERT_TRUE(resumeStage("stage1"));
    expectMilestone("stage 1's game loaded", {{10006, 3}, {10009, 1}}, {1, 2}, 0, Town);
    ASSERT_TRUE(travelTo("heifeng_forest"));
    ASSERT_TRUE(enter(501));
    expectMilestone("10009 the tracks", {{10009, 3}, {10011, 1}}, {1, 2}, 0, Forest);
    ASSERT_TRUE(trainTo(5));
    ASSERT_TRUE(rest());
    writeStageSave("stage2a");
}

TEST_F(ChapterOneTest, Stage2bTrainingInTheForest) {
    ASSERT_TRUE(resumeStage("stage2a"));
    expectMilestone("stage 2a's game loaded", {{10009, 3}, {10011, 1}}, {1, 2}, 0, Forest);
    ASSERT_TRUE(trainTo(6));
    ASSERT_TRUE(rest());
    writeStageSave("stage2b");
}

// From there: the night raid on the town (10011: the square's two battles, the smithy's) and the
// mayor (10012).
TEST_F(ChapterOneTest, Stage2cTheNightRaid) {
    ASSERT_TRUE(resumeStage("stage2b"));
    expectMilestone("stage 2b's game loaded", {{10009, 3}, {10011, 1}}, {1, 2}, 0, Forest);
    ASSERT_TRUE(travelTo("qingshi_town"));
    ASSERT_TRUE(enter(501));
    expectMilestone("10011 the square held", {{10011, 2}}, {1, 2}, 0, Town);
    ASSERT_TRUE(enter(502));
    expectMilestone("10011 the smithy held", {{10011, 3}, {10012, 1}}, {1, 2}, 0, Town);
    ASSERT_TRUE(enter(404));
    expectMilestone("10012 the mayor", {{10012, 3}, {10013, 1}}, {1, 2}, 0, Town);
    writeStageSave("stage2");
}

// From stage 2's game: the wolf king and the ginseng (10013), the forge relit (10014, 10015) and
// 孙威's news of the stronghold (10016).
TEST_F(ChapterOneTest, Stage3FromTheGinsengToTheForge) {
    ASSERT_TRUE(resumeStage("stage2"));
    expectMilestone("stage 2's game loaded", {{10012, 3}, {10013, 1}}, {1, 2}, 0, Town);
    ASSERT_TRUE(rest());

    ASSERT_TRUE(travelTo("heifeng_forest_deep"));
    ASSERT_TRUE(enter(501));
    ASSERT_TRUE(talkTo(201));
    expectMilestone("10013 the ginseng", {{10013, 2}}, {1, 2}, 0, DeepForest);
    EXPECT_EQ(Archive::getInstance()->getItemCount(40004), 1);

    ASSERT_TRUE(travelTo("qingshi_smithy"));
    ASSERT_TRUE(enter(203));
    expectMilestone("10013 韩铁山 healed", {{10013, 3}, {10014, 1}}, {1, 2}, 0, Smithy);
    ASSERT_TRUE(travelTo("qingshi_town"));
    const int iron = Archive::getInstance()->getItemCount(20001);
    if (iron < 3) shopping[20001] = 3 - iron;
    shopping[30002] = 4;
    ASSERT_TRUE(talkTo(101));
    EXPECT_TRUE(shopping.empty()) << "the store did not sell everything";
    ASSERT_TRUE(travelTo("qingshi_smithy"));
    ASSERT_TRUE(enter(201));
    expectMilestone("10014 the iron at the forge", {{10014, 3}, {10015, 1}}, {1, 2}, 0, Smithy);
    preferredChoices = {"等它褪成橘黄"};
    ASSERT_TRUE(enter(202));
    expectMilestone("10015 the first blade", {{10015, 3}}, {1, 2}, 0, Smithy);

    ASSERT_TRUE(travelTo("qingshi_town"));
    ASSERT_TRUE(talkTo(107));
    expectMilestone("10016 the way to the stronghold", {{10016, 3}, {10017, 1}}, {1, 2}, 0, Town);
    writeStageSave("stage3");
}

// From stage 3's game: the stronghold's gate (10017) and training in its yard.
TEST_F(ChapterOneTest, Stage4aTheStrongholdGate) {
    ASSERT_TRUE(resumeStage("stage3"));
    expectMilestone("stage 3's game loaded", {{10016, 3}, {10017, 1}}, {1, 2}, 0, Town);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(travelTo("heifeng_stronghold"));
    ASSERT_TRUE(enter(501));
    expectMilestone("10017 the gate taken", {{10017, 3}, {10018, 1}}, {1, 2}, 0, Stronghold);
    ASSERT_TRUE(trainTo(9));
    ASSERT_TRUE(rest());
    writeStageSave("stage4a");
}

// Level 10, which the store's better pieces ask for.
TEST_F(ChapterOneTest, Stage4bTrainingInTheYard) {
    ASSERT_TRUE(resumeStage("stage4a"));
    expectMilestone("stage 4a's game loaded", {{10017, 3}, {10018, 1}}, {1, 2}, 0, Stronghold);
    ASSERT_TRUE(trainTo(10));
    ASSERT_TRUE(rest());
    writeStageSave("stage4");
}

// From stage 4's game: 柳含烟 learns her healing song, and the party goes back to the town for the
// store's level-10 blades, flute and clothes, and returns to the hall.
TEST_F(ChapterOneTest, Stage5PreparingForTheHall) {
    ASSERT_TRUE(resumeStage("stage4"));
    expectMilestone("stage 4's game loaded", {{10017, 3}, {10018, 1}}, {1, 2}, 0, Stronghold);
    // 音律, then three levels of 回春曲.
    ASSERT_TRUE(learnTalents(2, {20001, 20011, 20011, 20011}));
    ASSERT_TRUE(travelTo("qingshi_town"));
    shopping = {{10011, 1}, {10311, 1}, {10111, 1}, {10411, 1}};
    ASSERT_TRUE(talkTo(101));
    EXPECT_TRUE(shopping.empty()) << "the store did not sell everything";
    ASSERT_TRUE(wear(1, {10011, 10311}));
    ASSERT_TRUE(wear(2, {10111, 10411}));
    ASSERT_TRUE(rest());
    ASSERT_TRUE(travelTo("heifeng_stronghold"));
    ASSERT_TRUE(rest());
    expectMilestone("ready for the hall", {{10017, 3}, {10018, 1}}, {1, 2}, 0, Stronghold);
    writeStageSave("stage5");
}

// From stage 5's game: the twin bosses (10018), the letters, the mayor, 韩铁山's 刀谱 and the
// farewell (10020), and the boatman's crossing into chapter two's first scene.
TEST_F(ChapterOneTest, Stage6TheBossesAndTheChaptersEnd) {
    ASSERT_TRUE(resumeStage("stage5"));
    expectMilestone("stage 5's game loaded", {{10017, 3}, {10018, 1}}, {1, 2}, 0, Stronghold);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(502));
    expectMilestone("10018 the twin bosses", {{10018, 3}, {10019, 0}}, {1, 2}, 0, Stronghold);
    ASSERT_TRUE(talkTo(202));
    expectMilestone("10020 the letters", {{10020, 1}}, {1, 2}, 0, Stronghold);
    ASSERT_TRUE(travelTo("qingshi_town"));
    ASSERT_TRUE(enter(404));
    // The mayor's scene ends in the smithy, where 韩铁山 hands over the 刀谱 and sends the party
    // back to the town.
    EXPECT_EQ(Archive::getInstance()->getItemCount(40006), 1);
    expectMilestone("10020 the 刀谱", {{10020, 2}}, {1, 2}, 0, Town);
    ASSERT_TRUE(enter(503));
    expectMilestone("10020 chapter one's end", {{10020, 3}}, {1, 2}, 0, Ferry);
    // The boatman takes the pair across to 临波镇, where chapter two's play-through goes on.
    ASSERT_TRUE(talkTo(101));
    expectMilestone("20001 chapter two begins", {{10020, 3}, {20001, 1}}, {1, 2}, 0, WaterTown);
    writeStageSave("ch2_start");
}

}  // namespace
}  // namespace lodestar::test
