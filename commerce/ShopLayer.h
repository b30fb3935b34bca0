#pragma once

#include <functional>
#include <vector>

#include "commerce/ShopListPanel.h"
#include "commerce/ShopPackagePanel.h"
#include "commerce/TradeRules.h"
#include "menus/PopupPanel.h"
#include "platform/Json.h"

namespace lodestar {

// A merchant's shop: the wares on the left, bought for coins with a quantity chooser; the party's
// package on the right, from which what the shop buys back is sold at six tenths of its price.
// Opened by a story step with its wares; when the shop leaves the screen the step is told (the
// closed callback) and its script goes on.
class ShopLayer : public CommonLayer {
  public:
    enum Tag : int { ListTag = 1, PackageTag = 2, MoneyBarTag, BuyTag, PanelTag };
    // The scroll bar's pictures come with the common atlas.
    static constexpr const char* const Atlases[] = {"data/images/affix.plist", "data/images/itemIcon.plist",
                                                    "data/images/system_shop.plist",
                                                    "data/images/system_common.plist"};

    static Ptr<ShopLayer> create(std::vector<Ptr<ItemModel>> wares, std::function<void()> closed = nullptr);
    // The wares of a merchant's "items" array (objects with an item "id"), in its order; an id
    // that names no item is left out.
    static std::vector<Ptr<ItemModel>> readWares(const JsonValue& items);
    bool init(std::vector<Ptr<ItemModel>> wares, std::function<void()> closed);

    TradeResult buy(ItemModel* ware, int quantity);
    TradeResult sell(UserItem* item, int quantity);
    // The package panel again, from the current package (the money bar follows by itself).
    void rebuild() override;

    ShopListPanel* getListPanel() const { return getChildByTag<ShopListPanel>(ListTag); }
    ShopPackagePanel* getPackagePanel() const { return getChildByTag<ShopPackagePanel>(PackageTag); }
    // The pop-up open on the shop (a quantity chooser or an item's information), if any.
    PopupPanel* getPanel() const { return getChildByTag<PopupPanel>(PanelTag); }

    void openBuyPanel();
    void openSellPanel(UserItem* item);
    void openWareInfo(ItemModel* ware);
    void openItemInfo(UserItem* item);

  private:
    void showPanel(Ptr<PopupPanel> panel);

    std::vector<Ptr<ItemModel>> wares_;
};

}  // namespace lodestar
