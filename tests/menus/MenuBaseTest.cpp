/*
 * Checks what hero menus share: opening over the map and giving control back, hero tabs, the money
 * bar, the hint line and the quick market pop-up. A small hero screen stands in for the real ones
 * and counts its own builds, clears and closed pop-ups, so the tests can tell a rebuild from no
 * change. Input goes through simulated keys and touches, followed by steps that let the screen
 * react before anything is read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "commerce/MiniMarketLayer.h"
#include "core/GameGlobals.h"
#include "menus/CharacterListLayer.h"
#include "menus/MenuWidgets.h"
#include "menus/MoneyBar.h"
#include "support/MenuScreenTest.h"

namespace lodestar::test {
namespace {

// A hero screen of the tests: the money bar, the hint line and, on the right, the selected hero's
// energy with a button that buys more in the quick market.
class HeroTestLayer : public CharacterListLayer {
  public:
    enum Tag : int { MoneyTag = 200, HintTag, EnergyTag, BuyEnergyTag };
    static Ptr<HeroTestLayer> create() { return createWithInit<HeroTestLayer>(); }
    std::vector<int> built;  // the hero of every buildRight
    int cleared = 0;
    int quickBuysClosed = 0;

  protected:
    void clearRight() override {
        ++cleared;
        removeChildByTag(EnergyTag);
        removeChildByTag(BuyEnergyTag);
    }
    void buildRight() override {
        Character* hero = getSelectedMember();
        // Recorded before the early return below, so a build without a hero still leaves a 0 in
        // the list.
        built.push_back(hero ? hero->getId() : 0);
        addChild(MoneyBar::create(Vec2(90, 210), Vec2(320, 210)), 1, MoneyTag);
        addChild(menu::hintLine(), 1, HintTag);
        // Leaving here keeps the energy label and the button, whose handler uses the hero, from
        // being made without one.
        if (!hero) return;
        addChild(menu::label(std::to_string(hero->getAttribute(CharacterAttr::Energy)), 20), 1, EnergyTag);
        addChild(
            menu::button(
                "button_add.png", menu::PressSound,
                [this, hero](Button*) { MiniMarketLayer::showEnergy(hero, [this] { ++quickBuysClosed; }); },
                Vec2(200, 0)),
            1, BuyEnergyTag);
    }
};

class MenuBaseTest : public MenuScreenTest {
  protected:
    HeroTestLayer* openHeroes() { return open(HeroTestLayer::create()); }
    static std::string frameOf(Sprite* sprite) { return sprite->getSpriteFrameName(); }
    MiniMarketLayer* quickMarket() { return onScene<MiniMarketLayer>(); }
};

TEST_F(MenuBaseTest, OpensOverTheMapAndBackGivesControlBack) {
    ASSERT_EQ(game->getPlayCounter(), 1);
    HeroTestLayer* screen = openHeroes();
    EXPECT_EQ(game->getFirstLayer(), screen);
    // The counter is 1 while the map has control and drops to 0 under an open screen.
    EXPECT_EQ(game->getPlayCounter(), 0);
    EXPECT_EQ(map()->controlsRemoved, 1);
    pressKey(SDLK_ESCAPE);
    stepSeconds(0.3f);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
    EXPECT_EQ(game->getPlayCounter(), 1);
    // Two, because control had already been shown once before the screen was closed.
    EXPECT_EQ(map()->controlsShown, 2);
    // A second "back" finds no screen and changes nothing.
    pressKey(SDLK_ESCAPE);
    stepSeconds(0.3f);
    // Still 1: had the second key press given control back again, the counter would have gone up
    // to 2.
    EXPECT_EQ(game->getPlayCounter(), 1);
}

TEST_F(MenuBaseTest, BackClosesThePopUpOnTopFirst) {
    HeroTestLayer* screen = openHeroes();
    ASSERT_NE(MiniMarketLayer::showMoney(), nullptr);
    stepSeconds(0.3f);
    pressKey(SDLK_ESCAPE);
    step();
    EXPECT_EQ(quickMarket(), nullptr);
    // The first press must reach the pop-up alone; the hero screen below it is still the first
    // layer and needs a press of its own.
    EXPECT_EQ(game->getFirstLayer(), screen);
    pressKey(SDLK_ESCAPE);
    stepSeconds(0.3f);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
    EXPECT_EQ(game->getPlayCounter(), 1);
}

TEST_F(MenuBaseTest, TabsSwitchHeroesOnlyWhenLiftedOnAnotherTab) {
    HeroTestLayer* screen = openHeroes();
    const auto& tabs = screen->getTabs();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(frameOf(tabs[0].get()), "tab_syf_selected.png");
    EXPECT_EQ(frameOf(tabs[1].get()), "tab_qrx_unselected.png");
    EXPECT_EQ(screen->built, (std::vector<int>{1}));
    // The selected tab does nothing; sliding off the other one before lifting changes nothing.
    Vec2 first = centreOf(tabs[0].get());
    touchDown(first);
    step();
    touchUp(first);
    step();
    Vec2 second = centreOf(tabs[1].get());
    touchDown(second);
    step();
    // The finger goes down on the second tab but lifts at a point away from it, so the touch must
    // not count as a tap.
    touchMove(Vec2(0, 320));
    touchUp(Vec2(0, 320));
    step();
    EXPECT_EQ(screen->built, (std::vector<int>{1}));
    // The first build needs no clearing, so the count is still 0 here and becomes 1 with the first
    // real switch.
    EXPECT_EQ(screen->cleared, 0);
    tap(tabs[1].get());
    EXPECT_EQ(screen->built, (std::vector<int>{1, 2}));
    EXPECT_EQ(screen->cleared, 1);
    // The index counts from 0 while hero ids start at 1, so index 1 is hero 2.
    EXPECT_EQ(screen->getSelectedIndex(), 1);
    EXPECT_EQ(frameOf(tabs[0].get()), "tab_syf_unselected.png");
    EXPECT_EQ(frameOf(tabs[1].get()), "tab_qrx_selected.png");
    // A rebuild keeps the hero shown.
    screen->rebuild();
    EXPECT_EQ(screen->built.back(), 2);
    EXPECT_EQ(frameOf(screen->getTabs()[1].get()), "tab_qrx_selected.png");
}

TEST_F(MenuBaseTest, APartyOfOneShowsOneTab) {
    // The hero leaves before the screen opens, so the tabs are made for the smaller party.
    archive->characterLeave(2);
    HeroTestLayer* screen = openHeroes();
    ASSERT_EQ(screen->getTabs().size(), 1u);
    EXPECT_EQ(screen->getSelectedMember()->getId(), 1);
    tap(screen->getChildByTag(CharacterListLayer::CloseTag));
    stepSeconds(0.3f);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
}

TEST_F(MenuBaseTest, MoneyBarFollowsChangesWhileOpenAndHintIsATip) {
    // Filled before the screen opens, because the hint line is made while the right side is built.
    Hints = {"提示：一", "提示：二"};
    HeroTestLayer* screen = openHeroes();
    Node* bar = screen->getChildByTag(HeroTestLayer::MoneyTag);
    EXPECT_EQ(text(child(bar, {MoneyBar::CoinsTag})), "100");
    EXPECT_EQ(text(child(bar, {MoneyBar::DiamondsTag})), "0");
    archive->addMoney(50);
    GlobalData::getInstance()->addDiamond(7);
    // Both amounts change while the bar is on screen; one step passes before its labels are read
    // again.
    step();
    EXPECT_EQ(text(child(bar, {MoneyBar::CoinsTag})), "150");
    EXPECT_EQ(text(child(bar, {MoneyBar::DiamondsTag})), "7");
    auto* hint = dynamic_cast<Label*>(screen->getChildByTag(HeroTestLayer::HintTag));
    ASSERT_NE(hint, nullptr);
    // Either text is accepted, as the test does not fix which hint is drawn.
    EXPECT_NE(std::find(Hints.begin(), Hints.end(), hint->getString()), Hints.end());
    EXPECT_EQ(hint->getPosition(), Vec2(menu::HintX, menu::HintY));
    // The coin "+" opens the coin quick-buy over the screen.
    tap(child(bar, {MoneyBar::CoinsPlusTag}));
    ASSERT_NE(quickMarket(), nullptr);
    EXPECT_EQ(quickMarket()->getOffer()->getId(), MiniMarketLayer::MoneyOfferId);
    Hints.clear();
}

TEST_F(MenuBaseTest, QuickBuyFromAScreenRefreshesItAndTellsItWhenClosed) {
    setDiamonds(50);
    HeroTestLayer* screen = openHeroes();
    EXPECT_EQ(text(screen->getChildByTag(HeroTestLayer::EnergyTag)), "0");
    tap(screen->getChildByTag(HeroTestLayer::BuyEnergyTag));
    stepSeconds(0.3f);
    MiniMarketLayer* quick = quickMarket();
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->getOffer()->getId(), 401);
    tap(child(quick, {MiniMarketLayer::WindowTag, MiniMarketLayer::BuyTag}));
    EXPECT_EQ(archive->getPartyMember(1)->getAttribute(CharacterAttr::Energy), 2500);
    // The purchase costs 20 of the 50 diamonds and raises the energy from 0 to 2500.
    EXPECT_EQ(GlobalData::getInstance()->getDiamond(), 30);
    // The screen underneath was rebuilt with the new energy; the opener hears of the close.
    EXPECT_EQ(text(screen->getChildByTag(HeroTestLayer::EnergyTag)), "2500");
    // Buying leaves the pop-up open, so its close callback has not run yet; it runs once, when the
    // close button is tapped.
    EXPECT_EQ(screen->quickBuysClosed, 0);
    tap(child(quick, {MiniMarketLayer::WindowTag, MiniMarketLayer::CloseTag}));
    EXPECT_EQ(quickMarket(), nullptr);
    EXPECT_EQ(screen->quickBuysClosed, 1);
}

TEST_F(MenuBaseTest, QuickBuyOfAnOfferTheMarketLacksOpensNothing) {
    openHeroes();
    // Null is the answer for an unknown offer, whether asked for by offer id or through the
    // material shortcut.
    EXPECT_EQ(MiniMarketLayer::show(9999), nullptr);
    EXPECT_EQ(MiniMarketLayer::showMaterail(40), nullptr);
    step();
    // Looked up again after a step, so a pop-up added to the scene in spite of the null result
    // would be noticed.
    EXPECT_EQ(quickMarket(), nullptr);
}

}  // namespace
}  // namespace lodestar::test
