#pragma once

#include <functional>
#include <vector>

#include "commerce/ShopListNode.h"
#include "menus/ScrollGrid.h"
#include "platform/Node.h"

namespace lodestar {

// The shop's wares, one row each in the merchant's order under the list's title; one row is
// selected (the first at the start).
class ShopListPanel : public Node {
  public:
    enum Tag : int { TitleTag = 1, BackgroundTag, ListTag };
    static constexpr float ViewWidth = 446, ViewHeight = 390, RowHeight = 102;

    // `details` opens a ware's information.
    static Ptr<ShopListPanel> create(const std::vector<Ptr<ItemModel>>& wares,
                                     std::function<void(ItemModel*)> details);
    bool init(const std::vector<Ptr<ItemModel>>& wares, std::function<void(ItemModel*)> details);

    ItemModel* getSelectedWare() const;
    void select(size_t index);
    ScrollGrid* getList() const { return list_; }
    ShopListNode* getRow(size_t index) const;

  private:
    ScrollGrid* list_ = nullptr;
    size_t selected_ = 0;
};

}  // namespace lodestar
