#pragma once

#include <cstdint>
#include <functional>

#include "commerce/QuantityChooser.h"
#include "menus/PopupPanel.h"
#include "models/ItemModel.h"
#include "state/UserItem.h"

namespace lodestar {

// The shop's quantity choosers: how many, the total and the purse, and the confirm button.
// ShopBuyPanel buys a ware (no more than the purse pays: the total turns red and the button grey),
// ShopSellPanel sells an owned item (no more than owned).
class ShopQuantityPanel : public PopupPanel {
  public:
    enum Tag : int { WindowTag = 1, CloseTag, QuantityTag, TotalTag, MoneyTag, ConfirmTag };
    using Confirm = std::function<void(int quantity)>;

    bool init(int maxQuantity, const char* confirmSound, Confirm confirm);
    // The figures again, from the current state.
    void rebuild() override;
    QuantityChooser* getQuantityChooser() const { return chooser_; }
    int getQuantity() const { return chooser_->getQuantity(); }

  protected:
    virtual int64_t total(int quantity) const = 0;
    // Whether the confirm button acts for this quantity.
    virtual bool canConfirm(int quantity) const = 0;

  private:
    QuantityChooser* chooser_ = nullptr;
    Label* total_ = nullptr;
    Label* money_ = nullptr;
    Button* confirm_ = nullptr;
};

class ShopBuyPanel : public ShopQuantityPanel {
  public:
    static Ptr<ShopBuyPanel> create(Ptr<ItemModel> ware, Confirm confirm);
    bool init(Ptr<ItemModel> ware, Confirm confirm);

  protected:
    int64_t total(int quantity) const override;
    bool canConfirm(int quantity) const override;

  private:
    Ptr<ItemModel> ware_;
};

class ShopSellPanel : public ShopQuantityPanel {
  public:
    static Ptr<ShopSellPanel> create(Ptr<UserItem> item, Confirm confirm);
    bool init(Ptr<UserItem> item, Confirm confirm);

  protected:
    int64_t total(int quantity) const override;
    bool canConfirm(int quantity) const override { return true; }

  private:
    Ptr<UserItem> item_;
};

}  // namespace lodestar
