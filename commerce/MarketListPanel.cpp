/*
 * Sorts one page's offers and shows them as rows of a scrolling grid. The index into the sorted
 * offers_ ties everything together: row i shows offers_[i], its button passes i to select(), and
 * selected_ holds the framed one. offers_ is not altered after init(), which keeps those indices
 * valid. A new selection moves the frame and is then reported through the callback.
 */
#include "commerce/MarketListPanel.h"

#include <algorithm>

#include "commerce/MarketItemPopupPanel.h"
#include "commerce/OfferView.h"
#include "core/Config.h"
#include "core/LoadManager.h"
#include "menus/CommonLayer.h"
#include "menus/MenuWidgets.h"
#include "platform/Button.h"

namespace lodestar {

Ptr<MarketListPanel> MarketListPanel::create(int page, int selectedId, Selected selected) {
    return createWithInit<MarketListPanel>(page, selectedId, std::move(selected));
}

bool MarketListPanel::init(int page, int selectedId, Selected selected) {
    offers_ = Config::getInstance()->getMarketItemList(page);
    std::sort(offers_.begin(), offers_.end(), MarketItem_SystemCompare);
    // The search must follow the sort, because the position it finds is kept as an index.
    auto it =
        std::find_if(offers_.begin(), offers_.end(), [&](const auto& o) { return o->getId() == selectedId; });
    // On an empty page this is 0 as well, and getSelectedOffer() catches that with its range
    // check.
    selected_ = it == offers_.end() ? 0 : size_t(it - offers_.begin());
    selectedCallback_ = std::move(selected);

    std::vector<Ptr<Node>> rows;
    // makeRow() reads selected_ to show the frame, so the rows are made after it is set.
    for (size_t i = 0; i < offers_.size(); ++i)
        rows.push_back(makeRow(i));
    Ptr<ScrollGrid> list =
        ScrollGrid::create(Size(ViewWidth, ViewHeight), Size(ViewWidth, RowHeight), 1, rows);
    if (!list) return false;
    // Half the view's size, -230 and -215, centres the list on this panel's origin.
    list->setPosition(-ViewWidth / 2, -ViewHeight / 2);
    list_ = list.get();
    addChild(list, 0, ListTag);
    return true;
}

Ptr<Node> MarketListPanel::makeRow(size_t index) {
    const MarketItem& offer = *offers_[index];
    Ptr<Sprite> frame = menu::sprite("shop_listbox.png");
    Size size = frame->getContentSize();
    Ptr<Button> row = Button::createWithSize(size, [this, index](Button*) { select(index); });
    row->setSoundName(LoadManager::audioPath(menu::PressSound));
    frame->setPosition(size.width / 2, size.height / 2);
    row->addChild(frame, 0, RowFrameTag);
    Ptr<Sprite> selected = menu::sprite("shop_boxSelected.png", Vec2(size.width / 2, size.height / 2));
    selected->setVisible(index == selected_);
    row->addChild(selected, 1, RowSelectedTag);
    // The icon's callback holds its own reference, so the offer lives as long as the button that
    // opens its details.
    Ptr<MarketItem> held = offers_[index];
    Ptr<Button> icon = Button::create(offer.getImagePath(), [this, held](Button*) {
        if (Ptr<MarketItemPopupPanel> popup = MarketItemPopupPanel::create(held)) {
            popup->showOn(CommonLayer::of(this));
        }
    });
    if (icon) {
        icon->setPosition(60, size.height / 2);
        row->addChild(icon, 2, RowIconTag);
    }
    row->addChild(menu::label(offer.getName(), 24, menu::TextBrown, Vec2(120, size.height / 2 + 16),
                              Vec2::ANCHOR_MIDDLE_LEFT),
                  2, RowNameTag);
    row->addChild(menu::label(offer_view::priceText(offer), 20, menu::TextBrown,
                              Vec2(120, size.height / 2 - 20), Vec2::ANCHOR_MIDDLE_LEFT),
                  2, RowPriceTag);
    return row;
}

MarketItem* MarketListPanel::getSelectedOffer() const {
    return selected_ < offers_.size() ? offers_[selected_].get() : nullptr;
}

// Selecting the row that is already framed still runs the callback; an index past the end does
// nothing.
void MarketListPanel::select(size_t index) {
    if (index >= offers_.size()) return;
    // One pass both hides the old frame and shows the new one, so at most one row is framed.
    for (size_t i = 0; i < offers_.size(); ++i)
        if (Node* frame = list_->getCell(i)->getChildByTag(RowSelectedTag)) frame->setVisible(i == index);
    selected_ = index;
    if (selectedCallback_) selectedCallback_(offers_[index].get());
}

}  // namespace lodestar
