#pragma once

#include <functional>
#include <vector>

#include "menus/ScrollGrid.h"
#include "platform/Node.h"
#include "state/UserItem.h"

namespace lodestar {

// The item screen's package: the equipment tab lists the pieces nobody wears in the menus'
// equipment order; the item tab every other item owned (amount above 0), in the menus' item
// order.
class ItemPackagePanel : public Node {
  public:
    enum Tag : int { BackgroundTag = 1, GridTag, ScrollBarTag };

    static Ptr<ItemPackagePanel> create(bool equipmentTab,
                                        std::function<void(UserItem*, Node* cell)> touched);
    bool init(bool equipmentTab, std::function<void(UserItem*, Node* cell)> touched);
    static std::vector<Ptr<UserItem>> listItems(bool equipmentTab);

    const std::vector<Ptr<UserItem>>& getItems() const { return items_; }
    ScrollGrid* getGrid() const { return grid_; }
    Node* cellOf(const UserItem* item) const;

  private:
    std::vector<Ptr<UserItem>> items_;
    ScrollGrid* grid_ = nullptr;
};

}  // namespace lodestar
