// Chapter one's main line played on the shipped game, from the title to chapter two's first
// scene, in stages that each start from the saved game the one before ended with (saves/).
// Where a scene does not hold the step the line needs yet, the stage says what it skipped and
// stops following the line there.

#include <cstdio>

#include "playthrough/PlayFixture.h"
#include "state/Archive.h"

namespace lodestar::test {
namespace {

constexpr const char* Smithy = "data/scenes/qingshi_smithy.dat";
constexpr const char* Town = "data/scenes/qingshi_town.dat";
constexpr const char* BackHill = "data/scenes/qingshi_backhill.dat";

class ChapterOneTest : public PlayThroughTest {
  protected:
    // Whether the current scene has the trigger the line needs next; prints what is skipped when
    // it has not.
    bool scripted(int trigger, const std::string& step) {
        if (layer() && layer()->getSceneEntity()->getTrigger(trigger)) return true;
        std::printf("[ skipped ] %s: %s has no trigger %d yet; the rest of this stage is not played\n",
                    step.c_str(), mapName().c_str(), trigger);
        return false;
    }
};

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

}  // namespace
}  // namespace lodestar::test
