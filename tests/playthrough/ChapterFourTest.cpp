// Chapter four's main line played on the shipped game, from the Miao village's mountain path to the
// mother gu's death in the cave, in stages that each start from the saved game the one before ended
// with (saves/; the first from ch4_start.json, chapter four's start). Stages that only grind levels
// for the next fight are left to the whole-story run.

#include "playthrough/PlayFixture.h"
#include "state/Archive.h"

namespace lodestar::test {
namespace {

constexpr const char* Village = "data/scenes/miaojiang_village.dat";
constexpr const char* Jungle = "data/scenes/miaojiang_jungle.dat";
constexpr const char* Cave = "data/scenes/miaojiang_cave.dat";
const std::vector<int> Party = {1, 2, 3};

class ChapterFourTest : public PlayThroughTest {
  protected:
    void start(const std::string& save, const std::string& milestone, const std::map<int, int>& missions,
               const std::string& scene) {
        ASSERT_TRUE(resumeStage(save));
        expectMilestone(milestone, missions, Party, 0, scene);
    }
};

// The arrival (40001), the elder and the gu healer (40002), the raid on the drum square (40003),
// into the jungle (40006) and the python on the swamp's path (40007).
TEST_F(ChapterFourTest, Stage1FromTheVillageToThePython) {
    start("ch4_start", "chapter four begins", {{40001, 1}}, Village);
    ASSERT_TRUE(talkTo(101));
    expectMilestone("40001 the elder", {{40001, 3}, {40002, 1}}, Party, 0, Village);
    ASSERT_TRUE(talkTo(102));
    expectMilestone("40002 the blood gu", {{40002, 3}, {40003, 1}}, Party, 0, Village);
    shopping = {{30003, 5}};
    ASSERT_TRUE(talkTo(104));
    EXPECT_TRUE(shopping.empty()) << "the peddler did not sell";
    ASSERT_TRUE(talkTo(501));  // the drum tower
    expectMilestone("40003 the raid beaten", {{40003, 3}, {40006, 1}}, Party, 0, Village);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(travelTo("miaojiang_jungle"));
    expectMilestone("40006 the jungle", {{40006, 3}, {40007, 1}}, Party, 0, Jungle);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(501));
    expectMilestone("40007 the python", {{40007, 3}, {40009, 1}}, Party, 0, Jungle);
    writeStageSave("ch4_a");
}

// Level 40 in the jungle, for the gu masters at the cave's mouth.
TEST_F(ChapterFourTest, Stage2TrainingInTheJungle) {
    LODESTAR_TRAINING_STAGE();
    start("ch4_a", "ch4_a loaded", {{40007, 3}, {40009, 1}}, Jungle);
    ASSERT_TRUE(trainTo(40, 3600));
    ASSERT_TRUE(rest());
    writeStageSave("ch4_b");
}

// The herb against the miasma (40009), the gu masters' ambush (40010), into the cave (40011), the
// corpse puppets (40012) and 阿岩 in the cage (40013).
TEST_F(ChapterFourTest, Stage3FromTheSwampIntoTheCave) {
    start("ch4_b", "ch4_b loaded", {{40007, 3}, {40009, 1}}, Jungle);
    ASSERT_TRUE(talkTo(201));
    expectMilestone("40009 the herb", {{40009, 3}, {40010, 1}}, Party, 0, Jungle);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(502));
    expectMilestone("40010 the gu masters", {{40010, 3}, {40011, 1}}, Party, 0, Jungle);
    ASSERT_TRUE(travelTo("miaojiang_cave"));
    expectMilestone("40011 the cave", {{40011, 3}, {40012, 1}}, Party, 0, Cave);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(501));
    expectMilestone("40012 the corpse puppets", {{40012, 3}, {40013, 1}}, Party, 0, Cave);
    ASSERT_TRUE(talkTo(201));
    expectMilestone("40013 阿岩 freed", {{40013, 3}, {40014, 1}}, Party, 0, Cave);
    writeStageSave("ch4_c");
}

// Level 44 in the cave, for 毒娘子.
TEST_F(ChapterFourTest, Stage4TrainingInTheCave) {
    LODESTAR_TRAINING_STAGE();
    start("ch4_c", "ch4_c loaded", {{40013, 3}, {40014, 1}}, Cave);
    ASSERT_TRUE(trainTo(44, 3600));
    ASSERT_TRUE(rest());
    writeStageSave("ch4_d");
}

// 毒娘子 at the gu pool (40014).
TEST_F(ChapterFourTest, Stage5ThePoisonLady) {
    start("ch4_d", "ch4_d loaded", {{40013, 3}, {40014, 1}}, Cave);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(502));
    expectMilestone("40014 毒娘子", {{40014, 3}, {40015, 1}}, Party, 0, Cave);
    writeStageSave("ch4_e");
}

// Level 46, the third step of 回春曲, and the peddler's level-45 blades and coats for the boss.
TEST_F(ChapterFourTest, Stage6PreparingForTheGuMother) {
    LODESTAR_TRAINING_STAGE();
    start("ch4_e", "ch4_e loaded", {{40014, 3}, {40015, 1}}, Cave);
    ASSERT_TRUE(trainTo(46, 3600));
    ASSERT_TRUE(learnTalents(2, {20011}));
    ASSERT_TRUE(travelTo("miaojiang_village"));
    // The chapter's money buys the level-45 blades and the coats of 萧云帆 and 柳含烟; 沈孤鸿 keeps
    // his level-35 coat and everyone the level-35 boots.
    shopping = {{10042, 1}, {10342, 1}, {10142, 1}, {10442, 1}, {10242, 1}, {30003, 6}};
    ASSERT_TRUE(talkTo(104));
    EXPECT_TRUE(shopping.empty()) << "the peddler did not sell everything";
    ASSERT_TRUE(wear(1, {10042, 10342}));
    ASSERT_TRUE(wear(2, {10142, 10442}));
    ASSERT_TRUE(wear(3, {10242}));
    ASSERT_TRUE(travelTo("miaojiang_cave"));
    ASSERT_TRUE(rest());
    expectMilestone("ready for the gu mother", {{40014, 3}, {40015, 1}}, Party, 0, Cave);
    writeStageSave("ch4_f");
}

// 万蛊婆婆 (40015), the truth of the Shen family (40016) and the gu lifted (40017): the chapter's end,
// and on to chapter five's village under 昆仑.
TEST_F(ChapterFourTest, Stage7TheGuMotherAndTheChaptersEnd) {
    start("ch4_f", "ch4_f loaded", {{40014, 3}, {40015, 1}}, Cave);
    ASSERT_TRUE(rest());
    ASSERT_TRUE(enter(503));
    expectMilestone("40017 the chapter's end, on to chapter five", {{40015, 3}, {40016, 3}, {40017, 3}},
                    Party, 0, "data/scenes/kunlun_foot.dat");
    std::printf("chapter four: %d battles, %d won, %.0f s of game time, %.0f s on the clock\n", battlesFought,
                battlesWon, playedSeconds(), realSeconds());
    writeStageSave("ch5_start");
}

}  // namespace
}  // namespace lodestar::test
