/*
 * Taps through the shop: wares are bought from a list through a quantity panel, and owned things
 * are sold from the package beside it through an information popup and then a quantity panel.
 * Whichever of these is open is reached through shop->getPanel(), which is null when none is, so
 * the helpers look their buttons up again on every call. The tests compare the coins and items in
 * the archive with the labels on screen; the labels follow the archive a frame later. A panel
 * needs about 0.3 seconds to drop in before it is tapped.
 */
#include <gtest/gtest.h>

#include "commerce/ShopItemPopupPanel.h"
#include "commerce/ShopLayer.h"
#include "commerce/ShopQuantityPanel.h"
#include "core/Config.h"
#include "menus/MenuWidgets.h"
#include "menus/MoneyBar.h"
#include "support/MenuScreenTest.h"

namespace lodestar::test {
namespace {

// Opens the shop with known wares and finds the parts of its current panel by tag. The shop's
// closing callback raises closedCalls.
class ShopScreenTest : public MenuScreenTest {
  protected:
    // Ware 7001 comes first and is therefore the one selected when the shop opens. The callback
    // captures the fixture, so the shop must not outlive it.
    ShopLayer* openShop() {
        std::vector<Ptr<ItemModel>> wares;
        for (int id : {7001, 7002, 2002})
            wares.push_back(Config::getInstance()->getItem(id));
        return open(ShopLayer::create(wares, [this] { ++closedCalls; }));
    }
    // Works for buying and selling alike, because both panels carry the tags of ShopQuantityPanel.
    Node* windowPart(ShopLayer* shop, int tag) {
        return child(shop->getPanel(), {ShopQuantityPanel::WindowTag, tag});
    }
    void tapAdd(ShopLayer* shop, int times) {
        for (int i = 0; i < times; ++i)
            tap(child(shop->getPanel(), {ShopQuantityPanel::WindowTag, ShopQuantityPanel::QuantityTag,
                                         QuantityChooser::AddTag}));
    }
    // Opens the information of the package cell holding `itemId`.
    void openPackageItem(ShopLayer* shop, int itemId) {
        // The grid's cells run in the same order as the package's items, so the index of the item
        // found is also the index of its cell.
        ShopPackagePanel* package = shop->getPackagePanel();
        for (size_t i = 0; i < package->getItemCount(); ++i)
            if (package->getItem(i)->getId() == itemId) {
                tap(package->getGrid()->getCell(i));
                stepSeconds(0.3f);
                return;
            }
        // Reached only when no item matched, as a match returns above. It fails the test without
        // stopping it.
        ADD_FAILURE() << "item " << itemId << " is not listed";
    }
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // contents.
    std::vector<int> packageIds(ShopLayer* shop) {
        std::vector<int> ids;
        for (size_t i = 0; i < shop->getPackagePanel()->getItemCount(); ++i)
            ids.push_back(shop->getPackagePanel()->getItem(i)->getId());
        return ids;
    }
    int closedCalls = 0;
};

TEST_F(ShopScreenTest, BuyThreeForCoinsButNotFour) {
    ShopLayer* shop = openShop();
    // The first ware (30 coins) is selected; 100 coins pay for three.
    tap(shop->getChildByTag(ShopLayer::BuyTag));
    stepSeconds(0.3f);  // the panel drops in
    ASSERT_NE(dynamic_cast<ShopBuyPanel*>(shop->getPanel()), nullptr);
    // The quantity starts at 1, so three taps make it 4: 4 x 30 = 120, more than the 100 coins
    // held.
    tapAdd(shop, 3);
    EXPECT_EQ(text(windowPart(shop, ShopQuantityPanel::TotalTag)), "120");
    auto* total = dynamic_cast<Label*>(windowPart(shop, ShopQuantityPanel::TotalTag));
    EXPECT_EQ(total->getTextColor(), menu::TextRed);
    auto* confirm = dynamic_cast<Button*>(windowPart(shop, ShopQuantityPanel::ConfirmTag));
    EXPECT_FALSE(confirm->isEnabled());
    // A tap on the disabled button must neither take coins nor close the panel.
    tap(confirm);
    EXPECT_EQ(archive->getMoney(), 100);
    ASSERT_NE(shop->getPanel(), nullptr);

    tap(child(shop->getPanel(),
              {ShopQuantityPanel::WindowTag, ShopQuantityPanel::QuantityTag, QuantityChooser::SubTag}));
    // Back at 3: 3 x 30 = 90 fits the purse, and the same label object turns from red to brown.
    EXPECT_EQ(text(windowPart(shop, ShopQuantityPanel::TotalTag)), "90");
    EXPECT_EQ(total->getTextColor(), menu::TextBrown);
    tap(windowPart(shop, ShopQuantityPanel::ConfirmTag));
    EXPECT_EQ(archive->getMoney(), 10);
    // Three were owned at the start and three were bought.
    EXPECT_EQ(archive->getItemCount(7001), 6);
    EXPECT_EQ(shop->getPanel(), nullptr);
    // The coins and the package on screen follow.
    step();
    EXPECT_EQ(text(child(shop, {ShopLayer::MoneyBarTag, MoneyBar::CoinsTag})), "10");
    ShopPackagePanel* package = shop->getPackagePanel();
    ASSERT_EQ(packageIds(shop), (std::vector<int>{7001, 9001}));
    EXPECT_EQ(text(package->getGrid()->getCell(0)->getChildByTag(ShopPackagePanel::CellAmountTag)), "6");
    screenshot(buildDir() + "/screenshots/shop.png");
}

TEST_F(ShopScreenTest, HoldingPlusRepeatsEveryFiveFrames) {
    // Enough for the 180 coins that six units cost, so the purse plays no part in this test.
    setMoney(10000);
    ShopLayer* shop = openShop();
    tap(shop->getChildByTag(ShopLayer::BuyTag));
    stepSeconds(0.3f);
    auto* panel = dynamic_cast<ShopBuyPanel*>(shop->getPanel());
    ASSERT_NE(panel, nullptr);
    Node* plus =
        child(panel, {ShopQuantityPanel::WindowTag, ShopQuantityPanel::QuantityTag, QuantityChooser::AddTag});
    // Measured once, so that the finger goes down and comes up at the same point of the button.
    Vec2 at = centreOf(plus);
    touchDown(at);
    step(20);
    // Twenty frames held at one step every five frames add 4 to the starting 1.
    EXPECT_EQ(panel->getQuantity(), 1 + 4);
    touchUp(at);
    step();
    EXPECT_EQ(panel->getQuantity(), 1 + 4 + 1);  // and once more as the finger lifts on it
    EXPECT_EQ(text(windowPart(shop, ShopQuantityPanel::TotalTag)), "180");
}

TEST_F(ShopScreenTest, SellTwoAndNoMoreThanOwned) {
    ShopLayer* shop = openShop();
    // The stone held at 0 is not listed; the mission item has no sell button.
    EXPECT_EQ(packageIds(shop), (std::vector<int>{7001, 9001}));
    openPackageItem(shop, 9001);
    ASSERT_NE(dynamic_cast<ShopItemPopupPanel*>(shop->getPanel()), nullptr);
    // The mission item's popup must not have the button at all, rather than have a disabled one.
    EXPECT_EQ(child(shop->getPanel(), {ShopItemPopupPanel::WindowTag, ShopItemPopupPanel::SellTag}), nullptr);
    tap(child(shop->getPanel(), {ShopItemPopupPanel::WindowTag, ShopItemPopupPanel::CloseTag}));
    EXPECT_EQ(shop->getPanel(), nullptr);

    openPackageItem(shop, 7001);
    tap(child(shop->getPanel(), {ShopItemPopupPanel::WindowTag, ShopItemPopupPanel::SellTag}));
    stepSeconds(0.3f);
    ASSERT_NE(dynamic_cast<ShopSellPanel*>(shop->getPanel()), nullptr);
    // Three are owned: the quantity stops there.
    tapAdd(shop, 5);
    // Five taps from 1 would give 6, but the panel caps the quantity at the three owned.
    EXPECT_EQ(static_cast<ShopSellPanel*>(shop->getPanel())->getQuantity(), 3);
    tap(child(shop->getPanel(),
              {ShopQuantityPanel::WindowTag, ShopQuantityPanel::QuantityTag, QuantityChooser::SubTag}));
    // One tap down leaves 2. A ware that costs 30 sells for 18, so the total is 36 and the purse
    // goes from 100 to 136.
    EXPECT_EQ(text(windowPart(shop, ShopQuantityPanel::TotalTag)), "36");
    tap(windowPart(shop, ShopQuantityPanel::ConfirmTag));
    EXPECT_EQ(archive->getMoney(), 136);
    EXPECT_EQ(archive->getItemCount(7001), 1);
    EXPECT_EQ(shop->getPanel(), nullptr);
}

TEST_F(ShopScreenTest, ClosingGivesPlayBackAndTellsTheOpener) {
    ShopLayer* shop = openShop();
    // An open shop holds play back; closing it has to release it again.
    EXPECT_FALSE(game->canPlay());
    tap(shop->getChildByTag(ShopLayer::CloseTag));
    stepSeconds(0.3f);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
    EXPECT_TRUE(game->canPlay());
    EXPECT_EQ(closedCalls, 1);
    EXPECT_EQ(map()->controlsRemoved, 1);
    EXPECT_EQ(map()->controlsShown, 2);  // once when the map gave control, once now
}

TEST_F(ShopScreenTest, APackageTallerThanItsViewHasAScrollBar) {
    for (int id : {2002, 2003, 7002, 7003, 7004, 50101, 9002, 50301})
        archive->obtainItem(Config::getInstance()->getItem(id).get(), 1);
    // Equipment does not stack: every further 2002 is a piece of its own and takes another cell.
    // Different ids alone would not fill the rows.
    for (int i = 0; i < 6; ++i)
        archive->obtainItem(Config::getInstance()->getItem(2002).get(), 1);
    ShopLayer* shop = openShop();
    ASSERT_GT(shop->getPackagePanel()->getItemCount(), 12u);  // more than three rows of four
    EXPECT_NE(shop->getPackagePanel()->getChildByTag(ShopPackagePanel::ScrollbarTag), nullptr);
    screenshot(buildDir() + "/screenshots/shop_package.png");
}

TEST_F(ShopScreenTest, TheWareListScrollsWithTheWheel) {
    // The same ware eight times is enough, since only the height of the list matters here.
    std::vector<Ptr<ItemModel>> wares(8, Config::getInstance()->getItem(7001));
    ShopLayer* shop = open(ShopLayer::create(wares));
    ScrollGrid* list = shop->getListPanel()->getList();
    Vec2 top = list->getContentOffset();
    Vec2 over = centreOf(list);
    director()->getEventDispatcher()->dispatchMouseScroll(over, Vec2(0, -1));  // towards the player
    step();
    EXPECT_GT(list->getContentOffset().y, top.y);
    // Three notches back after one notch forward: the list must stop at its top, not run past it.
    director()->getEventDispatcher()->dispatchMouseScroll(over, Vec2(0, 3));
    step();
    EXPECT_EQ(list->getContentOffset(), top);
    EXPECT_EQ(shop->getPackagePanel()->getChildByTag(ShopPackagePanel::ScrollbarTag), nullptr);
    // The package holds two things: nothing to scroll.
    ScrollGrid* grid = shop->getPackagePanel()->getGrid();
    Vec2 before = grid->getContentOffset();
    // The same notch that moved the ware list must leave this grid where it is.
    director()->getEventDispatcher()->dispatchMouseScroll(centreOf(grid), Vec2(0, -1));
    step();
    EXPECT_EQ(grid->getContentOffset(), before);
}

}  // namespace
}  // namespace lodestar::test
