/*
 * Lays out the shop screen and turns touches on it into trades. A touch on a ware, a package cell
 * or the buy button leads to showPanel, which keeps at most one pop-up on the shop; a quantity
 * chooser hands its figure back through a callback to buy or sell. Those two apply the trade rules
 * to the current Archive and then rebuild the package. They dereference the Archive unchecked,
 * which is why init refuses to build a shop without one.
 */
#include "commerce/ShopLayer.h"

#include "commerce/ShopItemPopupPanel.h"
#include "commerce/ShopQuantityPanel.h"
#include "core/Config.h"
#include "core/GameGlobals.h"
#include "menus/MenuWidgets.h"
#include "menus/MoneyBar.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
// From the centre: the wares on the left, the package on the right, the purse above it and the
// buy button below it.
constexpr float ListX = -280, ListY = -20, PackageX = 205, PackageY = -5, BuyX = 200, BuyY = -215;
const Vec2 CoinsAt(90, 210), DiamondsAt(320, 210);
}  // namespace

Ptr<ShopLayer> ShopLayer::create(std::vector<Ptr<ItemModel>> wares, std::function<void()> closed) {
    return createWithInit<ShopLayer>(std::move(wares), std::move(closed));
}

std::vector<Ptr<ItemModel>> ShopLayer::readWares(const JsonValue& items) {
    std::vector<Ptr<ItemModel>> wares;
    for (JsonValue entry : items)
        if (Ptr<ItemModel> ware = Config::getInstance()->getItem(entry.getInt("id"))) wares.push_back(ware);
    return wares;
}

bool ShopLayer::init(std::vector<Ptr<ItemModel>> wares, std::function<void()> closed) {
    if (!CommonLayer::init() || !Archive::getInstance()) return false;
    for (const char* atlas : Atlases)
        if (!useImage(atlas)) return false;
    // Kept for the life of the layer; the ware list is built from this copy.
    wares_ = std::move(wares);
    setClosedCallback(std::move(closed));

    addWindow("word_shop_title.png");
    if (Ptr<MoneyBar> bar = MoneyBar::create(CoinsAt, DiamondsAt)) addChild(bar, 1, MoneyBarTag);
    addChild(menu::button(
                 "button_buy.png", menu::PressSound, [this](Button*) { openBuyPanel(); }, Vec2(BuyX, BuyY)),
             1, BuyTag);
    Ptr<ShopListPanel> list = ShopListPanel::create(wares_, [this](ItemModel* ware) { openWareInfo(ware); });
    // Without the ware list there is no shop, whereas a missing money bar or package panel is
    // simply left off the screen.
    if (!list) return false;
    list->setPosition(ListX, ListY);
    addChild(list, 1, ListTag);
    rebuild();
    return true;
}

void ShopLayer::rebuild() {
    // The old panel goes first, so that PackageTag names one child only; on the call from init
    // there is none yet. The ware list is not touched, so the selected row survives a trade.
    removeChildByTag(PackageTag);
    if (Ptr<ShopPackagePanel> package =
            ShopPackagePanel::create([this](UserItem* item) { openItemInfo(item); })) {
        package->setPosition(PackageX, PackageY);
        addChild(package, 1, PackageTag);
    }
}

TradeResult ShopLayer::buy(ItemModel* ware, int quantity) {
    TradeResult result = shopBuy(*Archive::getInstance(), ware, quantity);
    // Runs after a refusal too, so the panel matches the package whatever the result.
    rebuild();
    return result;
}

TradeResult ShopLayer::sell(UserItem* item, int quantity) {
    // The pop-ups hold the item; the package may let it go when its last unit is sold.
    Ptr<UserItem> keep(item);
    TradeResult result = shopSell(*Archive::getInstance(), item, quantity);
    rebuild();
    return result;
}

void ShopLayer::showPanel(Ptr<PopupPanel> panel) {
    // Tested before the removal: a panel that could not be made leaves the pop-up already open in
    // place.
    if (!panel) return;
    removeChildByTag(PanelTag);
    addChild(panel, TopZOrder, PanelTag);
}

void ShopLayer::openBuyPanel() {
    ShopListPanel* list = getListPanel();
    ItemModel* ware = list ? list->getSelectedWare() : nullptr;
    if (!ware) return;
    // The callback shares ownership of the ware and fixes the choice at this moment; selecting
    // another row later does not change what is bought.
    Ptr<ItemModel> held(ware);
    showPanel(ShopBuyPanel::create(held, [this, held](int quantity) { buy(held.get(), quantity); }));
}

void ShopLayer::openSellPanel(UserItem* item) {
    Ptr<UserItem> held(item);
    showPanel(ShopSellPanel::create(held, [this, held](int quantity) { sell(held.get(), quantity); }));
}

void ShopLayer::openWareInfo(ItemModel* ware) {
    showPanel(ShopItemPopupPanel::createForWare(Ptr<ItemModel>(ware)));
}

void ShopLayer::openItemInfo(UserItem* item) {
    // Selling takes two pop-ups: the sell button calls openSellPanel, whose chooser replaces this
    // one under the same tag.
    showPanel(ShopItemPopupPanel::createForItem(Ptr<UserItem>(item),
                                                [this](UserItem* owned) { openSellPanel(owned); }));
}

}  // namespace lodestar
