#pragma once

#include "menus/PopupPanel.h"
#include "models/MarketItem.h"

namespace lodestar {

// An offer's details over the market screen: its name, price and contents, and what its item is
// for. The close button or "back" closes it.
class MarketItemPopupPanel : public PopupPanel {
  public:
    enum Tag : int { WindowTag = 1, CloseTag, NameTag, PriceTag, ContentsTag, DescriptionTag };
    static Ptr<MarketItemPopupPanel> create(Ptr<MarketItem> offer);
    bool init(Ptr<MarketItem> offer);
    // Nothing changes while the details are open.
    void rebuild() override {}

  private:
    Ptr<MarketItem> offer_;
};

}  // namespace lodestar
