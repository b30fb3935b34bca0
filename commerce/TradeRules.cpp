/*
 * Decides and carries out trades on the Archive and the account, with no screen involved. A trade
 * first runs through its checks, then moves money and goods, and answers with a TradeResult that
 * names the first check that failed. For the market, goodsOf turns an offer into a plain list of
 * contents, refusal judges that list, and marketBuy hands it out. marketCanBuy asks the same
 * refusal, so a screen's answer and the purchase rest on the same rules.
 */
#include "commerce/TradeRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/GlobalData.h"
#include "models/HasAttributes.h"
#include "platform/KeyValueStore.h"
#include "state/Archive.h"
#include "state/Character.h"
#include "state/ListOrders.h"

namespace lodestar {

namespace {

// Shops buy back at six tenths of the price (single precision, as the panels show it).
constexpr float SellShare = 0.6f;

// Zero and negative quantities must stop here: a negative one would turn a price into a gain.
bool validQuantity(int quantity) {
    return quantity >= 1 && quantity <= MaxTradeQuantity;
}

// Money is passed to the purse as an int, so a sum worked out in 64 bits has to lie between 0 and
// 2147483647 before it is cast.
bool fitsPurse(int64_t value) {
    return value >= 0 && value <= INT32_MAX;
}

}  // namespace

// ---- shop

int64_t shopBuyTotal(const ItemModel& ware, int quantity) {
    // Widened before multiplying: 9999 units at 300000 make 2999700000, more than an int can hold.
    return int64_t{quantity} * ware.getCost();
}

int64_t shopSellShownTotal(const ItemModel& ware, int quantity) {
    // Rounds once, over the whole total: 3 units at 9 make 27, and 16.2 is cut to 16. Above
    // 16777216 a float no longer holds every whole number, so large totals may be off by a little.
    return static_cast<int64_t>(std::trunc(static_cast<float>(shopBuyTotal(ware, quantity)) * SellShare));
}

int64_t shopSellPayout(const ItemModel& ware, int quantity) {
    // Rounds each unit before multiplying: a price of 9 gives 5.4, cut to 5, so 3 units pay 15
    // where the panel showed 16. A price of 1 pays nothing.
    return int64_t{quantity} *
           static_cast<int64_t>(std::trunc(static_cast<float>(ware.getCost()) * SellShare));
}

bool canSell(const UserItem& item) {
    ItemType type = item.getType();
    return type != ItemType::MissionItem && type != ItemType::Others;
}

TradeResult shopBuy(Archive& archive, ItemModel* ware, int quantity) {
    if (!ware || !validQuantity(quantity)) return TradeResult::BadQuantity;
    int64_t total = shopBuyTotal(*ware, quantity);
    // A total no larger than the purse also makes the cast to int below hold.
    if (total < 0 || total > archive.getMoney()) return TradeResult::NotEnoughMoney;
    // Payment comes before the goods, so a refused payment leaves the package as it was.
    if (!archive.addMoney(static_cast<int>(-total))) return TradeResult::NotEnoughMoney;
    archive.obtainItem(ware, quantity);
    return TradeResult::Done;
}

TradeResult shopSell(Archive& archive, UserItem* item, int quantity) {
    if (!item || !validQuantity(quantity)) return TradeResult::BadQuantity;
    if (!canSell(*item)) return TradeResult::CannotSell;
    // The package's own count decides, not the count of the object the screen holds.
    UserItem* owned = dynamic_cast<UserEquipment*>(item) ? item : archive.getUserItem(item->getRecord());
    // Equipment is judged by the piece itself, since two pieces of one record are separate
    // objects; other items are looked up by record, and the lookup may find none.
    if (!owned || owned->getAmount() < quantity) return TradeResult::NotOwned;
    int64_t payout = shopSellPayout(*item->getRecord(), quantity);
    // Tested before anything is taken, so a full purse costs the seller no goods.
    if (!fitsPurse(archive.getMoney() + payout)) return TradeResult::PurseFull;
    // Units leave before the coins come in, so a failed removal pays nothing. The payout was
    // worked out beforehand, and the item is not read again after this, as its last unit may be
    // gone.
    if (!archive.loseItem(owned, quantity)) return TradeResult::NotOwned;
    archive.addMoney(static_cast<int>(payout));
    return TradeResult::Done;
}

std::vector<Ptr<UserItem>> shopPackageItems(const Archive& archive) {
    std::vector<Ptr<UserItem>> items;
    // Pieces are added one by one without an amount test; the two maps may hold entries that have
    // run down to 0, which are skipped. canSell is not asked here but in shopSell.
    for (const auto& piece : archive.getEquipmentList())
        items.push_back(piece);
    for (const auto& [id, item] : archive.getCanUseItems())
        if (item->getAmount() > 0) items.push_back(item);
    for (const auto& [id, item] : archive.getOtherItems())
        if (item->getAmount() > 0) items.push_back(item);
    // Stable, so entries the order treats as equal stay as gathered: equipment, then usable items,
    // then the others.
    std::stable_sort(items.begin(), items.end(), UserItemOrder());
    return items;
}

// ---- market

OfferPrice offerPrice(const MarketItem& offer) {
    // A coin price wins when both are set: 200 coins and 5 diamonds cost 200 coins. Without one
    // the diamond price is taken, even if it is 0.
    if (offer.getMoneyCost() != 0) return {Currency::Coins, offer.getMoneyCost()};
    return {Currency::Diamonds, offer.getDiamondCost()};
}

int64_t offerTotal(const MarketItem& offer, int quantity) {
    return int64_t{quantity} * offerPrice(offer).unit;
}

int64_t purse(Currency currency, const Archive& archive, const GlobalData& account) {
    return currency == Currency::Coins ? archive.getMoney() : account.getDiamond();
}

namespace {

// What one purchase hands over.
struct Goods {
    int64_t coins = 0;
    // The grants are pointers into the offer, so the goods must not outlive it.
    std::vector<std::pair<const ItemGrant*, int64_t>> items;  // grant, units
    std::vector<Ptr<PetModel>> pets;
    int64_t power = 0;
    int64_t energy = 0;
    bool empty() const { return coins == 0 && items.empty() && pets.empty() && power == 0 && energy == 0; }
};

Goods goodsOf(const MarketItem& offer, int quantity, MarketForm form) {
    Goods goods;
    if (auto* package = dynamic_cast<const MarketPackageItem*>(&offer)) {
        // A package with 100 coins and a grant of 2 potions, bought 3 times, gives 6 potions in
        // both forms, but 100 coins on the market screen and 300 in the quick market.
        goods.coins = int64_t{package->getMoney()} * (form == MarketForm::Quick ? quantity : 1);
        for (const ItemGrant& grant : package->getItems())
            goods.items.push_back({&grant, int64_t{grant.amount} * quantity});
        // Pets are listed once whatever the quantity, which is why refusal admits offers with pets
        // only at quantity 1.
        for (const auto& pet : package->getPets())
            if (pet) goods.pets.push_back(pet);
        return goods;
    }
    auto* single = dynamic_cast<const MarketSingleItem*>(&offer);
    // An offer of neither kind yields empty goods, which refusal answers with NoGoods.
    if (!single) return goods;
    // The first content found is the only one given, in the order coins, item, pet. The two
    // numbered offers are reached only when all three are missing, and only in the quick market.
    if (single->getMoney() != 0)
        goods.coins = int64_t{single->getMoney()} * quantity;
    else if (single->getItem())
        goods.items.push_back({&*single->getItem(), int64_t{single->getItem()->amount} * quantity});
    else if (single->getPet())
        goods.pets.push_back(single->getPet());
    else if (form == MarketForm::Quick && offer.getId() == PowerOfferId)
        goods.power = int64_t{PowerPerUnit} * quantity;
    else if (form == MarketForm::Quick && offer.getId() == EnergyOfferId)
        goods.energy = int64_t{EnergyPerUnit} * quantity;
    return goods;
}

void handOver(const ItemGrant& grant, int64_t units, Archive& archive) {
    if (!grant.item) return;
    if (grant.item->isEquipment()) {
        // Every piece is rolled afresh from the grant.
        for (int64_t i = 0; i < units; ++i)
            archive.obtainItem(grant);
        return;
    }
    // Other items go in as one stack, cut to the int range if the 64-bit count exceeds it.
    archive.obtainItem(grant.item.get(), clampToInt(units));
}

}  // namespace

bool marketCanAdd(const MarketItem& offer) {
    // One unit in either form would do: the pets listed depend on neither the form nor the
    // quantity.
    return goodsOf(offer, 1, MarketForm::Screen).pets.empty();
}

namespace {

// Why a purchase of these goods would be refused; Done when it would go through.
TradeResult refusal(const MarketItem& offer, int quantity, const Goods& goods, const Archive& archive,
                    const GlobalData& account, const Character* hero) {
    // The order of the tests decides which reason the player gets: quantity, owned pet, missing
    // goods, price, then room in the purse.
    if (!validQuantity(quantity) || (!goods.pets.empty() && quantity != 1)) return TradeResult::BadQuantity;
    for (const auto& pet : goods.pets)
        if (archive.hasPet(pet->getId())) return TradeResult::PetOwned;
    if (goods.empty() || (goods.energy != 0 && !hero)) return TradeResult::NoGoods;
    OfferPrice price = offerPrice(offer);
    int64_t total = offerTotal(offer, quantity);
    if (total < 0 || total > purse(price.currency, archive, account)) return TradeResult::NotEnoughMoney;
    // Counts the price before the coins received. With 2147483000 coins, an offer of 1000 more for
    // diamonds would pass the limit, but priced at 500 coins it leaves 2147483500 and fits.
    int64_t moneyAfter = archive.getMoney() - (price.currency == Currency::Coins ? total : 0) + goods.coins;
    if (!fitsPurse(moneyAfter)) return TradeResult::PurseFull;
    return TradeResult::Done;
}

}  // namespace

bool marketCanBuy(const MarketItem& offer, int quantity, MarketForm form, const Archive& archive,
                  const GlobalData& account, const Character* hero) {
    return refusal(offer, quantity, goodsOf(offer, quantity, form), archive, account, hero) ==
           TradeResult::Done;
}

TradeResult marketBuy(const MarketItem& offer, int quantity, MarketForm form, Archive& archive,
                      GlobalData& account, Character* hero) {
    // Worked out once, so that what is judged is exactly what is handed over.
    Goods goods = goodsOf(offer, quantity, form);
    TradeResult refused = refusal(offer, quantity, goods, archive, account, hero);
    if (refused == TradeResult::NoGoods)
        std::fprintf(stderr, "lodestar: market offer %d hands out nothing%s; it is not sold\n", offer.getId(),
                     goods.energy != 0 ? " without a hero for its energy" : "");
    if (refused != TradeResult::Done) return refused;
    OfferPrice price = offerPrice(offer);
    int64_t total = offerTotal(offer, quantity);
    // The price is taken first; if the payment is refused, no goods have moved yet.
    bool paid = price.currency == Currency::Coins ? archive.addMoney(static_cast<int>(-total))
                                                  : account.addDiamond(static_cast<int>(-total));
    if (!paid) return TradeResult::NotEnoughMoney;

    // Fits an int: refusal has found that the purse still holds it after paying.
    if (goods.coins != 0) archive.addMoney(static_cast<int>(goods.coins));
    for (const auto& [grant, units] : goods.items)
        handOver(*grant, units, archive);
    for (const auto& pet : goods.pets)
        archive.petJoin(pet->getId());
    if (goods.power != 0) account.addPower(static_cast<int>(goods.power));
    // The hero needs no test here, because refusal turns down energy without one.
    if (goods.energy != 0) hero->addAttribute(CharacterAttr::Energy, static_cast<int>(goods.energy));

    // The slot and the account are stored together: a purchase is in both or in neither.
    const bool accountChanged = price.currency == Currency::Diamonds || goods.power != 0;
    KeyValueStore::getInstance().together(
        [&] { return archive.save() && (!accountChanged || account.save()); });
    return TradeResult::Done;
}

}  // namespace lodestar
