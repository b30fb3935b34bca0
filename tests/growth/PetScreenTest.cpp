/*
 * Drives the pet screen by taps and key presses and checks two things after each step: what the
 * widgets show and what the archive behind them holds. Both tests open the screen on pet 11 and
 * choose a food through the chooser panel. One follows the normal path through feeding, battle
 * places and skills, and the other covers the cases where feeding must do nothing. Expected values
 * come from the pet rules or from the state noted before the tap.
 */
#include <gtest/gtest.h>

#include "GrowthScreenTest.h"
#include "menus/MaterialChoosePanel.h"
#include "menus/MenuWidgets.h"
#include "menus/PetLayer.h"
#include "menus/PetSkillPopupPanel.h"
#include "platform/Json.h"

namespace lodestar::test {
namespace {

class PetScreenTest : public GrowthScreenTest {
  protected:
    PetLayer* openPets() { return open(PetLayer::create()); }
    // The 0.3 s wait lets the chooser panel come up before it is cast. A failed ASSERT here leaves
    // only this helper, not the calling test, so callers check getFood() straight afterwards.
    void chooseFood(PetLayer* screen, int slot) {
        tap(screen->getButton(PetLayer::FoodSlotTag));
        stepSeconds(0.3f);
        auto* chooser = dynamic_cast<MaterialChoosePanel*>(screen->getPanel());
        ASSERT_TRUE(chooser);
        tap(chooser->getSlot(slot));
        tap(chooser->getChildByTag(MaterialChoosePanel::WindowTag)
                ->getChildByTag(MaterialChoosePanel::ConfirmTag));
        step();
    }
};

TEST_F(PetScreenTest, FeedSendToRestAndTurnASkillOff) {
    PetLayer* screen = openPets();
    Pet* fox = archive->getPet(11);
    ASSERT_EQ(screen->getPet(), fox);
    EXPECT_FALSE(screen->getButton(PetLayer::LeftTag)->isEnabled());
    EXPECT_TRUE(screen->getButton(PetLayer::RightTag)->isEnabled());
    EXPECT_FALSE(screen->getButton(PetLayer::FeedTag)->isEnabled());  // no food chosen

    // The same pet fed 150 experience by the rules alone.
    Ptr<JsonDocument> copy = JsonDocument::parse(fox->toJsonString(), "pet");
    // Parsing the fox's own JSON gives a separate pet, so the 150 points can be applied without
    // touching the fox. It must be taken before the feeding, or it would start from the result.
    Ptr<Pet> expected = Pet::parse(copy->root());
    expected->addAttribute(CharacterAttr::Exp, 150);

    chooseFood(screen, 0);
    ASSERT_EQ(screen->getFood(), owned(50101));
    EXPECT_EQ(text(screen->getChildByTag(PetLayer::FoodExpTag)), "EXP +150");
    tap(screen->getButton(PetLayer::FeedTag));
    EXPECT_EQ(fox->getAttribute(CharacterAttr::Level), expected->getAttribute(CharacterAttr::Level));
    EXPECT_EQ(fox->getAttribute(CharacterAttr::Exp), expected->getAttribute(CharacterAttr::Exp));
    EXPECT_EQ(owned(50101)->getAmount(), 0);
    // The last one: the slot is empty and the button grey.
    EXPECT_EQ(screen->getFood(), nullptr);
    EXPECT_FALSE(screen->getButton(PetLayer::FeedTag)->isEnabled());

    // One pet may fight: the second shows a grey join button and the limit.
    tap(screen->getButton(PetLayer::RightTag));
    EXPECT_EQ(screen->getPet(), archive->getPet(12));
    EXPECT_FALSE(screen->getButton(PetLayer::BattleTag)->isEnabled());
    EXPECT_EQ(text(screen->getChildByTag(PetLayer::LimitTag)), "最多参战1只");
    EXPECT_FALSE(screen->getButton(PetLayer::RightTag)->isEnabled());
    // The fox has to rest first: with a limit of one, pet 12's join button stays grey while the
    // fox fights.
    tap(screen->getButton(PetLayer::LeftTag));
    tap(screen->getButton(PetLayer::BattleTag));  // the fox rests
    EXPECT_FALSE(fox->isInWar());
    tap(screen->getButton(PetLayer::RightTag));
    tap(screen->getButton(PetLayer::BattleTag));
    EXPECT_TRUE(archive->getPet(12)->isInWar());

    // A skill's card turns it off for combat.
    tap(screen->getButton(PetLayer::FirstSkillTag));
    stepSeconds(0.3f);
    auto* card = dynamic_cast<PetSkillPopupPanel*>(screen->getPanel());
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->getSkill()->isInUse());
    tap(card->getChildByTag(PetSkillPopupPanel::WindowTag)->getChildByTag(PetSkillPopupPanel::CheckBoxTag));
    EXPECT_FALSE(card->getSkill()->isInUse());
    // Comparing pointers shows that the card edits the pet's own skill and not a copy, so the
    // change outlives the card.
    EXPECT_EQ(archive->getPet(12)->getSkill(card->getSkill()->getRecord()->getId()), card->getSkill());

    // One press for the card and one for the screen under it, each with time to finish closing.
    pressKey(SDLK_ESCAPE);
    stepSeconds(0.5f);
    pressKey(SDLK_ESCAPE);
    stepSeconds(0.5f);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
}

TEST_F(PetScreenTest, AFoodRunOutFeedsNothing) {
    PetLayer* screen = openPets();
    Pet* fox = archive->getPet(11);
    chooseFood(screen, 0);
    ASSERT_EQ(screen->getFood(), owned(50101));
    // The food is used up elsewhere while it stays chosen (the choice survives switching pets).
    ASSERT_TRUE(archive->loseItem(owned(50101), 1));
    tap(screen->getButton(PetLayer::RightTag));
    tap(screen->getButton(PetLayer::LeftTag));
    ASSERT_EQ(screen->getFood(), owned(50101));
    auto* amount = dynamic_cast<Label*>(
        screen->getChildByTag(PetLayer::FoodSlotTag)->getChildByTag(PetLayer::FoodAmountTag));
    ASSERT_TRUE(amount);
    // None left out of the one needed for a feeding.
    EXPECT_EQ(amount->getString(), "0/1");
    EXPECT_EQ(amount->getTextColor(), menu::TextRed);
    // Both are noted because gained experience can turn into a level, leaving either value alone
    // inconclusive.
    int level = fox->getAttribute(CharacterAttr::Level), exp = fox->getAttribute(CharacterAttr::Exp);
    EXPECT_FALSE(screen->getButton(PetLayer::FeedTag)->isEnabled());
    tap(screen->getButton(PetLayer::FeedTag));
    EXPECT_EQ(fox->getAttribute(CharacterAttr::Level), level);
    EXPECT_EQ(fox->getAttribute(CharacterAttr::Exp), exp);
    EXPECT_EQ(owned(50101)->getAmount(), 0);

    // At the level cap a food in hand does not feed either.
    archive->obtainItem(owned(50101)->getRecord(), 1);
    // One food is back in hand, so the level cap is the only reason left for a grey button. The
    // level is set behind the screen's back, hence the rebuild.
    fox->setAttribute(CharacterAttr::Level, fox->calculateMaxLevel());
    screen->rebuild();
    EXPECT_FALSE(screen->getButton(PetLayer::FeedTag)->isEnabled());
    tap(screen->getButton(PetLayer::FeedTag));
    EXPECT_EQ(owned(50101)->getAmount(), 1);
}

}  // namespace
}  // namespace lodestar::test
