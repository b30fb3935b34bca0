#pragma once

#include "commerce/QuantityChooser.h"
#include "models/MarketItem.h"
#include "platform/Node.h"

namespace lodestar {

// Beside the market's list: the selected offer, the quantity, the total and what the player holds
// in the offer's currency (its "+" buys coins in the quick market, or goes to the recharge screen
// for diamonds), and the buy button, grey while the purchase cannot be made.
class MarketBuyPanel : public Node {
  public:
    enum Tag : int {
        BackgroundTag = 1,
        NameTag,
        ContentsTag,
        QuantityTag,
        TotalTag,
        PurseTag,
        PursePlusTag,
        BuyTag
    };
    static Ptr<MarketBuyPanel> create(Ptr<MarketItem> offer);
    bool init(Ptr<MarketItem> offer);

    bool canAdd() const;
    bool canBuy() const;
    // Pays for the chosen quantity and hands it over; false, changing nothing, when it cannot.
    bool buy();
    // The figures again, from the current state.
    void refresh();

    MarketItem* getOffer() const { return offer_.get(); }
    QuantityChooser* getQuantityChooser() const { return chooser_; }

  private:
    void purseMore();

    Ptr<MarketItem> offer_;
    QuantityChooser* chooser_ = nullptr;
    Label* total_ = nullptr;
    Label* purse_ = nullptr;
    Button* buy_ = nullptr;
};

}  // namespace lodestar
