#pragma once

#include <functional>

#include "menus/ScrollGrid.h"
#include "state/UserItem.h"

namespace lodestar {

// What the party could sell: every piece and item of the package held at least once, by kind and
// id, in a scrolling grid of four columns with a scroll bar when it is taller than the view; an
// amount above 1 is written on its cell. Releasing on a cell opens the item's information.
class ShopPackagePanel : public Node {
  public:
    enum Tag : int { BackgroundTag = 1, GridTag, ScrollbarTag };
    enum CellTag : int { CellBoxTag = 1, CellIconTag, CellAmountTag };
    static constexpr int Columns = 4;
    static constexpr float CellWidth = 103, CellHeight = 105, ViewWidth = 437, ViewHeight = 358;

    static Ptr<ShopPackagePanel> create(std::function<void(UserItem*)> opened);
    bool init(std::function<void(UserItem*)> opened);

    ScrollGrid* getGrid() const { return grid_; }
    // The item of a cell, in the order shown.
    UserItem* getItem(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
    size_t getItemCount() const { return items_.size(); }

  private:
    std::vector<Ptr<UserItem>> items_;
    ScrollGrid* grid_ = nullptr;
};

}  // namespace lodestar
