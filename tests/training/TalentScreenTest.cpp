/*
 * Drives the talent screen by touch and key: opening a talent's card from the tree, learning from
 * it, and resetting all talents for diamonds. Each test sets the hero's points or the diamonds
 * first, then opens the screen, and checks both what the labels show and what the hero, account
 * and saved game hold. Cards belong to the tree panel, which has no pop-up once a touch outside
 * has closed the card.
 */
#include <gtest/gtest.h>

#include "core/Config.h"
#include "core/GlobalData.h"
#include "core/SceneLayers.h"
#include "menus/TalentLayer.h"
#include "platform/KeyValueStore.h"
#include "training/TrainingScreenTest.h"

namespace lodestar::test {
namespace {

class TalentScreenTest : public TrainingScreenTest {
  protected:
    TalentLayer* openTalents() { return open(TalentLayer::create()); }
    // Opens a card by tapping its node, so a card already open must be closed first. The result is
    // the tree's current pop-up, null if none came up.
    TalentPopupPanel* openCard(TalentLayer* screen, int talentId) {
        TalentTreePanel* tree = screen->getTreePanel();
        tap(tree->getNode(talentId));
        return tree->getPopup();
    }
    // Passes a null card on as a null part, which text() turns into "<no label>", so a missing
    // card fails a check instead of crashing.
    static Node* part(TalentPopupPanel* card, int tag) { return card ? card->getChildByTag(tag) : nullptr; }
    int recharges = 0;
    void TearDown() override {
        // The factory set by countRecharges() holds this fixture's pointer and would outlive it,
        // so it is cleared before the fixture goes.
        SceneFactories::get().chargeLayer = nullptr;
        TrainingScreenTest::TearDown();
    }
    // Puts an empty layer in place of the recharge screen and counts each request for it. Call it
    // before the tap that may open that screen.
    void countRecharges() {
        SceneFactories::get().chargeLayer = [this]() -> Ptr<Layer> {
            ++recharges;
            return Layer::create();
        };
    }
};

TEST_F(TalentScreenTest, LearnsWithPointsUntilTheyRunOut) {
    TalentLayer* screen = openTalents();
    TalentTreePanel* tree = screen->getTreePanel();
    ASSERT_NE(tree, nullptr);
    // The fixture's hero 1 has five talents of the tree; the others are left out.
    EXPECT_EQ(tree->getNodes().size(), 5u);
    EXPECT_EQ(text(tree->getChildByTag(TalentTreePanel::PointsTag)), "3");
    EXPECT_TRUE(grey(tree->getNode(10001)));

    TalentPopupPanel* card = openCard(screen, 10001);
    ASSERT_NE(card, nullptr);
    // Not learnt: level 1's text, greyed, and "1级" after the name.
    EXPECT_EQ(text(part(card, TalentPopupPanel::NameTag)), "刀意1级");
    EXPECT_EQ(text(part(card, TalentPopupPanel::KindTag)), "被动");
    EXPECT_EQ(colour(part(card, TalentPopupPanel::DescriptionTag)), TalentPopupPanel::DimColour);
    EXPECT_EQ(text(part(card, TalentPopupPanel::CostTag)), "消耗1个天赋点");
    // This talent has no parents: the label is there but empty, as a missing one would read "<no
    // label>".
    EXPECT_EQ(text(part(card, TalentPopupPanel::ParentsTag)), "");
    tap(part(card, TalentPopupPanel::LearnTag));

    Character* su = hero(1);
    EXPECT_EQ(su->getTalentLevel(10001), 1);
    EXPECT_EQ(su->getAttribute(CharacterAttr::TalentPoint), 2);
    // The card shows the new state: the next level and what it costs.
    EXPECT_EQ(text(part(card, TalentPopupPanel::NextTag)), "刀意2级");
    EXPECT_EQ(colour(part(card, TalentPopupPanel::DescriptionTag)), TalentPopupPanel::LitColour);
    EXPECT_EQ(text(part(card, TalentPopupPanel::CostTag)), "消耗2个天赋点");
    // The tree follows.
    EXPECT_EQ(text(tree->getChildByTag(TalentTreePanel::PointsTag)), "2");
    EXPECT_FALSE(grey(tree->getNode(10001)));
    // Level 1 of 2, so the card can still offer the next level.
    EXPECT_EQ(
        text(child(tree->getNode(10001), {TalentTreePanel::LevelTagTag, TalentTreePanel::LevelTextTag})),
        "1/2");
    // A touch outside the card closes it.
    pressAndLift(tree->getChildByTag(TalentTreePanel::PointsMarkTag));
    EXPECT_EQ(tree->getPopup(), nullptr);

    // 10011 needs 10001 at 1 and costs 2: learnt, and the points are gone.
    card = openCard(screen, 10011);
    tap(part(card, TalentPopupPanel::LearnTag));
    EXPECT_EQ(su->getTalentLevel(10011), 1);
    EXPECT_EQ(su->getAttribute(CharacterAttr::TalentPoint), 0);
    // Its only level: at the top, with no conditions and a grey button.
    EXPECT_EQ(text(part(card, TalentPopupPanel::NextTag)), "已满级");
    EXPECT_EQ(part(card, TalentPopupPanel::CostTag), nullptr);
    // The answers seen in these tests: 1 at the top level, 2 for too few points, 3 when no parent
    // is at the level needed.
    EXPECT_EQ(card->getAnswer(), 1);
    EXPECT_FALSE(static_cast<Button*>(part(card, TalentPopupPanel::LearnTag))->isEnabled());
    shot("talent");
    pressAndLift(tree->getChildByTag(TalentTreePanel::PointsMarkTag));

    // "back" closes the screen.
    pressKey(SDLK_ESCAPE);
    stepSeconds(0.3f);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
}

TEST_F(TalentScreenTest, WithoutPointsTheCardShowsTheCostInRedAndLearnsNothing) {
    // Set before the screen opens, so that the card is built for a hero without points.
    hero(1)->setAttribute(CharacterAttr::TalentPoint, 0);
    TalentLayer* screen = openTalents();
    // 10012: two parents (10001 at 2 or 10002 at 1), neither met; too few points wins over that.
    TalentPopupPanel* card = openCard(screen, 10012);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getAnswer(), 2);
    EXPECT_EQ(colour(part(card, TalentPopupPanel::CostTag)), TalentPopupPanel::UnmetColour);
    // The two parents are alternatives, joined by 或 ("or"): either one at its level is enough.
    EXPECT_EQ(text(part(card, TalentPopupPanel::ParentsTag)), "刀意2级或铁骨1级");
    // Only the condition behind the answer turns red; the unmet parents stay in their usual colour
    // while the points are short.
    EXPECT_NE(colour(part(card, TalentPopupPanel::ParentsTag)), TalentPopupPanel::UnmetColour);
    auto* learn = dynamic_cast<Button*>(part(card, TalentPopupPanel::LearnTag));
    ASSERT_NE(learn, nullptr);
    EXPECT_FALSE(learn->isEnabled());
    // tap() would fail on a disabled button, so the finger is sent to its place directly. The
    // touch lands on the card, which stays open.
    pressAndLift(learn);
    EXPECT_EQ(hero(1)->getTalentLevel(10012), 0);
    EXPECT_EQ(hero(1)->getAttribute(CharacterAttr::TalentPoint), 0);
    EXPECT_EQ(screen->getTreePanel()->getPopup(), card);

    // With points but no parent met: the parents in red.
    pressAndLift(screen->getTreePanel()->getChildByTag(TalentTreePanel::PointsMarkTag));
    // Enough points to take the cost out of the way, so the answer moves on from 2 to the parents.
    hero(1)->setAttribute(CharacterAttr::TalentPoint, 5);
    card = openCard(screen, 10012);
    EXPECT_EQ(card->getAnswer(), 3);
    EXPECT_EQ(colour(part(card, TalentPopupPanel::ParentsTag)), TalentPopupPanel::UnmetColour);
}

TEST_F(TalentScreenTest, ResetTakesFiftyDiamondsAndStoresTheGame) {
    setDiamonds(50);
    Character* su = hero(1);
    // Learnt directly on the hero, before the screen opens, to give the reset something to undo: 1
    // of the 3 points is spent.
    ASSERT_TRUE(su->learnTalent(*su->getCharacterModel()->getTalent(10001)));
    TalentLayer* screen = openTalents();
    tap(screen->getChildByTag(TalentLayer::ResetTag));
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->getQuestion(), "是否重置天赋？（消耗50宝石）");
    answer(OptionBox::YesTag);
    EXPECT_EQ(GlobalData::getInstance()->getDiamond(), 0);
    EXPECT_EQ(su->getTalentLevel(10001), 0);
    EXPECT_EQ(su->getAttribute(CharacterAttr::TalentPoint), 27);  // level 10: 10 × 3 − 3
    EXPECT_TRUE(grey(screen->getTreePanel()->getNode(10001)));
    EXPECT_EQ(text(screen->getTreePanel()->getChildByTag(TalentTreePanel::PointsTag)), "27");
    // Both the account and the saved game were stored at once.
    ASSERT_TRUE(Archive::load(archive->getSlot()));
    // Fetched again from the loaded archive, because su was taken from the one before the load.
    EXPECT_EQ(Archive::getInstance()->getPartyMember(1)->getAttribute(CharacterAttr::TalentPoint), 27);
    // A second account object read from the key-value store, so the check sees what was stored and
    // not the live singleton.
    Ptr<GlobalData> stored = make<GlobalData>();
    ASSERT_TRUE(stored->init(&KeyValueStore::getInstance()));
    EXPECT_EQ(stored->getDiamond(), 0);
}

TEST_F(TalentScreenTest, ResetWithFortyNineDiamondsOpensTheRechargeScreenInstead) {
    countRecharges();
    setDiamonds(49);
    Character* su = hero(1);
    ASSERT_TRUE(su->learnTalent(*su->getCharacterModel()->getTalent(10001)));
    TalentLayer* screen = openTalents();
    tap(screen->getChildByTag(TalentLayer::ResetTag));
    // The question comes up with 49 diamonds too; it is after Yes that the recharge screen takes
    // the talent screen's place.
    answer(OptionBox::YesTag);
    stepSeconds(0.3f);
    // Nothing was taken or given back: the talent, the 2 points left of 3 and the 49 diamonds are
    // as before.
    EXPECT_EQ(su->getTalentLevel(10001), 1);
    EXPECT_EQ(su->getAttribute(CharacterAttr::TalentPoint), 2);
    EXPECT_EQ(GlobalData::getInstance()->getDiamond(), 49);
    EXPECT_EQ(recharges, 1);
    EXPECT_EQ(game->getFirstLayerAs<TalentLayer>(), nullptr);
}

}  // namespace
}  // namespace lodestar::test
