#pragma once

#include <functional>

#include "menus/PopupPanel.h"
#include "models/ItemModel.h"
#include "state/UserItem.h"

namespace lodestar {

// An item's information over the shop: for a ware (a record) or an owned item. It shows the name
// and kind; for equipment the level, the record's attributes and, for an owned piece, its stars
// and enchantment; for usable items their effects; for an owned item the amount; and the
// description. An owned item the shop buys back carries the sell button.
class ShopItemPopupPanel : public PopupPanel {
  public:
    enum Tag : int { WindowTag = 1, CloseTag, NameTag, TextTag, StarsTag, SellTag };
    using Sell = std::function<void(UserItem*)>;

    static Ptr<ShopItemPopupPanel> createForWare(Ptr<ItemModel> ware);
    static Ptr<ShopItemPopupPanel> createForItem(Ptr<UserItem> item, Sell sell);
    bool init(Ptr<ItemModel> record, Ptr<UserItem> item, Sell sell);
    void rebuild() override {}

    // The lines of text shown under the name.
    static std::string describe(const ItemModel& record, const UserItem* item);

  private:
    Ptr<ItemModel> record_;
    Ptr<UserItem> item_;
};

}  // namespace lodestar
