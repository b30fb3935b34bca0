/*
 * Turns the levels of killed enemies into a bracket, and the bracket into chest prices and a drawn
 * item. bracketOfBattle gathers the levels and bracketOf averages them; the price and reward
 * methods take that number and clamp it to their own tables, which differ in length.
 * generateReward first draws an id by chance and then looks it up in the item data. Nothing is
 * kept between calls.
 */
#include "combat_ui/WinRules.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "core/Config.h"
#include "core/GameRand.h"
#include "models/ItemModel.h"
#include "state/CombatRole.h"

namespace lodestar {

namespace {
// Chest prices by bracket, in the order the chests are opened; the last row is every bracket
// from 7 up.
constexpr std::array<std::array<int, 3>, 8> Prices = {{{0, 10, 20},
                                                       {0, 20, 50},
                                                       {0, 60, 120},
                                                       {0, 100, 200},
                                                       {0, 150, 300},
                                                       {150, 250, 400},
                                                       {200, 350, 450},
                                                       {450, 450, 450}}};

// The thresholds are cumulative upper bounds, so they must not decrease. In the first row r 0 to
// 39 gives equipment or a general-list item, and 40 to 54, 55 to 69, 70 to 84 and 85 to 99 give
// the four fixed items, 15 percent each.
struct RewardRow {
    int t1, t2, t3, t4;  // thresholds of r
    int m, s;            // material and special grade
    bool allKinds;       // equipment kinds 0 to 7, otherwise without kind 2
};
constexpr std::array<RewardRow, 7> Rewards = {{{40, 55, 70, 85, 1, 1, false},
                                               {80, 85, 90, 95, 2, 1, false},
                                               {60, 70, 80, 90, 2, 2, true},
                                               {40, 55, 70, 85, 3, 3, true},
                                               {40, 55, 70, 85, 3, 3, true},
                                               {40, 55, 70, 85, 4, 4, true},
                                               {40, 55, 70, 85, 4, 4, true}}};

// Clamping keeps the index inside the table: -1 reads row 0 and 9 reads row 6.
const RewardRow& rowOf(int bracket) {
    return Rewards[size_t(std::clamp(bracket, 0, WinRules::LastRewardBracket))];
}

// Both bounds of the draw are inclusive, hence the size less one. The list must not be empty, or
// the upper bound would be -1.
template <class T>
T pick(const std::vector<T>& list) {
    return list[size_t(gameRand(0, int(list.size()) - 1))];
}
}  // namespace

int WinRules::bracketOf(const std::vector<int>& killedLevels) {
    if (killedLevels.empty()) return -1;
    int sum = 0;
    for (int level : killedLevels)
        sum += level;
    // Both divisions drop the remainder: levels 12, 15 and 20 sum to 47, average 15 and give
    // bracket 1. The early return above also keeps the divisor from being zero.
    return sum / int(killedLevels.size()) / 10;
}

int WinRules::bracketOfBattle(const Combat& combat) {
    std::vector<int> levels;
    for (const Ptr<CombatItem>& enemy : combat.getDeadEnemies())
        levels.push_back(enemy->getRole()->getRoleAttribute(CharacterAttr::Level));
    return bracketOf(levels);
}

void WinRules::generateMoney(int bracket, int chestNumber, int& price, int& nextPrice) {
    // This table has one row more than the reward table, so bracket 7 has prices of its own while
    // its rewards come from row 6.
    const auto& row = Prices[size_t(std::clamp(bracket, 0, int(Prices.size()) - 1))];
    const int n = std::clamp(chestNumber, 1, ChestCount);
    price = row[size_t(n - 1)];
    // In bracket 1, chest 2 costs 20 and the next 50; chest 3 costs 50 and the next price is 0, as
    // there is no fourth column to read.
    nextPrice = n < ChestCount ? row[size_t(n)] : 0;
}

int WinRules::drawRewardId(int bracket, int chestNumber) {
    const RewardRow& row = rowOf(bracket);
    // The same clamp as in rowOf, so that the bracket digit in the equipment ids matches the row
    // in use.
    const int b = std::clamp(bracket, 0, LastRewardBracket);
    const int r = gameRand(0, 99);
    if (r < row.t1) {
        std::vector<int> list;
        if (chestNumber <= 1) {
            // The first chest picks evenly from four ids. In bracket 3, where m is 3, they are
            // 20003, 20103, 20203 and 20303.
            for (int base : {20000, 20100, 20200, 20300})
                list.push_back(base + row.m);
        } else {
            // Later chests pick from two ids per kind: kind 3 in bracket 2 adds 10321 and 10322.
            // That makes 16 ids, or 14 when kind 2 is left out.
            for (int kind = 0; kind <= 7; ++kind) {
                if (kind == 2 && !row.allKinds) continue;
                list.push_back(10000 + 100 * kind + 10 * b + 1);
                list.push_back(10000 + 100 * kind + 10 * b + 2);
            }
        }
        return pick(list);
    }
    // Each test relies on the ones before it having returned. In bracket 1, r 80 to 84 gives
    // 50001, 85 to 89 the ticket, 90 to 94 item 20401 and 95 to 99 item 50101.
    if (r < row.t2) return MaterialItemBase + row.s;
    if (r < row.t3) return TicketItemId;
    if (r < row.t4) return 20400 + row.s;
    return 50100 + row.s;
}

Ptr<ItemModel> WinRules::resolveReward(int bracket, int drawnId) {
    if (Ptr<ItemModel> item = Config::getInstance()->getItem(drawnId)) return item;
    const int material = MaterialItemBase + rowOf(bracket).s;
    std::fprintf(stderr, "lodestar: the chest drew item %d, which the item data lacks; it gives item %d\n",
                 drawnId, material);
    return Config::getInstance()->getItem(material);
}

Ptr<ItemModel> WinRules::generateReward(int bracket, int chestNumber) {
    return resolveReward(bracket, drawRewardId(bracket, chestNumber));
}

}  // namespace lodestar
