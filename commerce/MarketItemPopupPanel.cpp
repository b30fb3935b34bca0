/*
 * Builds the details window for one offer in a single pass inside init(), placing the name, price,
 * contents and text from the window's centre. The price and the contents come from offer_view, so
 * they are drawn by the same rules as on the other market screens. The window is handed to
 * dropIn() last, with its parts already attached.
 */
#include "commerce/MarketItemPopupPanel.h"

#include "commerce/OfferView.h"
#include "menus/MenuWidgets.h"

namespace lodestar {

namespace {
constexpr float NameY = 200, PriceY = 160, ContentsY = 80, DescriptionTop = 20, TextWidth = 300;

// What the offer's single item is for, if it has one.
std::string descriptionOf(const MarketItem& offer) {
    // The cast gives null for an offer that is not a single item, and such an offer falls through
    // to effectText(), which is empty except for the energy and power offers.
    auto* single = dynamic_cast<const MarketSingleItem*>(&offer);
    if (single && single->getItem() && single->getItem()->item)
        return single->getItem()->item->getDescription();
    return offer_view::effectText(offer);
}
}  // namespace

Ptr<MarketItemPopupPanel> MarketItemPopupPanel::create(Ptr<MarketItem> offer) {
    return createWithInit<MarketItemPopupPanel>(std::move(offer));
}

bool MarketItemPopupPanel::init(Ptr<MarketItem> offer) {
    if (!offer || !PopupPanel::init(true)) return false;
    offer_ = std::move(offer);
    Ptr<Sprite> window = menu::sprite("system_popupWindow_Equip.png");
    Size size = window->getContentSize();
    Vec2 centre(size.width / 2, size.height / 2);
    addCloseButton(*window, "shop_button_close.png", CloseTag);
    window->addChild(menu::label(offer_->getName(), 26, menu::TextBrown, centre + Vec2(0, NameY)), 1,
                     NameTag);
    window->addChild(
        menu::label(offer_view::priceText(*offer_), 20, menu::TextBrown, centre + Vec2(0, PriceY)), 1,
        PriceTag);
    Ptr<Node> contents = offer_view::contents(*offer_);
    contents->setPosition(centre + Vec2(0, ContentsY));
    window->addChild(contents, 1, ContentsTag);
    // Starting half of TextWidth left of the centre, the lines run from -150 to 150 and grow
    // downwards from the top-left anchor.
    if (Ptr<Label> text = menu::label(descriptionOf(*offer_), 20, menu::TextBrown,
                                      centre + Vec2(-TextWidth / 2, DescriptionTop), Vec2::ANCHOR_TOP_LEFT)) {
        text->setMaxLineWidth(TextWidth);
        window->addChild(text, 1, DescriptionTag);
    }
    dropIn(window, WindowTag);
    return true;
}

}  // namespace lodestar
