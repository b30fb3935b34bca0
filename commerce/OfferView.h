#pragma once

#include <string>

#include "models/MarketItem.h"
#include "platform/Node.h"

namespace lodestar {

// How the market screens draw an offer's contents: one icon per thing handed out (its coins, each
// item, each pet), an amount above 1 written beside its icon, in a row centred on the node's
// origin. The energy and power offers carry nothing and are told in words.
namespace offer_view {

constexpr const char* IconAtlas = "data/images/itemIcon.plist";
constexpr const char* CoinIcon = "market_coin.png";
constexpr float IconStep = 100;

Ptr<Node> contents(const MarketItem& offer);
// "购买可获得2500精元", "购买可获得10体力"; empty for other offers.
std::string effectText(const MarketItem& offer);
// An offer's price with its currency: "300铜钱", "20宝石".
std::string priceText(const MarketItem& offer);

}  // namespace offer_view
}  // namespace lodestar
