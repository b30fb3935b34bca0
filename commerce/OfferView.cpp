/*
 * Turns an offer into what the market screens show of it. thingsOf() flattens the different kinds
 * of offer into one list of icons and amounts, and contents() lays that list out in a row. The two
 * text functions work from the offer's id and from offerPrice().
 */
#include "commerce/OfferView.h"

#include <vector>

#include "commerce/TradeRules.h"
#include "menus/MenuWidgets.h"

namespace lodestar::offer_view {

namespace {

struct Thing {
    std::string icon;
    int amount;
};

std::vector<Thing> thingsOf(const MarketItem& offer) {
    std::vector<Thing> things;
    if (offer.getMoney() != 0) things.push_back({CoinIcon, offer.getMoney()});
    if (auto* package = dynamic_cast<const MarketPackageItem*>(&offer)) {
        for (const ItemGrant& grant : package->getItems())
            if (grant.item) things.push_back({grant.item->getImagePath(), grant.amount});
        // A pet is drawn with the offer's own picture, once per pet.
        for (const auto& pet : package->getPets())
            if (pet) things.push_back({offer.getImagePath(), 1});
    } else if (auto* single = dynamic_cast<const MarketSingleItem*>(&offer)) {
        // A single offer that has money shows the coins alone; its item or pet is left out.
        if (offer.getMoney() == 0 && single->getItem() && single->getItem()->item)
            things.push_back({single->getItem()->item->getImagePath(), single->getItem()->amount});
        else if (offer.getMoney() == 0 && single->getPet())
            things.push_back({offer.getImagePath(), 1});
    }
    return things;
}

}  // namespace

Ptr<Node> contents(const MarketItem& offer) {
    Ptr<Node> row = Node::create();
    std::vector<Thing> things = thingsOf(offer);
    // Half the row's width to the left: three things stand at -100, 0 and 100. With nothing to
    // draw, the loop never reads x.
    float x = -IconStep * float(things.size() - 1) / 2;
    for (const Thing& thing : things) {
        row->addChild(menu::sprite(thing.icon, Vec2(x, 0)));
        // Anchored at its right edge, so longer amounts grow to the left over the icon.
        if (thing.amount > 1)
            if (Ptr<Label> amount = menu::label(std::to_string(thing.amount), 20, menu::AmountBrown,
                                                Vec2(x + 38, -30), Vec2(1, 0.5f)))
                row->addChild(amount, 1);
        x += IconStep;
    }
    return row;
}

std::string effectText(const MarketItem& offer) {
    if (offer.getId() == EnergyOfferId) return "购买可获得" + std::to_string(EnergyPerUnit) + "精元";
    if (offer.getId() == PowerOfferId) return "购买可获得" + std::to_string(PowerPerUnit) + "体力";
    return "";
}

// The price of one unit; the chosen quantity plays no part.
std::string priceText(const MarketItem& offer) {
    OfferPrice price = offerPrice(offer);
    return std::to_string(price.unit) + (price.currency == Currency::Coins ? "铜钱" : "宝石");
}

}  // namespace lodestar::offer_view
