#include <gtest/gtest.h>

#include "GrowthScreenTest.h"
#include "commerce/MiniMarketLayer.h"
#include "menus/EquipmentPopupPanel.h"
#include "menus/ForgeLayer.h"
#include "menus/MaterialChoosePanel.h"
#include "menus/MenuWidgets.h"
#include "script/Scrollbar.h"
#include "state/ForgeRules.h"

namespace lodestar::test {
namespace {

class ForgeScreenTest : public GrowthScreenTest {
  protected:
    ForgeLayer* openForge() { return open(ForgeLayer::create()); }
    // Taps the package cell of `item` (a piece by identity, a stone by id).
    void tapCell(ForgeLayer* forge, const UserItem* item) {
        Node* cell = forge->getPackagePanel()->cellOf(item);
        ASSERT_TRUE(cell) << "not listed";
        tap(cell);
        stepSeconds(0.3f);
    }
    // Picks a piece through its card's select button.
    void choosePiece(ForgeLayer* forge, UserEquipment* piece) {
        tapCell(forge, piece);
        auto* card = dynamic_cast<EquipmentPopupPanel*>(forge->getPanel());
        ASSERT_TRUE(card);
        EXPECT_EQ(card->getPiece(), piece);
        tap(card->getButton(0));
        step();
        EXPECT_EQ(forge->getPanel(), nullptr);
    }
    void chooseStone(ForgeLayer* forge, int slot) {
        tap(forge->getDetailPanel()->getChildByTag(ForgeDetailPanel::StoneSlotTag));
        stepSeconds(0.3f);
        auto* chooser = dynamic_cast<MaterialChoosePanel*>(forge->getPanel());
        ASSERT_TRUE(chooser);
        tap(chooser->getSlot(slot));
        tap(chooser->getChildByTag(MaterialChoosePanel::WindowTag)
                ->getChildByTag(MaterialChoosePanel::ConfirmTag));
        step();
    }
};

TEST_F(ForgeScreenTest, StrengthenBreakAndFuse) {
    setMoney(1000);
    ForgeLayer* forge = openForge();
    // Every piece of the package and the two charms the first hero wears.
    EXPECT_EQ(forge->getPackagePanel()->getItems().size(), 6u);
    EXPECT_TRUE(forge->getDetailPanel()->getChildByTag(ForgeDetailPanel::EmptyTag));

    UserEquipment* blade = piece(2004);  // price 1000: 200 coins at 0 stars
    choosePiece(forge, blade);
    EXPECT_EQ(forge->getPiece(), blade);
    EXPECT_FALSE(forge->getDetailPanel()->getStrengthenButton()->isEnabled());  // no stone yet
    chooseStone(forge, 0);
    ASSERT_EQ(forge->getStone(), owned(50001));
    EXPECT_EQ(text(forge->getDetailPanel()->getChildByTag(ForgeDetailPanel::ChanceTag)), "成功概率：100%");
    EXPECT_EQ(text(forge->getDetailPanel()->getChildByTag(ForgeDetailPanel::CostTag)), "花费：200");

    tap(forge->getDetailPanel()->getStrengthenButton());
    EXPECT_TRUE(forge->isPlaying());
    ASSERT_TRUE(waitUntil([&] { return !forge->isPlaying(); }, 2));
    EXPECT_EQ(blade->getStar(), 1);
    EXPECT_EQ(archive->getMoney(), 800);
    EXPECT_EQ(owned(50001)->getAmount(), 1);
    // Saved at once, and the piece and stone are still chosen on the rebuilt screen.
    SlotContents saved = Archive::readSlot(0);
    EXPECT_EQ(saved.state, SlotContents::State::Valid);
    EXPECT_EQ(forge->getPiece(), blade);
    EXPECT_EQ(forge->getDetailPanel()->getShownStars(), 1);
    EXPECT_EQ(forge->getStone(), owned(50001));

    // The old sword of level 100 breaks into two top-grade stones.
    UserEquipment* sword = piece(2007);
    choosePiece(forge, sword);
    tap(forge->getDetailPanel()->getDecomposeButton());
    EXPECT_EQ(piece(2007), nullptr);
    EXPECT_EQ(archive->getItemCount(50005), 2);
    EXPECT_EQ(forge->getPiece(), nullptr);
    EXPECT_EQ(forge->getPackagePanel()->getItems().size(), 5u);

    // Fusion lists the stones owned; three grade-2 stones and 50 coins make one of grade 3.
    tap(forge->getChildByTag(ForgeLayer::FusionTabTag));
    ASSERT_EQ(forge->getMode(), ForgeLayer::Mode::Fusion);
    std::vector<int> ids;
    for (const auto& item : forge->getPackagePanel()->getItems())
        ids.push_back(item->getId());
    EXPECT_EQ(ids, (std::vector<int>{50001, 50002, 50005}));
    tapCell(forge, owned(50002));
    ForgeMaterialSynthesisPanel* fusion = forge->getSynthesisPanel();
    ASSERT_TRUE(fusion);
    EXPECT_EQ(text(fusion->getChildByTag(ForgeMaterialSynthesisPanel::CountTag)), "3/3");
    EXPECT_EQ(text(fusion->getChildByTag(ForgeMaterialSynthesisPanel::CostTag)), "花费：50");
    tap(fusion->getFuseButton());
    EXPECT_EQ(archive->getItemCount(50003), 1);
    EXPECT_EQ(archive->getItemCount(50002), 0);
    EXPECT_EQ(archive->getMoney(), 750);

    pressKey(SDLK_ESCAPE);
    stepSeconds(0.5f);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
}

TEST_F(ForgeScreenTest, ShortOfCoinsOrStonesNothingHappens) {
    ForgeLayer* forge = openForge();  // 100 coins
    UserEquipment* blade = piece(2004);
    choosePiece(forge, blade);
    chooseStone(forge, 0);
    Button* strengthen = forge->getDetailPanel()->getStrengthenButton();
    EXPECT_FALSE(strengthen->isEnabled());
    tap(strengthen);
    step(10);
    EXPECT_FALSE(forge->isPlaying());
    EXPECT_EQ(blade->getStar(), 0);
    EXPECT_EQ(owned(50001)->getAmount(), 2);
    EXPECT_EQ(archive->getMoney(), 100);

    // A worn charm cannot be broken.
    choosePiece(forge, archive->getPartyMember(1)->getEquipment(3));
    EXPECT_FALSE(forge->getDetailPanel()->getDecomposeButton()->isEnabled());

    // Two grade-1 stones where three are needed: "2/3" in red and a grey button.
    tap(forge->getChildByTag(ForgeLayer::FusionTabTag));
    tapCell(forge, owned(50001));
    ForgeMaterialSynthesisPanel* fusion = forge->getSynthesisPanel();
    auto* count = dynamic_cast<Label*>(fusion->getChildByTag(ForgeMaterialSynthesisPanel::CountTag));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->getString(), "2/3");
    EXPECT_EQ(count->getTextColor(), menu::TextRed);
    tap(fusion->getFuseButton());
    EXPECT_EQ(archive->getItemCount(50001), 2);
    EXPECT_EQ(archive->getItemCount(50002), 3);
    EXPECT_EQ(archive->getMoney(), 100);

    // Choosing a stone that is not owned opens its quick-buy instead.
    tap(forge->getChildByTag(ForgeLayer::StrengthenTabTag));
    ASSERT_TRUE(archive->loseItem(owned(50001), 2));
    choosePiece(forge, blade);
    chooseStone(forge, 0);
    EXPECT_EQ(forge->getStone(), nullptr);
    auto markets = findAll(byType<MiniMarketLayer>());
    ASSERT_EQ(markets.size(), 1u);
    EXPECT_EQ(static_cast<MiniMarketLayer*>(markets[0])->getOffer()->getId(),
              MiniMarketLayer::FirstMaterialOfferId);
}

}  // namespace
}  // namespace lodestar::test

namespace lodestar::test {
namespace {

TEST_F(ForgeScreenTest, APackageTallerThanItsViewGetsAScrollBar) {
    ForgeLayer* forge = openForge();
    EXPECT_EQ(forge->getPackagePanel()->getChildByTag(ForgePackagePanel::ScrollBarTag), nullptr);
    for (int i = 0; i < 10; ++i)
        archive->obtainItem(Config::getInstance()->getItem(2004).get(), 1);
    forge->rebuildPackage();
    ASSERT_EQ(forge->getPackagePanel()->getItems().size(), 16u);
    auto* bar =
        dynamic_cast<Scrollbar*>(forge->getPackagePanel()->getChildByTag(ForgePackagePanel::ScrollBarTag));
    ASSERT_TRUE(bar);
    // The view shows the top: the handle is up; scrolled to the bottom, it goes down.
    float top = bar->getChildByTag(Scrollbar::HandleTag)->getPositionY();
    EXPECT_GT(top, 0);
    ScrollGrid* grid = forge->getPackagePanel()->getGrid();
    grid->setContentOffset(Vec2::ZERO);
    EXPECT_LT(bar->getChildByTag(Scrollbar::HandleTag)->getPositionY(), top);
}

}  // namespace
}  // namespace lodestar::test
