// Chapter five's main line played on the shipped game, from the village at the foot of 昆仑 to the
// joined pendant after 噬魂子, in stages that each start from the saved game the one before ended
// with (saves/; the first from ch5_start.json). The training stages between them run only in the
// whole-story run. Each milestone checks the missions' statuses, the party, the money and the scene.

#include <vector>

#include "playthrough/PlayFixture.h"
#include "state/Archive.h"

namespace lodestar::test {
namespace {

constexpr const char* Foot = "data/scenes/kunlun_foot.dat";
constexpr const char* SnowPath = "data/scenes/kunlun_path.dat";
constexpr const char* Sect = "data/scenes/kunlun_sect.dat";
const std::vector<int> Party = {1, 2, 3};

class ChapterFiveTest : public PlayThroughTest {};

// From the chapter's start: the village (50001), the snow apes in the pen (50002), 葛老爹's way up
// (50004) and the ice bridge on the snow path (50005).
TEST_F(ChapterFiveTest, Stage1TheVillageAndTheIceBridge) {
    ASSERT_TRUE(resumeStage("ch5_start"));
    ASSERT_TRUE(rest());
    expectMilestone("the village reached", {{20024, 3}, {50001, 1}}, Party, 0, Foot);
    ASSERT_TRUE(talkTo(101));
    expectMilestone("50001 葛老爹", {{50001, 3}, {50002, 1}}, Party, 0, Foot);
    shopping = {{30003, 5}};
    ASSERT_TRUE(talkTo(103));
    EXPECT_TRUE(shopping.empty()) << "马三 did not sell";
    ASSERT_TRUE(enter(501));
    expectMilestone("50002 the apes beaten", {{50002, 3}}, Party, 0, Foot);
    ASSERT_TRUE(talkTo(101));
    expectMilestone("50004 the way up", {{50004, 1}, {50003, 1}}, Party, 0, Foot);
    ASSERT_TRUE(travelTo("kunlun_path"));
    expectMilestone("50004 the snow path", {{50004, 3}, {50005, 1}}, Party, 0, SnowPath);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(501));
    expectMilestone("50005 the ice bridge", {{50005, 3}, {50007, 1}}, Party, 0, SnowPath);
    writeStageSave("ch5_a");
}

TEST_F(ChapterFiveTest, Stage2TrainingOnTheSnowPath) {
    LODESTAR_TRAINING_STAGE();
    ASSERT_TRUE(resumeStage("ch5_a"));
    ASSERT_TRUE(rest());
    ASSERT_TRUE(trainTo(50, 3600));
    ASSERT_TRUE(rest());
    writeStageSave("ch5_b");
}

// 林青崖 saved from the traitors (50007), the sword slaves at the gate (50008) and 玄霜长老 (50009).
TEST_F(ChapterFiveTest, Stage3TheTraitorsTheGateAndTheElder) {
    ASSERT_TRUE(resumeStage("ch5_b"));
    expectMilestone("stage 2's game loaded", {{50005, 3}, {50007, 1}}, Party, 0, SnowPath);
    ASSERT_TRUE(enter(502));
    expectMilestone("50007 林青崖", {{50007, 3}, {50008, 1}}, Party, 0, SnowPath);
    ASSERT_TRUE(travelTo("kunlun_sect"));
    expectMilestone("50008 the sect", {{50008, 2}}, Party, 0, Sect);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(501));
    expectMilestone("50008 the gate", {{50008, 3}, {50009, 1}, {50012, 1}}, Party, 0, Sect);
    ASSERT_TRUE(talkTo(102));
    expectMilestone("50009 玄霜长老", {{50009, 3}, {50010, 1}}, Party, 0, Sect);
    ASSERT_TRUE(rest());
    writeStageSave("ch5_c");
}

TEST_F(ChapterFiveTest, Stage4TrainingInTheSect) {
    LODESTAR_TRAINING_STAGE();
    ASSERT_TRUE(resumeStage("ch5_c"));
    ASSERT_TRUE(trainTo(54, 3600));
    ASSERT_TRUE(rest());
    writeStageSave("ch5_d");
}

// The guardians on the ice stair (50010) and 天池妖 (50011).
TEST_F(ChapterFiveTest, Stage5TheGuardiansAndTheLakeMonster) {
    ASSERT_TRUE(resumeStage("ch5_d"));
    expectMilestone("stage 4's game loaded", {{50009, 3}, {50010, 1}}, Party, 0, Sect);
    ASSERT_TRUE(enter(502));
    expectMilestone("50010 the guardians", {{50010, 3}, {50011, 1}}, Party, 0, Sect);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(503));
    expectMilestone("50011 天池妖", {{50011, 3}, {50014, 1}}, Party, 0, Sect);
    ASSERT_TRUE(rest());
    writeStageSave("ch5_e");
}

// Level 56, the village's level-55 blades, flute and sword (a whole set of that level costs more
// than the chapter pays) with more medicine, and the talent points of the chapter's levels.
TEST_F(ChapterFiveTest, Stage6TrainingAndTheVillagesBestWeapons) {
    LODESTAR_TRAINING_STAGE();
    ASSERT_TRUE(resumeStage("ch5_e"));
    ASSERT_TRUE(trainTo(56, 3600));
    ASSERT_TRUE(travelTo("kunlun_foot"));
    shopping = {{10052, 1}, {10152, 1}, {10252, 1}, {30004, 5}};
    ASSERT_TRUE(talkTo(103));
    EXPECT_TRUE(shopping.empty()) << "马三 did not sell everything";
    ASSERT_TRUE(wear(1, {10052}));
    ASSERT_TRUE(wear(2, {10152}));
    ASSERT_TRUE(wear(3, {10252}));
    // The first row of each hero's talents: attack and life, inner strength for the healer.
    ASSERT_TRUE(learnTalents(1, std::vector<int>(5, 10001)));
    ASSERT_TRUE(learnTalents(1, std::vector<int>(5, 10002)));
    ASSERT_TRUE(learnTalents(2, std::vector<int>(5, 20001)));
    ASSERT_TRUE(learnTalents(2, std::vector<int>(5, 20002)));
    ASSERT_TRUE(learnTalents(3, std::vector<int>(5, 30001)));
    ASSERT_TRUE(learnTalents(3, std::vector<int>(5, 30002)));
    ASSERT_TRUE(travelTo("kunlun_sect"));
    ASSERT_TRUE(rest());
    writeStageSave("ch5_f");
}

// 噬魂子 (50014) and the joined pendant that ends the chapter (50015), and on to chapter six's
// camp before the sect's stronghold.
TEST_F(ChapterFiveTest, Stage7ShihunziAndTheJoinedPendant) {
    ASSERT_TRUE(resumeStage("ch5_f"));
    expectMilestone("ready for the hall", {{50011, 3}, {50014, 1}}, Party, 0, Sect);
    EXPECT_GE(leaderLevel(), 56);
    ASSERT_TRUE(enter(504));
    expectMilestone("50015 the chapter's end, on to chapter six", {{50014, 3}, {50015, 3}}, Party, 0,
                    "data/scenes/zongtan_gate.dat");
    writeStageSave("ch6_start");
}

}  // namespace
}  // namespace lodestar::test
