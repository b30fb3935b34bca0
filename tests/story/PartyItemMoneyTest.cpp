/*
 * Runs single story steps on a loaded game and checks what they do to the party, the package, the
 * purse and the shop. Each test enters a scene, hangs a step under a ReportCounter through run,
 * and reads the state from the Archive. The counter shows when the story may go on: steps that
 * open a box or a shop leave it at 0 until the player closes it, while silent steps report at
 * once. The order of step, tap and check therefore matters.
 */
#include <gtest/gtest.h>

#include "commerce/ShopLayer.h"
#include "map/TMXMap.h"
#include "script/ItemEntities.h"
#include "script/MyMessageBox.h"
#include "state/Archive.h"
#include "state/Character.h"
#include "story/StoryFixture.h"

namespace lodestar::test {
namespace {

using Party = std::vector<int>;

// Keeps the party's own order, so comparisons with it check the order of joining too.
Party partyIds() {
    Party ids;
    for (const Ptr<Character>& member : Archive::getInstance()->getParty())
        ids.push_back(member->getId());
    return ids;
}

// The party as the saved game of slot 0 holds it, once saved and loaded back.
Party savedPartyIds() {
    // ASSERT macros cannot be used in a function that returns a value, so a failed save or load is
    // recorded and the comparison still runs.
    EXPECT_TRUE(Archive::getInstance()->save(0));
    EXPECT_TRUE(Archive::load(0));
    return partyIds();
}

class PartyTest : public StoryTest {};

TEST_F(PartyTest, JoinLeaveAndRestChangeTheMapAndTheSavedGame) {
    ASSERT_TRUE(enter("1"));
    // Heroes 2 and 3 are in the saved game as well but away, so only hero 1 has a figure.
    ASSERT_EQ(layer()->getMap()->getCharacterCount(), 1u);
    ReportCounter parent;
    run(R"({"type": "CharacterJoin", "characterId": 2, "level": 35})", parent);
    EXPECT_EQ(parent.reports, 1);
    EXPECT_EQ(partyIds(), (Party{1, 2}));
    Character* joined = Archive::getInstance()->getPartyMember(2);
    ASSERT_TRUE(joined);
    // The save holds hero 2 at level 30 and the step asks for 35. HP and MP must end at their
    // maxima, while AP stays at the 0 it was saved with.
    EXPECT_EQ(joined->getAttribute(CharacterAttr::Level), 35);
    EXPECT_EQ(joined->getAttribute(CharacterAttr::HP), joined->getAttribute(CharacterAttr::MaxHP));
    EXPECT_EQ(joined->getAttribute(CharacterAttr::MP), joined->getAttribute(CharacterAttr::MaxMP));
    EXPECT_EQ(joined->getAttribute(CharacterAttr::AP), 0);
    EXPECT_EQ(layer()->getMap()->getCharacterCount(), 2u);

    // A hero already in the party joins no second time; the story goes on all the same.
    ReportCounter again;
    run(R"({"type": "CharacterJoin", "characterId": 2, "level": 50})", again);
    EXPECT_EQ(again.reports, 1);
    EXPECT_EQ(partyIds(), (Party{1, 2}));
    // The 50 of the second step is dropped; the level is still the one from the first join.
    EXPECT_EQ(Archive::getInstance()->getPartyMember(2)->getAttribute(CharacterAttr::Level), 35);
    EXPECT_EQ(layer()->getMap()->getCharacterCount(), 2u);
    // So does a hero the data does not have.
    ReportCounter unknown;
    run(R"({"type": "CharacterJoin", "characterId": 77})", unknown);
    EXPECT_EQ(unknown.reports, 1);
    EXPECT_EQ(savedPartyIds(), (Party{1, 2}));

    // Leaving: out of the party and the save; the figure stays until the next map.
    ReportCounter leave;
    run(R"({"type": "CharacterLeave", "characterId": 2})", leave);
    EXPECT_EQ(leave.reports, 1);
    EXPECT_EQ(partyIds(), (Party{1}));
    EXPECT_EQ(layer()->getMap()->getCharacterCount(), 2u);
    EXPECT_EQ(savedPartyIds(), (Party{1}));
}

// The level in the step acts as a lower bound. Hero 3 is saved at level 30, so a join with 10
// leaves him at 30 and a later join with 40 raises him to 40.
TEST_F(PartyTest, JoinKeepsAHigherLevelAndRaisesALowerOne) {
    ASSERT_TRUE(enter("1"));
    ReportCounter parent;
    run(R"({"type": "CharacterJoin", "characterId": 3, "level": 10})", parent);
    Character* hero = Archive::getInstance()->getPartyMember(3);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->getAttribute(CharacterAttr::Level), 30);
    // He has to leave first, because a join for a hero already in the party leaves his level
    // alone.
    Archive::getInstance()->characterLeave(3);
    run(R"({"type": "CharacterJoin", "characterId": 3, "level": 40})", parent);
    EXPECT_EQ(Archive::getInstance()->getPartyMember(3)->getAttribute(CharacterAttr::Level), 40);
    // One counter serves both joins, hence two reports.
    EXPECT_EQ(parent.reports, 2);
}

TEST_F(PartyTest, RehabilitateFillsTheListedPoolsOfEveryMember) {
    ASSERT_TRUE(enter("12"));
    for (const Ptr<Character>& member : Archive::getInstance()->getParty()) {
        // Three different low values make a pool that was not filled recognizable: MP must still
        // be 2 afterwards, because the step does not list it.
        member->setAttribute(CharacterAttr::HP, 1);
        member->setAttribute(CharacterAttr::MP, 2);
        member->setAttribute(CharacterAttr::AP, 3);
    }
    ReportCounter parent;
    // Speed stands in the list beside the two pools to show that the step still completes with it.
    run(R"({"type": "CharacterRehabilitate", "attributes": ["HP", "AP", "Speed"]})", parent);
    EXPECT_EQ(parent.reports, 1);
    for (const Ptr<Character>& member : Archive::getInstance()->getParty()) {
        EXPECT_EQ(member->getAttribute(CharacterAttr::HP), member->getAttribute(CharacterAttr::MaxHP));
        EXPECT_EQ(member->getAttribute(CharacterAttr::MP), 2);
        EXPECT_EQ(member->getAttribute(CharacterAttr::AP), member->getAttribute(CharacterAttr::MaxAP));
    }
    // The refill has to reach the saved game, not just the members in memory.
    EXPECT_TRUE(Archive::getInstance()->save(0));
    ASSERT_TRUE(Archive::load(0));
    Character* first = Archive::getInstance()->getParty()[0].get();
    EXPECT_EQ(first->getAttribute(CharacterAttr::HP), first->getAttribute(CharacterAttr::MaxHP));
}

// Shared helpers for steps that tell their result in a message box.
class ItemMoneyTest : public StoryTest {
  protected:
    MyMessageBox* box() {
        // Asks findAll first, so a missing box comes back as null and tests can check for its
        // absence.
        return findAll(byType<MyMessageBox>()).empty() ? nullptr
                                                       : find(byType<MyMessageBox>()).as<MyMessageBox>();
    }
    int count(int id) { return Archive::getInstance()->getItemCount(id); }
    void dismiss() {
        tap(Vec2(100, 100));
        // The extra frame lets the box go before the test looks again.
        step();
    }
};

TEST_F(ItemMoneyTest, GetItemFillsThePackageBeforeTheBoxIsDismissed) {
    ASSERT_TRUE(enter("1", R"("package": [{"id": 20001, "amount": 1}])"));
    ReportCounter parent;
    run(R"({"type": "GetItem", "items": [{"id": 20001, "amount": 2}, {"id": 20003, "amount": 1}]})", parent);
    step();
    ASSERT_TRUE(box());
    // One from the save and two from the step make 3, already counted while the box is still open.
    EXPECT_EQ(count(20001), 3);
    EXPECT_EQ(count(20003), 1);
    // One such label for each of the two items received.
    EXPECT_EQ(findAll(byText("获得")).size(), 2u);
    find(byText("金创药"));
    find(byText("x2"));
    EXPECT_EQ(parent.reports, 0);
    dismiss();
    EXPECT_FALSE(box());
    EXPECT_EQ(parent.reports, 1);
}

TEST_F(ItemMoneyTest, LoseItemShowsAndTakesOnlyWhatThePackageGaveUp) {
    ASSERT_TRUE(enter("1", R"("package": [{"id": 20001, "amount": 2}, {"id": 20003, "amount": 4}])"));
    ReportCounter parent;
    // Five wanted of two owned, one of none, one of four.
    run(R"({"type": "LoseItem", "items": [{"id": 20001, "amount": 5}, {"id": 20002, "amount": 1},
                                            {"id": 20003, "amount": 1}]})",
        parent);
    step();
    ASSERT_TRUE(box());
    // The step takes the smaller of wanted and owned: 5 wanted of 2 leaves 0, and 1 wanted of 4
    // leaves 3.
    EXPECT_EQ(count(20001), 0);
    EXPECT_EQ(count(20003), 3);
    // Three items were asked for but only two gave something up, so there are two labels. The
    // amounts shown are those taken, x2 and x1, not the 5 that was wanted.
    EXPECT_EQ(findAll(byText("失去")).size(), 2u);
    find(byText("x2"));
    find(byText("x1"));
    EXPECT_TRUE(findAll(byText("回气丹")).empty());
    EXPECT_TRUE(findAll(byText("x5")).empty());
    dismiss();
    EXPECT_EQ(parent.reports, 1);

    // Nothing owned of what is asked: no box, and the story goes on.
    ReportCounter nothing;
    run(R"({"type": "LoseItem", "items": [{"id": 20002, "amount": 1}]})", nothing);
    step();
    EXPECT_FALSE(box());
    EXPECT_EQ(nothing.reports, 1);
}

TEST_F(ItemMoneyTest, NoItemReportsTheEmptyChestWhateverItsCondition) {
    ASSERT_TRUE(enter("1"));
    ReportCounter parent;
    // The save sets no status for mission 9100, so the condition is not met, yet the box must
    // still appear.
    run(R"({"type": "NoItem", "greaterCondition": ["9100:3"]})", parent);
    step();
    find(byText("宝箱里什么都没有"));
    dismiss();
    EXPECT_EQ(parent.reports, 1);
}

// The cases sit around the limit: 99 for a price of 100 is refused and stays 99, exactly 100 is
// enough and leaves 0, and 150 less 30 leaves 120.
TEST_F(ItemMoneyTest, PayMoneyTakesThePriceOnlyWhenThePurseCoversIt) {
    struct Case {
        int money, price;
        const char* text;
        int after;
        bool childRuns;
    } cases[] = {{99, 100, "金币不够", 99, false},
                 {100, 100, "失去金币100", 0, true},
                 {150, 30, "失去金币30", 120, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case enters anew, so the purse starts from its own amount and not from what the
        // previous case left.
        ASSERT_TRUE(enter("1", R"("money": )" + std::to_string(c.money)));
        ReportCounter parent;
        run(R"({"type": "PayMoney", "money": )" + std::to_string(c.price) +
                R"(, "missions": [{"id": 9200}], "child": {"type": "Message", "content": "小二：客官楼上请。", "width": 400, "height": 60}})",
            parent);
        step();
        find(byText(c.text));
        // The text already announces the loss, but the money goes only when the box is dismissed.
        EXPECT_EQ(Archive::getInstance()->getMoney(), c.money);
        dismiss();
        EXPECT_EQ(Archive::getInstance()->getMoney(), c.after);
        EXPECT_EQ(!findAll(byText("小二：客官楼上请。")).empty(), c.childRuns);
        // After a payment the child's message holds the report back until a second tap. After a
        // refusal no child runs, and the first tap has already reported.
        if (c.childRuns) {
            EXPECT_EQ(parent.reports, 0);
            dismiss();
        }
        EXPECT_EQ(parent.reports, 1);
        // Paid or refused, the step leaves its listed mission at 0.
        EXPECT_EQ(Archive::getInstance()->getMissionStatus(9200), 0);
    }
}

TEST_F(ItemMoneyTest, TheInnAsksBeforeTheChildRuns) {
    ASSERT_TRUE(enter("1"));
    // Declining comes first, while the mission is still at 0; after an acceptance its 3 would hide
    // whether a refusal sets anything.
    for (bool yes : {false, true}) {
        ReportCounter parent;
        run(R"({"type": "OptionResponse", "missions": [{"id": 9300}],
                "child": {"type": "CharacterRehabilitate", "attributes": ["HP"]}})",
            parent);
        step();
        find(byText("确定住宿吗？"));
        // Lowered only once the question is on screen, so full HP afterwards can come only from
        // the child that the answer started.
        Archive::getInstance()->getParty()[0]->setAttribute(CharacterAttr::HP, 1);
        tap(find(byFrame(yes ? "system_word_true.png" : "system_word_false.png")));
        step();
        Character* hero = Archive::getInstance()->getParty()[0].get();
        EXPECT_EQ(hero->getAttribute(CharacterAttr::HP) == hero->getAttribute(CharacterAttr::MaxHP), yes);
        EXPECT_EQ(Archive::getInstance()->getMissionStatus(9300), yes ? 3 : 0);
        EXPECT_EQ(parent.reports, 1);
    }
}

TEST_F(ItemMoneyTest, TheShopOpensWithTheKnownWaresAndTheStoryGoesOnWhenItCloses) {
    ASSERT_TRUE(enter("1", R"("money": 500)"));
    ReportCounter parent;
    Ptr<ExecutableEntity> step =
        run(R"({"type": "Business", "items": [{"id": 20002}, {"id": 99999}, {"id": 20001}]})", parent);
    auto* business = dynamic_cast<BusinessResponseEntity*>(step.get());
    ASSERT_TRUE(business);
    // Id 99999 is dropped from the three wares listed, and the other two keep the order of the
    // step.
    ASSERT_EQ(business->getWares().size(), 2u);
    EXPECT_EQ(business->getWares()[0]->getId(), 20002);
    EXPECT_EQ(business->getWares()[1]->getId(), 20001);
    ASSERT_TRUE(stepUntil([this] { return game()->getFirstLayerAs<ShopLayer>() != nullptr; }, 60));
    // Qualified because the local variable step hides the method of that name.
    ScreenTest::step(60);  // the shop has dropped in
    // The story waits for as long as the shop is open.
    EXPECT_EQ(parent.reports, 0);
    tap(find(byTag(CommonLayer::CloseTag)));
    EXPECT_TRUE(stepUntil([&parent] { return parent.reports == 1; }, 120));
    EXPECT_TRUE(findAll(byType<ShopLayer>()).empty());
}

}  // namespace
}  // namespace lodestar::test
