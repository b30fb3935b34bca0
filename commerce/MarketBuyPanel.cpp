/*
 * Shows one market offer with a quantity chooser, the total, the player's purse and a buy button.
 * init builds the parts and keeps plain pointers to those that change, and refresh refills them
 * from the offer and the current state. It runs once at the end of init, on each change of
 * quantity and after each purchase. Prices, limits and the purchase itself come from the trade
 * rules, so the panel only displays and forwards.
 */
#include "commerce/MarketBuyPanel.h"

#include "commerce/MiniMarketLayer.h"
#include "commerce/OfferView.h"
#include "commerce/TradeRules.h"
#include "core/GlobalData.h"
#include "menus/CommonLayer.h"
#include "menus/MenuWidgets.h"
#include "script/MyMessageBox.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
// The lines of the panel, from its centre.
constexpr float NameY = 190, ContentsY = 115, LabelX = -160, FigureX = 70, PlusX = 160;
constexpr float QuantityY = 35, TotalY = -30, PurseY = -95, BuyY = -180;
}  // namespace

Ptr<MarketBuyPanel> MarketBuyPanel::create(Ptr<MarketItem> offer) {
    return createWithInit<MarketBuyPanel>(std::move(offer));
}

bool MarketBuyPanel::init(Ptr<MarketItem> offer) {
    if (!offer) return false;
    // Stored first, because canAdd and refresh read the offer through this member.
    offer_ = std::move(offer);
    // The offer's currency decides the purse caption and the picture behind the total: coins or
    // diamonds.
    bool coins = offerPrice(*offer_).currency == Currency::Coins;
    addChild(menu::sprite("system_shop_window_bg.png"), 0, BackgroundTag);
    addChild(menu::label(offer_->getName(), 26, menu::TextBrown, Vec2(0, NameY)), 1, NameTag);
    Ptr<Node> contents = offer_view::contents(*offer_);
    contents->setPosition(0, ContentsY);
    addChild(contents, 1, ContentsTag);

    addChild(menu::label("交易数量", 22, menu::TextBrown, Vec2(LabelX, QuantityY), Vec2::ANCHOR_MIDDLE_LEFT));
    addChild(menu::label("商品总价", 22, menu::TextBrown, Vec2(LabelX, TotalY), Vec2::ANCHOR_MIDDLE_LEFT));
    addChild(menu::label(coins ? "拥有铜钱" : "拥有宝石", 22, menu::TextBrown, Vec2(LabelX, PurseY),
                         Vec2::ANCHOR_MIDDLE_LEFT));
    addChild(menu::sprite(coins ? "market_textbox_money.png" : "market_textbox_crystal.png",
                          Vec2(FigureX, TotalY)));
    // An offer that can't be added to is limited to a quantity of 1; others go up to
    // MaxTradeQuantity.
    Ptr<QuantityChooser> chooser =
        QuantityChooser::create({"market_button_sub.png", "market_button_add.png", ""},
                                canAdd() ? MaxTradeQuantity : 1, [this](int) { refresh(); });
    // Both labels start empty, and refresh writes the figures once everything is in place.
    Ptr<Label> total = menu::label("", 22, menu::TextBrown, Vec2(FigureX, TotalY));
    Ptr<Label> held = menu::label("", 22, menu::TextBrown, Vec2(FigureX, PurseY));
    Ptr<Button> plus = menu::button(
        "button_add.png", menu::PressSound, [this](Button*) { purseMore(); }, Vec2(PlusX, PurseY));
    Ptr<Button> buy = menu::button(
        "market_button_buy.png", menu::BuySound, [this](Button*) { this->buy(); }, Vec2(0, BuyY));
    // All five parts are checked before any pointer is stored, since refresh and canBuy use those
    // pointers without testing them.
    if (!chooser || !total || !held || !plus || !buy) return false;
    chooser->setPosition(FigureX, QuantityY);
    // These are plain pointers that own nothing; the panel keeps the parts alive as its children,
    // so they must not be removed while it is in use.
    chooser_ = chooser.get();
    total_ = total.get();
    purse_ = held.get();
    buy_ = buy.get();
    addChild(chooser, 1, QuantityTag);
    addChild(total, 1, TotalTag);
    addChild(held, 1, PurseTag);
    addChild(plus, 1, PursePlusTag);
    addChild(buy, 1, BuyTag);
    // Must come after the pointers are set, as it writes through them.
    refresh();
    return true;
}

bool MarketBuyPanel::canAdd() const {
    return marketCanAdd(*offer_);
}

bool MarketBuyPanel::canBuy() const {
    Archive* archive = Archive::getInstance();
    // Asks with the same MarketForm::Screen that buy uses, so the button's state follows the rules
    // of the actual purchase.
    return archive && marketCanBuy(*offer_, chooser_->getQuantity(), MarketForm::Screen, *archive,
                                   *GlobalData::getInstance());
}

bool MarketBuyPanel::buy() {
    Archive* archive = Archive::getInstance();
    if (!archive) return false;
    // Read once, so the message box names the same quantity that was passed to marketBuy.
    int quantity = chooser_->getQuantity();
    if (marketBuy(*offer_, quantity, MarketForm::Screen, *archive, *GlobalData::getInstance()) !=
        TradeResult::Done)
        return false;
    // The purchase has changed the purse, so the figures are updated and the button is disabled if
    // the same quantity can't be bought again.
    refresh();
    if (Ptr<MyMessageBox> box = MyMessageBox::create()) box->showMarket(*offer_, quantity);
    return true;
}

void MarketBuyPanel::refresh() {
    OfferPrice price = offerPrice(*offer_);
    // Without an archive the purse shows 0, and canBuy is false as well, so the total turns red
    // and the button is disabled.
    int64_t held = Archive::getInstance()
                       ? purse(price.currency, *Archive::getInstance(), *GlobalData::getInstance())
                       : 0;
    bool payable = canBuy();
    // The total is for the whole chosen quantity, and its colour and the button share one test:
    // brown and enabled when the purchase can go ahead, red and disabled when it can't.
    total_->setString(std::to_string(offerTotal(*offer_, chooser_->getQuantity())));
    total_->setTextColor(payable ? menu::TextBrown : menu::TextRed);
    purse_->setString(std::to_string(held));
    buy_->setEnabled(payable);
}

void MarketBuyPanel::purseMore() {
    // The plus button leads to more of the currency this offer costs: the quick market for coins,
    // the recharge screen otherwise.
    if (offerPrice(*offer_).currency == Currency::Coins) {
        // The quick market rebuilds the market screen underneath after a purchase.
        MiniMarketLayer::showMoney();
    } else if (CommonLayer* screen = CommonLayer::of(this)) {
        // Recharging is opened by the screen that contains this panel; when there is none, the tap
        // does nothing.
        screen->openRecharge();
    }
}

}  // namespace lodestar
