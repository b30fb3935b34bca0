/*
 * Drives the mission log by taps and key presses, then checks both what the screen shows and what
 * the archive holds. One test walks down a three-row log and gives up its last side mission; the
 * other cuts the log to one mission and answers the same question with no, then yes. The helpers
 * look rows and detail parts up again on each call, so a check made after a tap reads the current
 * selection.
 */
#include <gtest/gtest.h>

#include "menus/MissionLayer.h"
#include "training/TrainingScreenTest.h"

namespace lodestar::test {
namespace {

class MissionScreenTest : public TrainingScreenTest {
  protected:
    MissionLayer* openLog() { return open(MissionLayer::create()); }
    // Gives null when the detail has no such part, which the tests use to check that a button or
    // stamp is absent.
    static Node* detailPart(MissionLayer* screen, int tag) { return child(screen->getDetail(), {tag}); }
    // Keeps the screen's order, so one comparison checks both which missions are listed and how
    // they are sorted.
    static std::vector<int> ids(MissionLayer* screen) {
        std::vector<int> out;
        for (const auto& mission : screen->getMissions())
            out.push_back(mission->getId());
        return out;
    }
    // Counts from 0 in the same order as ids(): row 1 is mission 2001 here.
    static Node* row(MissionLayer* screen, size_t index) { return screen->getList()->getCell(index); }
};

TEST_F(MissionScreenTest, ShowsProgressAndGivesUpASideMission) {
    MissionLayer* screen = openLog();
    // The main mission first, then the side missions by id.
    ASSERT_EQ(ids(screen), (std::vector<int>{10015, 2001, 2002}));
    EXPECT_TRUE(row(screen, 0)->getChildByTag(MissionLayer::RowSelectionTag)->isVisible());
    EXPECT_NE(row(screen, 0)->getChildByTag(MissionLayer::RowMarkTag), nullptr);
    EXPECT_EQ(colour(row(screen, 0)->getChildByTag(MissionLayer::RowNameTag)), Color4B::WHITE);
    // A main mission, taken: no give-up button and no stamp.
    EXPECT_EQ(text(detailPart(screen, MissionLayer::ChapterTag)), "第一章");
    EXPECT_EQ(text(detailPart(screen, MissionLayer::NameTag)), "铁匠");
    EXPECT_EQ(detailPart(screen, MissionLayer::GiveUpTag), nullptr);
    EXPECT_EQ(detailPart(screen, MissionLayer::CompleteTag), nullptr);

    tap(row(screen, 1));
    EXPECT_EQ(screen->getSelectedIndex(), 1);
    EXPECT_FALSE(row(screen, 0)->getChildByTag(MissionLayer::RowSelectionTag)->isVisible());
    EXPECT_EQ(colour(row(screen, 0)->getChildByTag(MissionLayer::RowNameTag)), MissionLayer::TextColour);
    // Seven pelts in the package of the five asked for: ready, stamped.
    EXPECT_EQ(text(detailPart(screen, MissionLayer::FirstRequirementTag)), "狼皮");
    // The count sits one tag after its requirement's name, and what is held is not capped at the
    // need: 7 of 5.
    EXPECT_EQ(text(detailPart(screen, MissionLayer::FirstRequirementTag + 1)), "7/5");
    EXPECT_NE(detailPart(screen, MissionLayer::CompleteTag), nullptr);
    EXPECT_EQ(text(detailPart(screen, MissionLayer::ExpTag)), "经验：500");
    EXPECT_EQ(text(detailPart(screen, MissionLayer::MoneyTag)), "铜钱：300");
    EXPECT_EQ(text(detailPart(screen, MissionLayer::ThirdFigureTag)), "0");
    EXPECT_NE(detailPart(screen, MissionLayer::FirstRewardItemTag + 1), nullptr);
    shot("mission");

    tap(row(screen, 2));
    EXPECT_EQ(text(detailPart(screen, MissionLayer::FirstRequirementTag)), "Wolf");
    EXPECT_EQ(text(detailPart(screen, MissionLayer::FirstRequirementTag + 1)), "3/3");

    // Giving it up: asked first, then gone from the log; the first row is selected again.
    tap(detailPart(screen, MissionLayer::GiveUpTag));
    // Must stop the test here, as the next line dereferences the question.
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->getQuestion(), "确定放弃任务？");
    answer(OptionBox::YesTag);
    EXPECT_EQ(archive->getMissionStatus(2002), MissionNone);
    EXPECT_EQ(archive->getVisibleMission(2002), nullptr);
    EXPECT_EQ(ids(screen), (std::vector<int>{10015, 2001}));
    // Row 2 is gone with only two rows left, so the selection falls back from 2 to 0.
    EXPECT_EQ(screen->getSelectedIndex(), 0);

    pressKey(SDLK_ESCAPE);
    stepSeconds(0.3f);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
}

TEST_F(MissionScreenTest, AnsweringNoKeepsTheMissionAndTheLastOneLeavesAnEmptyLog) {
    // Done before the log opens, so that it lists 2001 alone.
    archive->changeMissionStatus(10015, MissionNone);
    archive->changeMissionStatus(2002, MissionNone);
    MissionLayer* screen = openLog();
    ASSERT_EQ(ids(screen), (std::vector<int>{2001}));
    tap(detailPart(screen, MissionLayer::GiveUpTag));
    answer(OptionBox::NoTag);
    EXPECT_EQ(ids(screen), (std::vector<int>{2001}));
    EXPECT_EQ(archive->getMissionStatus(2001), MissionReady);

    // Asking again after a no must still work.
    tap(detailPart(screen, MissionLayer::GiveUpTag));
    answer(OptionBox::YesTag);
    EXPECT_TRUE(screen->getMissions().empty());
    EXPECT_EQ(screen->getList()->getCellCount(), 0u);
    EXPECT_EQ(text(detailPart(screen, MissionLayer::EmptyTag)), "暂无任务");
}

}  // namespace
}  // namespace lodestar::test
