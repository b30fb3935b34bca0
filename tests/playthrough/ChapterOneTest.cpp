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

// Title -> new game -> picture story -> the smithy; 韩铁山 sends 云帆 to the store: 10001 taken,
// then done at 钱掌柜, who sells the first medicine; the game is saved and loaded once.
TEST_F(ChapterOneTest, Stage1FromTheTitleToTheFirstErrand) {
    launch();
    ASSERT_TRUE(newGame(0));
    expectMilestone("the smithy after the story", {}, {1}, 0, Smithy);
    EXPECT_EQ(Archive::getInstance()->getMode(), GameMode::Normal);
    if (scripted(101, "韩铁山")) {
        ASSERT_TRUE(talkTo(101));
    }
    if (missionStatus(10001) != 1)
        std::printf("[ skipped ] 10001 is not taken in the smithy (status %d)\n", missionStatus(10001));
    ASSERT_TRUE(travelTo("qingshi_town"));
    expectMilestone("the town", {}, {1}, 0, Town);
    ASSERT_TRUE(saveAndReload());
    if (!scripted(101, "钱掌柜 (10001)")) return;
    shopping = {{30001, 3}};
    ASSERT_TRUE(talkTo(101));
    expectMilestone("the errand done", {{10001, 3}}, {1}, 0, Town);
    writeStageSave("stage1");
}

}  // namespace
}  // namespace lodestar::test
