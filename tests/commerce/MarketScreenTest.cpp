/*
 * Drives the market as a player would, by taps, and checks the purse, the goods and the panels
 * afterwards. A MarketLayer pairs a list panel with a buy panel for the selected offer; choosing a
 * tab or a row changes the offer that the buy panel shows. The plus beside the purse leads
 * elsewhere: for coins to the quick market over the same screen, for diamonds to the recharge
 * screen in its place.
 */
#include <gtest/gtest.h>

#include "commerce/MarketLayer.h"
#include "commerce/MiniMarketLayer.h"
#include "script/MyMessageBox.h"
#include "support/MenuScreenTest.h"

namespace lodestar::test {
namespace {

class MarketScreenTest : public MenuScreenTest {
  protected:
    MarketLayer* openMarket(int page) { return open(MarketLayer::create(page)); }
    MyMessageBox* messageBox() { return onScene<MyMessageBox>(); }
    MiniMarketLayer* quickMarket() { return onScene<MiniMarketLayer>(); }
};

TEST_F(MarketScreenTest, DiamondPurchaseOfTheSelectedOffer) {
    setDiamonds(40);
    MarketLayer* market = openMarket(1);
    // Page 1 lists its offers by descending id; the first is selected.
    std::vector<int> ids;
    for (const auto& offer : market->getListPanel()->getOffers())
        ids.push_back(offer->getId());
    EXPECT_EQ(ids, (std::vector<int>{213, 212, 201}));
    MarketBuyPanel* panel = market->getBuyPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getOffer()->getId(), 213);
    EXPECT_EQ(text(panel->getChildByTag(MarketBuyPanel::PurseTag)), "40");
    // Two at 15 diamonds each.
    tap(child(panel, {MarketBuyPanel::QuantityTag, QuantityChooser::AddTag}));
    EXPECT_EQ(text(panel->getChildByTag(MarketBuyPanel::TotalTag)), "30");
    tap(panel->getChildByTag(MarketBuyPanel::BuyTag));
    EXPECT_EQ(GlobalData::getInstance()->getDiamond(), 10);
    EXPECT_EQ(archive->getItemCount(7002), 2);
    // The buy panel is fetched from the market again, because a purchase may rebuild it and leave
    // the earlier panel pointer stale.
    EXPECT_EQ(text(market->getBuyPanel()->getChildByTag(MarketBuyPanel::PurseTag)), "10");
    // The purchase is announced; a tap dismisses the box.
    MyMessageBox* box = messageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text(box->getChildByTag(MyMessageBox::TextTag)), "您成功购买了2个回气散");
    tap(Vec2(568, 320));
    EXPECT_EQ(messageBox(), nullptr);
    // Another one cannot be paid: the button is grey and does nothing.
    auto* buy = dynamic_cast<Button*>(market->getBuyPanel()->getChildByTag(MarketBuyPanel::BuyTag));
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->isEnabled());
    // 10 diamonds remain against a price of 15, so even a tap that reaches the button must not
    // charge anything.
    tap(buy);
    EXPECT_EQ(GlobalData::getInstance()->getDiamond(), 10);
    screenshot(buildDir() + "/screenshots/market.png");
}

TEST_F(MarketScreenTest, TabsShowTheirPagesAndRowsSelectOffers) {
    MarketLayer* market = openMarket(0);
    tap(market->getChildByTag(MarketLayer::FirstTabTag + 2));
    EXPECT_EQ(market->getPage(), 2);
    MarketListPanel* list = market->getListPanel();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getOffers().size(), 2u);
    EXPECT_EQ(market->getBuyPanel()->getOffer()->getId(), 313);
    // The pet cannot be bought twice, nor more than one at a time.
    EXPECT_FALSE(market->getBuyPanel()->canAdd());
    // Cells are counted from 0, so this is the second of the two rows; the buy panel must follow
    // the tap from 313 to 207 and allow a larger quantity again.
    tap(list->getList()->getCell(1));
    EXPECT_EQ(market->getBuyPanel()->getOffer()->getId(), 207);
    EXPECT_TRUE(market->getBuyPanel()->canAdd());
}

TEST_F(MarketScreenTest, CoinQuickBuyOverTheMarketRefreshesIt) {
    setDiamonds(100);
    MarketLayer* market = openMarket(1);
    tap(market->getListPanel()->getList()->getCell(1));  // 212, paid in coins
    ASSERT_EQ(market->getBuyPanel()->getOffer()->getId(), 212);
    tap(market->getBuyPanel()->getChildByTag(MarketBuyPanel::PursePlusTag));
    stepSeconds(0.3f);
    MiniMarketLayer* quick = quickMarket();
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->getOffer()->getId(), MiniMarketLayer::MoneyOfferId);
    tap(child(quick, {MiniMarketLayer::WindowTag, MiniMarketLayer::BuyTag}));
    // The quick buy gives 5000 coins for 20 diamonds: 100 + 5000 coins and 100 - 20 diamonds.
    EXPECT_EQ(archive->getMoney(), 100 + 5000);
    EXPECT_EQ(GlobalData::getInstance()->getDiamond(), 80);
    // The market underneath was rebuilt with the same offer and the new purse.
    ASSERT_EQ(market->getBuyPanel()->getOffer()->getId(), 212);
    EXPECT_EQ(text(market->getBuyPanel()->getChildByTag(MarketBuyPanel::PurseTag)), "5100");
    tap(child(quick, {MiniMarketLayer::WindowTag, MiniMarketLayer::CloseTag}));
    EXPECT_EQ(quickMarket(), nullptr);
}

TEST_F(MarketScreenTest, DiamondPlusClosesTheMarketForTheRechargeScreen) {
    int recharges = 0;
    // The lambda refers to a local counter, so the factory is cleared at the end of the test; left
    // in place, a later call would write to a variable that no longer exists.
    SceneFactories::get().chargeLayer = [&recharges]() -> Ptr<Layer> {
        ++recharges;
        return Layer::create();
    };
    MarketLayer* market = openMarket(1);  // 213 is paid in diamonds
    tap(market->getBuyPanel()->getChildByTag(MarketBuyPanel::PursePlusTag));
    stepSeconds(0.3f);
    EXPECT_EQ(recharges, 1);
    // The first layer must exist and not be a market: this tells a replaced screen from one that
    // was only closed.
    EXPECT_NE(game->getFirstLayer(), nullptr);
    EXPECT_EQ(game->getFirstLayerAs<MarketLayer>(), nullptr);
    SceneFactories::get().chargeLayer = nullptr;
}

}  // namespace
}  // namespace lodestar::test
