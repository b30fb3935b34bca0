/*
 * Builds the cells of a package grid and lays them out in a scrolling view. addGrid() makes a cell
 * for each item with create() and ties its touch to that item; setSelected() later changes the
 * mark on a single cell, leaving it to the caller to unmark the previous one.
 */
#include "menus/PackageCell.h"

#include "core/LoadManager.h"
#include "menus/MenuWidgets.h"
#include "script/Scrollbar.h"

namespace lodestar::package_cell {

namespace {
constexpr float AmountInset = 18;
constexpr float UsingY = 26;
const Color4B AmountRim(246, 236, 214, 255);
// The scroll bar's track picture and its place right of the view.
constexpr float BarTrackHeight = 430, BarGap = 4;
}  // namespace

Ptr<Button> create(UserItem& item, Button::Callback callback) {
    Ptr<Button> cell = Button::createWithSize(Size(Width, Height), std::move(callback));
    cell->setSoundName(LoadManager::audioPath(menu::PressSound));
    Vec2 middle(Width / 2, Height / 2);
    cell->addChild(menu::sprite("system_item_box.png", middle), 0, BoxTag);
    cell->addChild(menu::sprite(item.getRecord()->getImagePath(), middle), 1, IconTag);
    // Equipment is told apart by its runtime type. A character id of 0 means nobody wears the
    // piece, and a piece never shows an amount.
    auto* piece = dynamic_cast<UserEquipment*>(&item);
    if (piece && piece->getCharacterId() != 0)
        cell->addChild(menu::sprite("word_equipment_using.png", middle + Vec2(0, UsingY)), 2, UsingTag);
    if (!piece && item.getAmount() > 1)
        if (Ptr<Label> amount = amountLabel(item.getAmountString(), menu::AmountBrown,
                                            Vec2(Width - AmountInset, AmountInset)))
            cell->addChild(amount, 3, AmountTag);
    return cell;
}

Ptr<Label> amountLabel(const std::string& text, const Color4B& colour, Vec2 position, Vec2 anchor) {
    Ptr<Label> amount = menu::label(text, 20, colour, position, anchor);
    if (amount) amount->enableOutline(AmountRim, 2);
    return amount;
}

ScrollGrid* addGrid(Node& parent, const std::vector<Ptr<UserItem>>& items,
                    const std::function<void(UserItem*, Node*)>& touched, int gridTag, int barTag) {
    std::vector<Ptr<Node>> cells;
    for (const Ptr<UserItem>& item : items) {
        // The cell keeps a plain pointer to the item, so the caller's items must outlive the grid.
        UserItem* held = item.get();
        cells.push_back(create(*item, [touched, held](Button* b) { touched(held, b); }));
    }
    Ptr<ScrollGrid> view =
        ScrollGrid::create(Size(ViewWidth, ViewHeight), Size(Width, Height), Columns, cells);
    if (!view) return nullptr;
    // Half the view to the left and down puts its middle on the parent's origin, with the corner
    // at (-218.5, -179).
    view->setPosition(-ViewWidth / 2, -ViewHeight / 2);
    parent.addChild(view, 1, gridTag);
    // Cells are 100 high, four to a row: 12 items need 300 and fit the 358 view, while 13 need 400
    // and get a bar.
    if (view->getContainer()->getContentSize().height > ViewHeight)
        if (Ptr<Scrollbar> bar = Scrollbar::create(view.get())) {
            // The common track is drawn for a taller list: squeezed to this view's height.
            bar->setScaleY(ViewHeight / BarTrackHeight);
            bar->setPosition(ViewWidth / 2 + BarGap, 0);
            bar->scrollViewDidScroll(view.get());  // the view starts at the top
            parent.addChild(bar, 2, barTag);
        }
    // The parent now owns the grid, so the returned pointer is good only while the grid remains
    // its child.
    return view.get();
}

void setSelected(Node& cell, bool selected) {
    // Removing any old frame first means that selecting a cell twice does not stack two frames.
    cell.removeChildByTag(SelectedTag);
    if (selected)
        cell.addChild(menu::sprite("system_forge_box_selected.png", Vec2(Width / 2, Height / 2)), 4,
                      SelectedTag);
}

}  // namespace lodestar::package_cell
