/*
 * Assembles the market screen from tabs, a list and a buy panel. page_ and selectedId_ are the
 * state that outlives a rebuild: the children are thrown away and made again from these two. A tab
 * goes through showPage() to a full rebuild, while a touched row comes back through the list's
 * callback to select(), which replaces just the buy panel.
 */
#include "commerce/MarketLayer.h"

#include "commerce/OfferView.h"
#include "core/SceneLayers.h"
#include "menus/MenuWidgets.h"

namespace lodestar {

namespace {
// Tabs across the top of the window, the list on the left and the buy panel on the right.
constexpr float TabLeftX = -420, TabStepX = 150, TabY = 215;
constexpr float ListX = -250, PanelX = 290, BodyY = -40;

std::string tabPicture(int page, bool selected) {
    return "market_title_tab" + std::to_string(page + 1) + (selected ? "_selected.png" : ".png");
}
}  // namespace

Ptr<MarketLayer> MarketLayer::create(int page) {
    return createWithInit<MarketLayer>(page);
}

void MarketLayer::registerFactory() {
    SceneFactories::get().marketLayer = []() -> Ptr<Layer> { return create(); };
}

bool MarketLayer::init(int page) {
    if (!CommonLayer::init() || !useImage(ShopAtlas) || !useImage(offer_view::IconAtlas)) return false;
    // A page outside 0 to 3 falls back to the first one.
    page_ = page >= 0 && page < PageCount ? page : 0;
    build();
    return true;
}

void MarketLayer::rebuild() {
    removeAllChildren();
    build();
}

void MarketLayer::showPage(int page) {
    if (page < 0 || page >= PageCount || page == page_) return;
    page_ = page;
    // Forgets the old page's offer, so the new list finds no match and falls back to its first
    // row.
    selectedId_ = 0;
    rebuild();
}

void MarketLayer::build() {
    addWindow("market_shop_title2.png");
    for (int k = 0; k < PageCount; ++k) {
        Ptr<Button> tab = menu::button(
            tabPicture(k, k == page_), menu::CloseSound, [this, k](Button*) { showPage(k); },
            Vec2(TabLeftX + TabStepX * float(k), TabY));
        // The page shown already makes no sound.
        if (tab && k == page_) tab->setSoundName("");
        addChild(tab, 1, FirstTabTag + k);
    }
    Ptr<MarketListPanel> list =
        MarketListPanel::create(page_, selectedId_, [this](MarketItem* o) { select(o); });
    if (!list) return;
    list->setPosition(ListX, BodyY);
    MarketItem* selected = list->getSelectedOffer();
    addChild(list, 1, ListTag);
    // The list does not report its initial selection, so the buy panel is opened here; an empty
    // page gets none.
    if (selected) select(selected);
}

void MarketLayer::select(MarketItem* offer) {
    selectedId_ = offer->getId();
    // The old panel goes first, so BuyPanelTag stays unique for getBuyPanel().
    removeChildByTag(BuyPanelTag);
    if (Ptr<MarketBuyPanel> panel = MarketBuyPanel::create(Ptr<MarketItem>(offer))) {
        panel->setPosition(PanelX, BodyY);
        addChild(panel, 1, BuyPanelTag);
    }
}

}  // namespace lodestar
