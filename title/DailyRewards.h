#pragma once

#include <utility>
#include <vector>

namespace lodestar {

class Archive;
class GlobalData;

// The two ladders of login rewards: seven for consecutive login days, thirty for total days.
struct DailyReward {
    int coins = 0;
    int diamonds = 0;
    int pet = 0;                             // role id of a pet that joins, 0 none
    std::vector<std::pair<int, int>> items;  // item id, count
};

namespace daily_rewards {

constexpr int ContinuousCount = 7;
constexpr int TotalCount = 30;

// The reward for taking the n-th reward (from 1) of a ladder; null outside the ladder.
const DailyReward* continuous(int n);
const DailyReward* total(int n);
// Whether the ladder's button may be pressed: rewards left, and days not yet rewarded.
bool canTakeContinuous(int taken, int longestRun);
bool canTakeTotal(int taken, int totalDays);
// Pays a reward: coins and items to the saved game, diamonds to the account, the pet to the game.
// An item id the item data does not know is skipped and logged; the rest is paid.
void grant(const DailyReward& reward, Archive& game, GlobalData& account);
// Takes the next reward of a ladder when it may be taken (counts it, pays it, stores both the
// account data and the saved game); false when it may not.
bool takeContinuous(Archive& game, GlobalData& account);
bool takeTotal(Archive& game, GlobalData& account);

}  // namespace daily_rewards
}  // namespace lodestar
