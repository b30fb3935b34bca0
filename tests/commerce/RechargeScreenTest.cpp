/*
 * Plays the store against the recharge screen and the gift packs: a tap opens an order at
 * PurchaseService, the test answers it as bought or refused, and the result reaches the game a
 * frame later. The checks then compare the account in memory, the account as stored and the
 * message on screen. The store and ChargeUtils are singletons that outlive a test, so an order
 * left open or a store window left installed would carry over into the next one; TearDown clears
 * both.
 */
#include <gtest/gtest.h>

#include "commerce/ChargeLayer.h"
#include "commerce/ChargeRewardLayer.h"
#include "commerce/ChargeUtils.h"
#include "commerce/MarketLayer.h"
#include "platform/KeyValueStore.h"
#include "platform/PurchaseService.h"
#include "platform/StoreWindow.h"
#include "script/MyMessageBox.h"
#include "support/MenuScreenTest.h"

namespace lodestar::test {
namespace {

// Purchases through the platform's purchase stand-in, answered by the test as the store would.
class RechargeScreenTest : public MenuScreenTest {
  protected:
    // The link to the store and the screen's factory have to be in place before a test opens the
    // screen or places an order. TearDown takes the factory out again, ahead of the base class's
    // own TearDown.
    void SetUp() override {
        MenuScreenTest::SetUp();
        ChargeUtils::getInstance().install(store());
        ChargeLayer::registerFactory();
    }
    void TearDown() override {
        // Refuses an order the test may have left open, and runs one frame so that the result is
        // delivered before the base class takes its part down.
        store().answer(false);
        step();
        // The sandbox test installs a StoreWindow on this same store. Left in place, it would
        // answer later orders that are meant to wait for storeAnswers().
        store().setPresenter(nullptr);
        SceneFactories::get().chargeLayer = nullptr;
        MenuScreenTest::TearDown();
    }
    static PurchaseService& store() { return PurchaseService::getInstance(); }
    ChargeLayer* openRecharge() {
        game->showChargeLayer();
        stepSeconds(0.3f);
        return game->getFirstLayerAs<ChargeLayer>();
    }
    // The store answers; the result reaches the game on the next frame.
    void storeAnswers(bool bought) {
        store().answer(bought);
        step();
    }
    // A missing box gives a placeholder text, so the comparison fails with a readable message
    // instead of going through a null pointer.
    std::string message() {
        auto* box = onScene<MyMessageBox>();
        return box ? text(box->getChildByTag(MyMessageBox::TextTag)) : "<no box>";
    }
    void dismissMessage() {
        // A failed ASSERT returns from this helper only: the failure is recorded, but the calling
        // test goes on.
        ASSERT_NE(onScene<MyMessageBox>(), nullptr);
        tap(Vec2(568, 320));
        ASSERT_EQ(onScene<MyMessageBox>(), nullptr);
    }
    // The account as the next launch reads it.
    static Ptr<GlobalData> storedAccount() {
        // Builds a second account from the key-value store, apart from the singleton, so a credit
        // that was made in memory but never written shows up as a difference.
        return createWithInit<GlobalData>(&KeyValueStore::getInstance());
    }
    static GlobalData* account() { return GlobalData::getInstance(); }
};

TEST_F(RechargeScreenTest, APackageIsCreditedOnceAndTwoQuickTapsMakeOneOrder) {
    ChargeLayer* screen = openRecharge();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getDiamondsLabel()->getString(), "0");
    tap(screen->getEntry(3));
    EXPECT_EQ(store().getPendingProductId(), "kqv_6");
    // More taps while the order is open send nothing: the first stays the one to credit.
    tap(screen->getEntry(3));
    tap(screen->getEntry(6));
    EXPECT_EQ(store().getPendingProductId(), "kqv_6");
    EXPECT_EQ(ChargeUtils::getInstance().getPendingProductId(), "kqv_6");
    storeAnswers(true);
    // One order's worth: a second credit for the repeated tap would make 16336, and the ignored
    // tap on entry 6 would have added 66.
    EXPECT_EQ(account()->getDiamond(), 8168);
    EXPECT_EQ(account()->getRechargeAmount(), 648);
    EXPECT_EQ(storedAccount()->getDiamond(), 8168);
    EXPECT_EQ(screen->getDiamondsLabel()->getString(), "8168");
    EXPECT_EQ(message(), "支付成功");
    screenshot(buildDir() + "/screenshots/recharge.png");
    dismissMessage();
    // A second answer with no order open is nobody's: nothing more is credited.
    storeAnswers(true);
    EXPECT_EQ(account()->getDiamond(), 8168);
    EXPECT_FALSE(ChargeUtils::getInstance().hasPendingOrder());
}

TEST_F(RechargeScreenTest, ACancelledPurchaseCreditsNothing) {
    ChargeLayer* screen = openRecharge();
    tap(screen->getEntry(6));
    storeAnswers(false);
    // The balance and the recharge total are separate counters, and a refused order must move
    // neither of them.
    EXPECT_EQ(account()->getDiamond(), 0);
    EXPECT_EQ(account()->getRechargeAmount(), 0);
    EXPECT_EQ(message(), "支付失败\n如有问题请反馈\n谢谢支持");
    dismissMessage();
    // The next order goes through.
    tap(screen->getEntry(6));
    // Also shows that the refusal closed the first order, since a tap made while an order is open
    // sends nothing.
    storeAnswers(true);
    EXPECT_EQ(account()->getDiamond(), 66);
}

TEST_F(RechargeScreenTest, TheResultIsCreditedWhateverScreenIsShowing) {
    ChargeLayer* screen = openRecharge();
    tap(screen->getEntry(2));
    // Closes the screen while its order is still unanswered, so the credit below cannot depend on
    // the screen that placed it.
    tap(screen->getChildByTag(ChargeLayer::CloseTag));
    stepSeconds(0.3f);
    MarketLayer* market = open(MarketLayer::create());
    ASSERT_EQ(game->getFirstLayerAs<MarketLayer>(), market);
    storeAnswers(true);
    EXPECT_EQ(account()->getDiamond(), 330);
    EXPECT_EQ(account()->getRechargeAmount(), 30);
    EXPECT_EQ(storedAccount()->getDiamond(), 330);
    EXPECT_EQ(message(), "支付成功");
    // The result's message box must not push out the screen the player has moved on to.
    EXPECT_EQ(game->getFirstLayerAs<MarketLayer>(), market);
}

TEST_F(RechargeScreenTest, BoughtThroughTheSandboxStoreWindow) {
    // From here the buttons of the window answer the order, in place of storeAnswers().
    StoreWindow::install(store(), SysFont);
    ChargeLayer* screen = openRecharge();
    tap(screen->getEntry(1));
    auto* window = onScene<StoreWindow>();
    ASSERT_NE(window, nullptr);
    tap(window->getBuyButton());
    step(2);
    EXPECT_EQ(onScene<StoreWindow>(), nullptr);
    EXPECT_EQ(account()->getDiamond(), 1078);
    EXPECT_EQ(account()->getRechargeAmount(), 98);
    dismissMessage();
    tap(screen->getEntry(1));
    ASSERT_NE(onScene<StoreWindow>(), nullptr);
    tap(onScene<StoreWindow>()->getCancelButton());
    step(2);
    EXPECT_EQ(account()->getDiamond(), 1078);
}

TEST_F(RechargeScreenTest, GiftPacksGiveTheirContentsAndTheFirstRechargeOneCloses) {
    ChargeLayer* screen = openRecharge();
    // Entry 7 replaces the recharge screen with gift pack 1.
    tap(screen->getEntry(7));
    stepSeconds(0.6f);
    auto* gift = game->getFirstLayerAs<ChargeRewardLayer>();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getKind(), 1);
    screenshot(buildDir() + "/screenshots/gift_pack.png");
    // Taken before the first purchase; the coin checks below are relative to it, whatever the
    // saved game starts with.
    int coins = archive->getMoney();
    tap(gift->getChildByTag(ChargeRewardLayer::BuyTag));
    EXPECT_EQ(store().getPendingProductId(), "kqv_8");
    storeAnswers(true);
    EXPECT_EQ(account()->getDiamond(), 100);
    EXPECT_EQ(account()->getRechargeAmount(), 18);
    EXPECT_EQ(archive->getMoney(), coins + 2000);
    EXPECT_EQ(message(), "购买成功");
    // Pack 1 can be bought again: it stays open.
    EXPECT_EQ(game->getFirstLayerAs<ChargeRewardLayer>(), gift);
    dismissMessage();
    gift->close();
    stepSeconds(0.3f);

    // Pack 0, the first-recharge offer, is bought once: it marks its mission and closes.
    EXPECT_FALSE(ChargeUtils::isGiftBought(0));
    // Opened directly instead of through a recharge entry. Pack 0 adds 1000 coins (from coins +
    // 2000 to coins + 3000) and 60 diamonds (from 100 to 160).
    gift = open(ChargeRewardLayer::create(0));
    tap(gift->getChildByTag(ChargeRewardLayer::BuyTag));
    storeAnswers(true);
    EXPECT_EQ(archive->getMissionStatus(89006), ChargeUtils::BoughtStatus);
    EXPECT_TRUE(ChargeUtils::isGiftBought(0));
    EXPECT_TRUE(archive->hasPet(15));
    EXPECT_EQ(archive->getMoney(), coins + 3000);
    EXPECT_EQ(account()->getDiamond(), 160);
    // Gives the closing pack time to leave before the layers are looked at.
    stepSeconds(0.3f);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
    // The saved game holds it.
    ASSERT_TRUE(Archive::load(archive->getSlot()));
    // Goes through getInstance() after the load instead of `archive`, which was taken before it,
    // so the status read is the one that came from the slot.
    EXPECT_EQ(Archive::getInstance()->getMissionStatus(89006), ChargeUtils::BoughtStatus);
}

TEST_F(RechargeScreenTest, AFailedGiftPurchaseChangesNothing) {
    ChargeRewardLayer* gift = open(ChargeRewardLayer::create(2));
    int coins = archive->getMoney();
    tap(gift->getChildByTag(ChargeRewardLayer::BuyTag));
    storeAnswers(false);
    // Coins, pet and mission mark are checked apart, because a purchase that failed halfway could
    // leave any one of them behind.
    EXPECT_EQ(archive->getMoney(), coins);
    EXPECT_FALSE(archive->hasPet(13));
    EXPECT_EQ(archive->getMissionStatus(89007), 0);
    EXPECT_EQ(message(), "购买失败\n如有问题请反馈\n谢谢支持");
    EXPECT_EQ(game->getFirstLayerAs<ChargeRewardLayer>(), gift);
}

}  // namespace
}  // namespace lodestar::test
