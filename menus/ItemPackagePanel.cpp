/*
 * Builds the package list for one tab, then lays it out as a scrolling grid of cells. The list is
 * taken once in init and kept in items_; its index is also the cell index in grid_, which is how
 * an item is traced back to its cell. The panel does not follow later changes in the archive.
 */
#include "menus/ItemPackagePanel.h"

#include <algorithm>

#include "menus/MenuWidgets.h"
#include "menus/PackageCell.h"
#include "state/Archive.h"
#include "state/ListOrders.h"

namespace lodestar {

Ptr<ItemPackagePanel> ItemPackagePanel::create(bool equipmentTab,
                                               std::function<void(UserItem*, Node*)> touched) {
    return createWithInit<ItemPackagePanel>(equipmentTab, std::move(touched));
}

std::vector<Ptr<UserItem>> ItemPackagePanel::listItems(bool equipmentTab) {
    std::vector<Ptr<UserItem>> items;
    Archive* archive = Archive::getInstance();
    if (!archive) return items;
    if (equipmentTab) {
        std::vector<Ptr<UserEquipment>> pieces = archive->getEquipmentList();
        // A stable sort leaves pieces that compare equal in the archive's order, so they do not
        // swap places between rebuilds.
        std::stable_sort(pieces.begin(), pieces.end(), EquipmentOrder());
        items.assign(pieces.begin(), pieces.end());
        return items;
    }
    // Forge materials and pet food stay in the package at 0 once obtained: only what is owned shows.
    for (const auto& [id, item] : archive->getCanUseItems())
        if (item->getAmount() > 0) items.push_back(item);
    for (const auto& [id, item] : archive->getOtherItems())
        if (item->getAmount() > 0) items.push_back(item);
    std::stable_sort(items.begin(), items.end(), UserItemOrder());
    return items;
}

bool ItemPackagePanel::init(bool equipmentTab, std::function<void(UserItem*, Node*)> touched) {
    addChild(menu::sprite("system_window_bg3.png"), 0, BackgroundTag);
    items_ = listItems(equipmentTab);
    grid_ = package_cell::addGrid(*this, items_, touched, GridTag, ScrollBarTag);
    if (!grid_) return false;
    return true;
}

// Matches the object itself, not its id or kind, and gives null for an item that is not listed.
Node* ItemPackagePanel::cellOf(const UserItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return grid_->getCell(i);
    return nullptr;
}

}  // namespace lodestar
