#pragma once

#include <functional>

#include "commerce/QuantityChooser.h"
#include "menus/PopupPanel.h"
#include "models/MarketItem.h"
#include "state/Character.h"

namespace lodestar {

// The quick market: a pop-up above everything for one fixed offer, opened by the screens where the
// player runs short (coins, sweep tickets, forge stones, pet food, energy, power). A purchase is
// saved at once and the menu screen underneath is rebuilt with the new amounts; the opener's
// callback runs when the pop-up closes, so the opener can refresh whatever else it shows.
class MiniMarketLayer : public PopupPanel {
  public:
    enum Tag : int { WindowTag = 1, CloseTag, NameTag, ContentsTag, QuantityTag, TotalTag, PurseTag, BuyTag };
    static constexpr int MoneyOfferId = 199;
    static constexpr int TicketOfferId = 200;
    static constexpr int FirstMaterialOfferId = 201;
    static constexpr int FirstPetFoodOfferId = 207;

    using Closed = std::function<void()>;
    // Opens the offer over the running scene; null, opening nothing, when the market has no such
    // offer (reported) or no scene runs. `hero` receives the energy offer's energy.
    static MiniMarketLayer* show(int offerId, Character* hero = nullptr, Closed closed = nullptr);
    static MiniMarketLayer* showMoney(Closed closed = nullptr);
    static MiniMarketLayer* showTicket(Closed closed = nullptr);
    // Forge stone n (0 = the first) and pet food n.
    static MiniMarketLayer* showMaterail(int n, Closed closed = nullptr);
    static MiniMarketLayer* showPetFood(int n, Closed closed = nullptr);
    static MiniMarketLayer* showEnergy(Character* hero, Closed closed = nullptr);
    static MiniMarketLayer* showPower(Closed closed = nullptr);

    bool init(Ptr<MarketItem> offer, Ptr<Character> hero);
    // Pays and hands over the chosen quantity; false (nothing changes) when it cannot be paid.
    bool buy();
    // The figures again (total, purse, whether the purchase can be paid).
    void rebuild() override;

    MarketItem* getOffer() const { return offer_.get(); }
    QuantityChooser* getQuantityChooser() const { return chooser_; }

  private:
    Ptr<MarketItem> offer_;
    Ptr<Character> hero_;
    QuantityChooser* chooser_ = nullptr;
    Label* total_ = nullptr;
    Label* purse_ = nullptr;
    Button* buy_ = nullptr;
};

}  // namespace lodestar
