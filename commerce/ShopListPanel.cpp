/*
 * Stacks the wares as rows of a one-column scrolling grid and remembers which row is selected. A
 * touch on a row comes back to select, which moves the highlight and the stored index together;
 * getSelectedWare reads the ware back from that row.
 */
#include "commerce/ShopListPanel.h"

#include "menus/MenuWidgets.h"

namespace lodestar {

namespace {
constexpr float TitleY = 230, ListY = -10;
}

Ptr<ShopListPanel> ShopListPanel::create(const std::vector<Ptr<ItemModel>>& wares,
                                         std::function<void(ItemModel*)> details) {
    return createWithInit<ShopListPanel>(wares, std::move(details));
}

bool ShopListPanel::init(const std::vector<Ptr<ItemModel>>& wares, std::function<void(ItemModel*)> details) {
    addChild(menu::sprite("shop_title_itemList.png", Vec2(0, TitleY)), 1, TitleTag);
    addChild(menu::sprite("shop_listbox_bg.png", Vec2(0, ListY)), 0, BackgroundTag);
    std::vector<Ptr<Node>> rows;
    for (size_t i = 0; i < wares.size(); ++i) {
        ItemModel* ware = wares[i].get();
        // The captured index is the ware's place in the list and select expects a row's place;
        // they agree as long as every ware yields a row, which needs wares without null entries.
        Ptr<ShopListNode> row = ShopListNode::create(
            wares[i], [this, i](Button*) { select(i); }, [details, ware](Button*) { details(ware); });
        if (row) rows.push_back(row);
    }
    Ptr<ScrollGrid> list =
        ScrollGrid::create(Size(ViewWidth, ViewHeight), Size(ViewWidth, RowHeight), 1, rows);
    if (!list) return false;
    list->setPosition(-ViewWidth / 2, ListY - ViewHeight / 2);
    // A plain pointer, kept valid by the child reference added next. It must be set before select,
    // which reads it.
    list_ = list.get();
    addChild(list, 1, ListTag);
    select(0);
    return true;
}

ShopListNode* ShopListPanel::getRow(size_t index) const {
    return dynamic_cast<ShopListNode*>(list_->getCell(index));
}

ItemModel* ShopListPanel::getSelectedWare() const {
    ShopListNode* row = getRow(selected_);
    return row ? row->getWare() : nullptr;
}

void ShopListPanel::select(size_t index) {
    // Covers an empty shop too: select(0) then finds no row and changes nothing.
    if (index >= list_->getCellCount()) return;
    for (size_t i = 0; i < list_->getCellCount(); ++i)
        getRow(i)->setSelected(i == index);
    selected_ = index;
}

}  // namespace lodestar
