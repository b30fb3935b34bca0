/*
 * Builds the window shared by buying and selling and keeps its figures in step with the chosen
 * quantity. The base class lays out the chooser, the figures and the confirm button; the
 * subclasses supply the total and the test for confirming. Each change of quantity runs rebuild,
 * and the confirm button closes the window before passing the quantity on. A subclass must store
 * its ware or item before calling the base init and call rebuild after it, since the figures start
 * out empty.
 */
#include "commerce/ShopQuantityPanel.h"

#include <algorithm>

#include "commerce/TradeRules.h"
#include "menus/MenuWidgets.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
// The lines of the window, from its centre.
constexpr float LabelX = -190, FigureX = 60, QuantityY = 75, TotalY = 15, MoneyY = -45, ConfirmY = -120;

// Read afresh on each call, so the figure and the test follow the purse; without an Archive it
// counts as empty.
int64_t purseNow() {
    return Archive::getInstance() ? Archive::getInstance()->getMoney() : 0;
}
}  // namespace

bool ShopQuantityPanel::init(int maxQuantity, const char* confirmSound, Confirm confirm) {
    if (!PopupPanel::init(false)) return false;
    Ptr<Sprite> window = menu::sprite("shop_sum_bg.png");
    Size size = window->getContentSize();
    Vec2 centre(size.width / 2, size.height / 2);
    // Turns an offset from the window's centre into the window's own coordinates, which start at
    // its lower left corner.
    auto at = [&](float x, float y) { return centre + Vec2(x, y); };
    addCloseButton(*window, "shop_button_close.png", CloseTag);
    window->addChild(
        menu::label("交易数量", 22, menu::TextBrown, at(LabelX, QuantityY), Vec2::ANCHOR_MIDDLE_LEFT));
    window->addChild(
        menu::label("商品总价", 22, menu::TextBrown, at(LabelX, TotalY), Vec2::ANCHOR_MIDDLE_LEFT));
    window->addChild(
        menu::label("我的铜钱", 22, menu::TextBrown, at(LabelX, MoneyY), Vec2::ANCHOR_MIDDLE_LEFT));
    window->addChild(menu::sprite("shop_textbox_money.png", at(FigureX, TotalY)));
    Ptr<QuantityChooser> chooser =
        QuantityChooser::create({"shop_button_sub.png", "shop_button_add.png", "shop_textbox1.png"},
                                maxQuantity, [this](int) { rebuild(); });
    Ptr<Label> totalFigure = menu::label("", 22, menu::TextBrown, at(FigureX, TotalY));
    Ptr<Label> money = menu::label("", 22, menu::TextBrown, at(FigureX, MoneyY));
    Ptr<Button> ok = menu::button(
        "shop_word_okey.png", confirmSound,
        [this, confirm](Button*) {
            // Read before close, while the chooser is certain to be there.
            int quantity = getQuantity();
            if (!canConfirm(quantity)) return;
            // Closing may drop the last other reference to the panel, and with it the button whose
            // callback is running; this one holds both until confirm has returned.
            Ptr<Node> keep(this);
            close();
            confirm(quantity);
        },
        at(0, ConfirmY));
    // Checked before any pointer is stored, because rebuild and getQuantity use all four without a
    // test.
    if (!chooser || !totalFigure || !money || !ok) return false;
    chooser->setPosition(at(FigureX, QuantityY));
    chooser_ = chooser.get();
    total_ = totalFigure.get();
    money_ = money.get();
    confirm_ = ok.get();
    window->addChild(chooser, 1, QuantityTag);
    window->addChild(totalFigure, 1, TotalTag);
    window->addChild(money, 1, MoneyTag);
    window->addChild(ok, 1, ConfirmTag);
    dropIn(window, WindowTag);
    return true;
}

void ShopQuantityPanel::rebuild() {
    int quantity = getQuantity();
    // One answer drives both the colour and the button. With a price of 300 and 1000 coins, 3
    // units come to 900 and pass; 4 come to 1200, so the total turns red and the button is
    // disabled.
    bool ok = canConfirm(quantity);
    total_->setString(std::to_string(total(quantity)));
    total_->setTextColor(ok ? menu::TextBrown : menu::TextRed);
    money_->setString(std::to_string(purseNow()));
    confirm_->setEnabled(ok);
}

// ---- buying

Ptr<ShopBuyPanel> ShopBuyPanel::create(Ptr<ItemModel> ware, Confirm confirm) {
    return createWithInit<ShopBuyPanel>(std::move(ware), std::move(confirm));
}

bool ShopBuyPanel::init(Ptr<ItemModel> ware, Confirm confirm) {
    if (!ware) return false;
    ware_ = std::move(ware);
    if (!ShopQuantityPanel::init(MaxTradeQuantity, menu::BuySound, std::move(confirm))) return false;
    rebuild();
    return true;
}

int64_t ShopBuyPanel::total(int quantity) const {
    return shopBuyTotal(*ware_, quantity);
}

bool ShopBuyPanel::canConfirm(int quantity) const {
    // A total equal to the purse is allowed: the last coin may be spent.
    return total(quantity) <= purseNow();
}

// ---- selling

Ptr<ShopSellPanel> ShopSellPanel::create(Ptr<UserItem> item, Confirm confirm) {
    return createWithInit<ShopSellPanel>(std::move(item), std::move(confirm));
}

bool ShopSellPanel::init(Ptr<UserItem> item, Confirm confirm) {
    // Nothing to sell, nothing to choose: an item held no more is not offered.
    if (!item || item->getAmount() < 1) return false;
    item_ = std::move(item);
    // Stays within what shopSell accepts: of 12000 units owned, at most 9999 can be chosen at
    // once.
    int most = std::min(item_->getAmount(), MaxTradeQuantity);
    if (!ShopQuantityPanel::init(most, menu::SellSound, std::move(confirm))) return false;
    rebuild();
    return true;
}

int64_t ShopSellPanel::total(int quantity) const {
    // This is the figure for display; the sale itself pays shopSellPayout, which rounds per unit
    // and can come out lower.
    return shopSellShownTotal(*item_->getRecord(), quantity);
}

}  // namespace lodestar
