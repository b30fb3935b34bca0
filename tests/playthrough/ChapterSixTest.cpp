// Chapter six's main line played on the shipped game, from the stronghold's gate to the normal
// ending and back to the title, in stages that each start from the saved game the one before
// ended with (saves/). The stages that only train the party for the next fight run in the
// whole-story run; the story stages (every main mission, every fixed fight, the master) in ./check.

#include "playthrough/PlayFixture.h"
#include "state/Archive.h"

namespace lodestar::test {
namespace {

constexpr const char* Gate = "data/scenes/zongtan_gate.dat";
constexpr const char* Tianchi = "data/scenes/zongtan_tianchi.dat";
constexpr const char* Hall = "data/scenes/zongtan_hall.dat";
constexpr const char* Ending = "data/scenes/zongtan_ending.dat";
const std::vector<int> Party = {1, 2, 3};

class ChapterSixTest : public PlayThroughTest {};

// From the chapter's start: the arrival at the 昆仑 camp (60001), 段七娘's wares, the blood guards
// in the gateway (60002), the demon-music array (60004) and the way on to the lake (60005).
TEST_F(ChapterSixTest, Stage1TheGate) {
    ASSERT_TRUE(resumeStage("ch6_start"));
    expectMilestone("chapter six begins at the camp", {{60001, 1}, {20022, 3}}, Party, 0, Gate);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(talkTo(101));
    expectMilestone("60001 玄清", {{60001, 3}, {60002, 1}}, Party, 0, Gate);
    ASSERT_TRUE(talkTo(102));  // her errand first
    EXPECT_EQ(missionStatus(60003), 1);
    shopping = {{30004, 10}};
    ASSERT_TRUE(talkTo(102));
    EXPECT_TRUE(shopping.empty()) << "段七娘 did not sell the medicine";
    ASSERT_TRUE(enter(501));
    expectMilestone("60002 the blood guards", {{60002, 3}, {60004, 1}}, Party, 0, Gate);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(502));
    expectMilestone("60004 the demon-music array", {{60004, 3}, {60005, 1}}, Party, 0, Gate);
    ASSERT_TRUE(travelTo("zongtan_tianchi"));
    expectMilestone("60005 the lake", {{60005, 3}, {60006, 1}}, Party, 0, Tianchi);
    ASSERT_TRUE(rest());
    writeStageSave("ch6_a");
}

TEST_F(ChapterSixTest, Stage2TrainingAtTheLake) {
    LODESTAR_TRAINING_STAGE();
    ASSERT_TRUE(resumeStage("ch6_a"));
    ASSERT_TRUE(trainTo(60, 3600));
    ASSERT_TRUE(rest());
    writeStageSave("ch6_b");
}

// The puppets on the west shore (60006), the keeper (60007) and the stele's insight (60014) that
// lifts the level cap to 70.
TEST_F(ChapterSixTest, Stage3TheLakeAndTheInsight) {
    ASSERT_TRUE(resumeStage("ch6_b"));
    expectMilestone("stage 2's game loaded", {{60005, 3}, {60006, 1}}, Party, 0, Tianchi);
    ASSERT_TRUE(enter(501));
    expectMilestone("60006 the puppets", {{60006, 3}, {60007, 1}}, Party, 0, Tianchi);
    ASSERT_TRUE(talkTo(101));
    expectMilestone("60007 the keeper", {{60007, 3}, {60014, 1}}, Party, 0, Tianchi);
    ASSERT_TRUE(talkTo(201));
    expectMilestone("60014 破境", {{60014, 3}, {60010, 1}}, Party, 0, Tianchi);
    ASSERT_TRUE(rest());
    writeStageSave("ch6_c");
}

TEST_F(ChapterSixTest, Stage4TrainingBeforeTheHall) {
    LODESTAR_TRAINING_STAGE();
    ASSERT_TRUE(resumeStage("ch6_c"));
    ASSERT_TRUE(trainTo(64, 3600));
    ASSERT_TRUE(rest());
    ASSERT_TRUE(travelTo("zongtan_hall"));
    ASSERT_TRUE(rest());
    writeStageSave("ch6_d");
}

// The hall: the priests at the blood pools (60010) and the elders at the door (60011).
TEST_F(ChapterSixTest, Stage5BeforeTheHall) {
    ASSERT_TRUE(resumeStage("ch6_d"));
    expectMilestone("stage 4's game loaded", {{60014, 3}, {60010, 1}}, Party, 0, Hall);
    ASSERT_TRUE(enter(501));
    expectMilestone("60010 the blood pools", {{60010, 3}, {60011, 1}}, Party, 0, Hall);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(502));
    expectMilestone("60011 the hall's door", {{60011, 3}, {60012, 1}}, Party, 0, Hall);
    ASSERT_TRUE(rest());
    writeStageSave("ch6_e");
}

// Training to the master's level; 段七娘's errand (60003) delivered and the gear of level 65 from her
// at the gate, where the 昆仑 disciples keep the stronghold's people away since the gate fell.
TEST_F(ChapterSixTest, Stage6TrainingAndTheLastGear) {
    LODESTAR_TRAINING_STAGE();
    ASSERT_TRUE(resumeStage("ch6_e"));
    ASSERT_TRUE(trainTo(66, 3600));
    ASSERT_TRUE(travelTo("zongtan_gate"));
    // The elders of the hall's two fights and of the training make the five of her errand.
    EXPECT_EQ(missionStatus(60003), 2);
    ASSERT_TRUE(talkTo(102));
    EXPECT_EQ(missionStatus(60003), 3);
    // The level-65 weapons for all three, and medicine: a game played through from the title has
    // about sixty thousand coins here, not enough for the armour and shoes as well.
    shopping = {{10062, 1}, {10162, 1}, {10262, 1}, {30004, 4}};
    ASSERT_TRUE(talkTo(102));
    EXPECT_TRUE(shopping.empty()) << "段七娘 did not sell the weapons of level 65";
    ASSERT_TRUE(wear(1, {10062}));
    ASSERT_TRUE(wear(2, {10162}));
    ASSERT_TRUE(wear(3, {10262}));
    ASSERT_TRUE(travelTo("zongtan_hall"));
    ASSERT_TRUE(rest());
    writeStageSave("ch6_f");
}

// The master at his throne (60012), the seal (60015) and the normal ending's smithy, where the
// forge lit at 韩铁山's word (60016) ends the game and brings back the title.
TEST_F(ChapterSixTest, Stage7TheMasterAndTheNormalEnding) {
    ASSERT_TRUE(resumeStage("ch6_f"));
    expectMilestone("stage 6's game loaded", {{60011, 3}, {60012, 1}}, Party, 0, Hall);
    EXPECT_GE(leaderLevel(), 66);
    ASSERT_TRUE(enter(503));
    expectMilestone("60015 the blood moon sealed", {{60012, 3}, {60013, 0}, {60015, 3}, {60016, 1}}, Party, 0,
                    Ending);
    writeStageSave("ch6_end");
    // 韩铁山 by the forge: the fire lit, the last image, and the game ends.
    ASSERT_TRUE(walkTo(101, WalkGrid::Goal::Touch));
    pressKey(SDLK_RETURN);
    step();
    ASSERT_TRUE(playToTitle());
    EXPECT_EQ(missionStatus(60016), 3);
}

}  // namespace
}  // namespace lodestar::test
