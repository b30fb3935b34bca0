#pragma once

#include <vector>

#include "platform/Ref.h"

namespace lodestar {

class Combat;
class ItemModel;

// The bonus chests of the victory screen: their prices and what they hold, by the level bracket
// of the enemies killed.
class WinRules {
  public:
    static constexpr int ChestCount = 3;
    static constexpr int LastRewardBracket = 6;
    static constexpr int TicketItemId = 50301;
    static constexpr int MaterialItemBase = 50000;

    // (sum of the killed enemies' levels / number killed) / 10; -1 when nothing was killed, so
    // that no chest is offered.
    static int bracketOf(const std::vector<int>& killedLevels);
    static int bracketOfBattle(const Combat& combat);
    // The price of the chest opened `chestNumber`-th (1 to 3) and of the opening after it (0
    // after the third).
    static void generateMoney(int bracket, int chestNumber, int& price, int& nextPrice);
    // The id the draw names: r = gameRand(0, 99) against the bracket's thresholds. Brackets above
    // the last with a list use the last one's.
    static int drawRewardId(int bracket, int chestNumber);
    // The item of a drawn id; when the item data has none, the bracket's material item instead
    // (the id is logged). Null only when that is missing too.
    static Ptr<ItemModel> resolveReward(int bracket, int drawnId);
    static Ptr<ItemModel> generateReward(int bracket, int chestNumber);
};

}  // namespace lodestar
