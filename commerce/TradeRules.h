#pragma once

#include <cstdint>
#include <vector>

#include "models/ItemModel.h"
#include "models/MarketItem.h"
#include "platform/Ref.h"
#include "state/UserItem.h"

namespace lodestar {

class Archive;
class Character;
class GlobalData;

// The rules of buying and selling, without any screen: the shop (coins for the items' prices,
// 60 % back on a sale) and the market (offers for coins or diamonds). Totals are worked out in
// 64 bits, and goods are handed over only once their price has been taken.

// No trade moves more units than this at once.
constexpr int MaxTradeQuantity = 9999;

enum class TradeResult {
    Done,
    BadQuantity,     // below 1 or above MaxTradeQuantity
    NotEnoughMoney,  // the purse holds less than the total
    NotOwned,        // the package holds fewer units than asked for
    CannotSell,      // mission items and other items are not bought back
    PurseFull,       // the coins received would not fit the purse
    PetOwned,        // an offer's pet is in the party's pets already
    NoGoods,         // the offer hands out nothing (or its energy has no hero to go to)
};

// ---- shop

// quantity x price.
int64_t shopBuyTotal(const ItemModel& ware, int quantity);
// What the sell panel shows: trunc(quantity x price x 0.6).
int64_t shopSellShownTotal(const ItemModel& ware, int quantity);
// What a sale pays: quantity x trunc(price x 0.6), a little below the shown total at times.
int64_t shopSellPayout(const ItemModel& ware, int quantity);
// Equipment always sells; mission items and other items never do.
bool canSell(const UserItem& item);
// Takes the total and puts `quantity` of the ware into the package.
TradeResult shopBuy(Archive& archive, ItemModel* ware, int quantity);
// Takes `quantity` units out of the package, then pays for exactly those.
TradeResult shopSell(Archive& archive, UserItem* item, int quantity);
// What the shop offers to buy back: every piece and item of the package held at least once, by
// kind, then id.
std::vector<Ptr<UserItem>> shopPackageItems(const Archive& archive);

// ---- market

enum class Currency { Coins, Diamonds };
struct OfferPrice {
    Currency currency = Currency::Coins;
    int unit = 0;
};
// In coins when the offer has a coin price, else in diamonds.
OfferPrice offerPrice(const MarketItem& offer);
int64_t offerTotal(const MarketItem& offer, int quantity);
// What the player holds in a currency: the game's coins or the account's diamonds.
int64_t purse(Currency currency, const Archive& archive, const GlobalData& account);

// The quick-buy offers with an effect of their own instead of contents.
constexpr int EnergyOfferId = 401;
constexpr int PowerOfferId = 402;
constexpr int EnergyPerUnit = 2500;
constexpr int PowerPerUnit = 10;

// The market screen gives a package's coins once; the quick market gives them for every unit and
// knows the energy and power offers.
enum class MarketForm { Screen, Quick };

// The quantity may be raised only for offers without pets.
bool marketCanAdd(const MarketItem& offer);
// Whether marketBuy would sell: something to hand out (energy needs a hero), no pet of the offer
// owned, and the total within the purse.
bool marketCanBuy(const MarketItem& offer, int quantity, MarketForm form, const Archive& archive,
                  const GlobalData& account, const Character* hero = nullptr);
// Takes the price, hands over the contents (energy to `hero`), then saves the game, and the account
// when diamonds were paid. Nothing changes unless the answer is Done.
TradeResult marketBuy(const MarketItem& offer, int quantity, MarketForm form, Archive& archive,
                      GlobalData& account, Character* hero = nullptr);

}  // namespace lodestar
