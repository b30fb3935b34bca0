#pragma once

#include <functional>

#include "models/ItemModel.h"
#include "platform/Button.h"

namespace lodestar {

// One row of the shop's wares: the icon on its box (touch it for the ware's details), the name and
// the price. Releasing on the row selects it.
class ShopListNode : public Button {
  public:
    enum Tag : int { FrameTag = 1, IconBoxTag, IconTag, NameTag, CoinTag, PriceTag, SelectedTag };
    static Ptr<ShopListNode> create(Ptr<ItemModel> ware, Callback selected, Callback details);
    bool init(Ptr<ItemModel> ware, Callback selected, Callback details);
    void setSelected(bool selected);
    ItemModel* getWare() const { return ware_.get(); }

  private:
    Ptr<ItemModel> ware_;
};

}  // namespace lodestar
