/*
 * Sells a single offer in a pop-up. The show functions look the offer up by id, make the layer and
 * put it on the running scene; init() builds the window with blank figures and rebuild() fills
 * them in. From then on a change of quantity leads to rebuild(), and the buy button leads to
 * buy(), which leaves the decision to marketBuy() and then refreshes the screen beneath and its
 * own figures. Total, purse and payability are worked out anew on each rebuild(), so no amount is
 * stored here.
 */
#include "commerce/MiniMarketLayer.h"

#include <cstdio>

#include "commerce/OfferView.h"
#include "commerce/TradeRules.h"
#include "core/Config.h"
#include "core/GameScene.h"
#include "core/GlobalData.h"
#include "menus/MenuWidgets.h"
#include "platform/Director.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
constexpr const char* ShopAtlas = "data/images/system_shop.plist";
// The lines of the window, from its centre.
constexpr float NameY = 150, ContentsY = 80, LabelX = -200, FigureX = 60;
constexpr float QuantityY = 0, TotalY = -55, PurseY = -105, BuyY = -155;
}  // namespace

// The returned pointer is borrowed: the local Ptr lets go on return and the layer's parent keeps
// it alive. When the offer is unknown or init() fails, `closed` is dropped without being run, so
// an opener that relies on it has to look at the result.
MiniMarketLayer* MiniMarketLayer::show(int offerId, Character* hero, Closed closed) {
    Ptr<MarketItem> offer = Config::getInstance()->getMarketItem(offerId);
    if (!offer) {
        std::fprintf(stderr, "lodestar: the market has no offer %d; the quick market stays closed\n",
                     offerId);
        return nullptr;
    }
    Ptr<MiniMarketLayer> layer = createWithInit<MiniMarketLayer>(offer, Ptr<Character>(hero));
    if (!layer) return nullptr;
    layer->setClosedCallback(std::move(closed));
    layer->showOn(nullptr);
    return layer->getParent() ? layer.get() : nullptr;  // no scene runs: nothing to show it on
}

MiniMarketLayer* MiniMarketLayer::showMoney(Closed closed) {
    return show(MoneyOfferId, nullptr, std::move(closed));
}
MiniMarketLayer* MiniMarketLayer::showTicket(Closed closed) {
    return show(TicketOfferId, nullptr, std::move(closed));
}
// n is added unchecked: 0 to 5 give offers 201 to 206, and 6 would already reach 207, the first
// pet food.
MiniMarketLayer* MiniMarketLayer::showMaterail(int n, Closed closed) {
    return show(FirstMaterialOfferId + n, nullptr, std::move(closed));
}
MiniMarketLayer* MiniMarketLayer::showPetFood(int n, Closed closed) {
    return show(FirstPetFoodOfferId + n, nullptr, std::move(closed));
}
MiniMarketLayer* MiniMarketLayer::showEnergy(Character* hero, Closed closed) {
    return show(EnergyOfferId, hero, std::move(closed));
}
MiniMarketLayer* MiniMarketLayer::showPower(Closed closed) {
    return show(PowerOfferId, nullptr, std::move(closed));
}

bool MiniMarketLayer::init(Ptr<MarketItem> offer, Ptr<Character> hero) {
    if (!offer || !PopupPanel::init(true) || !useImage(ShopAtlas) || !useImage(offer_view::IconAtlas))
        return false;
    offer_ = std::move(offer);
    hero_ = std::move(hero);

    Ptr<Sprite> window = menu::sprite("smallmarket_popupWindow_quickBuy.png");
    Size size = window->getContentSize();
    Vec2 centre(size.width / 2, size.height / 2);
    auto at = [&](float x, float y) { return centre + Vec2(x, y); };

    addCloseButton(*window, "market_button_close.png", CloseTag);
    if (Ptr<Label> name = menu::label(offer_->getName(), 24, menu::TextBrown, at(0, NameY)))
        window->addChild(name, 1, NameTag);
    // Offers told in words show that text in place of the icons.
    std::string effect = offer_view::effectText(*offer_);
    Ptr<Node> contents =
        effect.empty() ? offer_view::contents(*offer_) : Ptr<Node>(menu::label(effect, 22, menu::TextBrown));
    if (contents) {
        contents->setPosition(at(0, ContentsY));
        window->addChild(contents, 1, ContentsTag);
    }

    bool coins = offerPrice(*offer_).currency == Currency::Coins;
    window->addChild(
        menu::label("购买数量", 22, menu::TextBrown, at(LabelX, QuantityY), Vec2::ANCHOR_MIDDLE_LEFT));
    window->addChild(
        menu::label("商品总价", 22, menu::TextBrown, at(LabelX, TotalY), Vec2::ANCHOR_MIDDLE_LEFT));
    window->addChild(menu::label(coins ? "我的金币" : "我的水晶", 22, menu::TextBrown, at(LabelX, PurseY),
                                 Vec2::ANCHOR_MIDDLE_LEFT));
    // An offer that cannot be added to gets a maximum of 1, which leaves the plus button without
    // effect. The callback fires on changes and not on creation, so chooser_ and the labels are
    // set by the time rebuild() reads them.
    Ptr<QuantityChooser> chooser =
        QuantityChooser::create({"market_button_sub.png", "market_button_add.png", ""},
                                marketCanAdd(*offer_) ? MaxTradeQuantity : 1, [this](int) { rebuild(); });
    window->addChild(
        menu::sprite(coins ? "market_textbox_money.png" : "market_textbox_crystal.png", at(FigureX, TotalY)));
    Ptr<Label> total = menu::label("", 22, menu::TextBrown, at(FigureX, TotalY));
    Ptr<Label> purseFigure = menu::label("", 22, menu::TextBrown, at(FigureX, PurseY));
    // `buy` names the local button in this function, so the method has to be called through
    // `this`.
    Ptr<Button> buy = menu::button(
        "smallmarket_equipment_word_buy.png", menu::BuySound, [this](Button*) { this->buy(); }, at(0, BuyY));
    // rebuild() uses these four without a null check, so init() fails here if one is missing. The
    // raw members set below only borrow them; the window holds the references once they are added.
    if (!chooser || !total || !purseFigure || !buy) return false;
    chooser->setPosition(at(FigureX, QuantityY));
    chooser_ = chooser.get();
    total_ = total.get();
    purse_ = purseFigure.get();
    buy_ = buy.get();
    window->addChild(chooser, 1, QuantityTag);
    window->addChild(total, 1, TotalTag);
    window->addChild(purseFigure, 1, PurseTag);
    window->addChild(buy, 1, BuyTag);

    window->setPosition(0, 0);
    dropIn(window, WindowTag);
    // Has to come after the four members are set; it replaces the blank figures and gives the
    // button its first state.
    rebuild();
    return true;
}

void MiniMarketLayer::rebuild() {
    int q = chooser_->getQuantity();
    OfferPrice price = offerPrice(*offer_);
    int64_t held = purse(price.currency, *Archive::getInstance(), *GlobalData::getInstance());
    // Judged with the same offer, quantity, form and hero that buy() passes to marketBuy(), so the
    // button and the purchase go by the same inputs.
    bool payable = marketCanBuy(*offer_, q, MarketForm::Quick, *Archive::getInstance(),
                                *GlobalData::getInstance(), hero_.get());
    total_->setString(std::to_string(offerTotal(*offer_, q)));
    total_->setTextColor(payable ? menu::TextBrown : menu::TextRed);
    purse_->setString(std::to_string(held));
    buy_->setEnabled(payable);
}

// The chosen quantity is kept after a purchase, so the next touch buys the same amount again if it
// can still be paid.
bool MiniMarketLayer::buy() {
    Archive* archive = Archive::getInstance();
    if (!archive) return false;
    TradeResult result = marketBuy(*offer_, chooser_->getQuantity(), MarketForm::Quick, *archive,
                                   *GlobalData::getInstance(), hero_.get());
    if (result != TradeResult::Done) return false;
    // The menu screen underneath shows the new amounts.
    auto* scene = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
    // If another kind of scene runs, or its first layer is no CommonLayer, the casts give null and
    // this refresh is skipped; the purchase stands.
    if (auto* screen = scene ? dynamic_cast<CommonLayer*>(scene->getFirstLayer()) : nullptr)
        screen->rebuild();
    // The purse has changed, so the same total may now turn red and disable the button.
    rebuild();
    return true;
}

}  // namespace lodestar
