/*
 * Collects the items the forge can work on in the given mode and shows them as a grid of cells.
 * The list is taken once at `init()`, and the grid is filled from it in the same order, so an
 * item's index is also its cell's index; finding and marking a cell rest on that. Later changes in
 * the archive need a new panel.
 */
#include "menus/ForgePackagePanel.h"

#include <algorithm>

#include "core/Config.h"
#include "menus/MenuWidgets.h"
#include "menus/PackageCell.h"
#include "state/Archive.h"
#include "state/ForgeRules.h"
#include "state/ListOrders.h"

namespace lodestar {

Ptr<ForgePackagePanel> ForgePackagePanel::create(Mode mode, std::function<void(UserItem*, Node*)> touched) {
    return createWithInit<ForgePackagePanel>(mode, std::move(touched));
}

std::vector<Ptr<UserItem>> ForgePackagePanel::listItems(Mode mode) {
    std::vector<Ptr<UserItem>> items;
    Archive* archive = Archive::getInstance();
    if (!archive) return items;
    if (mode == Mode::Strengthen) {
        std::vector<Ptr<UserEquipment>> pieces = archive->getEquipmentList();
        // Worn pieces are added to the archive's own list, and the sort comes after, so they mix
        // with the rest instead of trailing behind.
        for (const auto& hero : archive->getParty())
            for (int slot = 0; slot < Character::kSlotCount; ++slot)
                if (UserEquipment* worn = hero->getEquipment(slot)) pieces.emplace_back(worn);
        // Stable, so pieces the order holds equal keep the sequence they were gathered in and do
        // not swap cells between rebuilds.
        std::stable_sort(pieces.begin(), pieces.end(), EquipmentOrder());
        items.assign(pieces.begin(), pieces.end());
        return items;
    }
    for (int id = FirstStoneId; id <= LastStoneId; ++id) {
        UserItem* stone = archive->getUserItem(Config::getInstance()->getItem(id).get());
        // Stones with none left get no cell, so a cell's index says nothing about the grade:
        // owning only the first and third stones puts the third in cell 1.
        if (stone && stone->getAmount() > 0) items.emplace_back(stone);
    }
    return items;
}

bool ForgePackagePanel::init(Mode mode, std::function<void(UserItem*, Node*)> touched) {
    mode_ = mode;
    addChild(menu::sprite("system_window_bg3.png"), 0, BackgroundTag);
    items_ = listItems(mode);
    grid_ = package_cell::addGrid(*this, items_, touched, GridTag, ScrollBarTag);
    // Failing here lets `cellOf()` use `grid_` without a check.
    if (!grid_) return false;
    return true;
}

// Two pieces can share an id and still differ in stars, so pieces are compared by address; a stone
// is known by its id alone.
Node* ForgePackagePanel::cellOf(const UserItem* item) const {
    if (!item) return nullptr;
    for (size_t i = 0; i < items_.size(); ++i) {
        bool same = mode_ == Mode::Strengthen ? items_[i].get() == item : items_[i]->getId() == item->getId();
        if (same) return grid_->getCell(i);
    }
    return nullptr;
}

// The old frame comes off before the new one goes on, so choosing the same item again leaves it
// marked. An item that is not listed leaves no cell marked.
void ForgePackagePanel::select(const UserItem* item) {
    if (selected_) package_cell::setSelected(*selected_, false);
    selected_ = cellOf(item);
    if (selected_) package_cell::setSelected(*selected_, true);
}

}  // namespace lodestar
