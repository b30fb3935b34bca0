/*
 * Holds two fixed reward tables and the rules for taking from them. Both kinds of taking run
 * through take(): it raises the account's counter, uses the new value as the position in the
 * ladder, pays that reward and saves account and game. So rewards are taken in table order, one
 * for each call.
 */
#include "title/DailyRewards.h"

#include <cstdio>

#include "core/Config.h"
#include "core/GlobalData.h"
#include "state/Archive.h"

namespace lodestar::daily_rewards {

namespace {

DailyReward coins(int n) {
    return {.coins = n};
}
DailyReward diamonds(int n) {
    return {.diamonds = n};
}
DailyReward pet(int id) {
    return {.pet = id};
}
DailyReward item(int id, int count) {
    return {.items = {{id, count}}};
}
// One each of eight pieces whose ids step by 100 from `first`.
DailyReward set(int first) {
    // From 10041 the ids run 10041, 10141 and so on up to 10741.
    DailyReward r;
    for (int i = 0; i < 8; ++i)
        r.items.push_back({first + 100 * i, 1});
    return r;
}

// The order is the order of taking. The length must match ContinuousCount, because the test for
// taking uses the constant and the lookup uses the table's size.
const std::vector<DailyReward>& continuousLadder() {
    static const std::vector<DailyReward> ladder = {
        coins(100), item(50301, 3), item(50002, 3), coins(300), diamonds(30), item(50005, 5), pet(15),
    };
    return ladder;
}

// The same holds here with TotalCount: thirty entries, the last one a pet.
const std::vector<DailyReward>& totalLadder() {
    static const std::vector<DailyReward> ladder = {
        item(50301, 3),  coins(200),      diamonds(20),    item(50002, 3),  item(50006, 1),  item(50105, 2),
        item(20404, 10), item(50301, 5),  coins(500),      diamonds(50),    item(50003, 5),  item(50006, 3),
        item(50105, 5),  set(10041),      item(50301, 10), coins(2000),     diamonds(100),   item(50004, 10),
        item(50006, 6),  item(50105, 10), set(10051),      item(50301, 20), coins(5000),     diamonds(200),
        item(50005, 10), item(50006, 10), item(50105, 15), set(10061),      item(50301, 30), pet(14),
    };
    return ladder;
}

// Positions count from 1, so 1 gives the first entry. The pointer leads into a static table and
// stays valid after the call.
const DailyReward* at(const std::vector<DailyReward>& ladder, int n) {
    return n >= 1 && n <= int(ladder.size()) ? &ladder[size_t(n - 1)] : nullptr;
}

}  // namespace

const DailyReward* continuous(int n) {
    return at(continuousLadder(), n);
}

const DailyReward* total(int n) {
    return at(totalLadder(), n);
}

bool canTakeContinuous(int taken, int longestRun) {
    // With 2 taken and a run of 5 the answer is yes, with 5 of 5 no, and with 7 taken no run
    // helps, as the ladder is finished.
    return taken < ContinuousCount && taken < longestRun;
}

bool canTakeTotal(int taken, int totalDays) {
    return taken < TotalCount && taken < totalDays;
}

void grant(const DailyReward& reward, Archive& game, GlobalData& account) {
    if (reward.coins) game.addMoney(reward.coins);
    if (reward.diamonds) account.addDiamond(reward.diamonds);
    if (reward.pet) game.petJoin(reward.pet);
    for (const auto& [id, count] : reward.items) {
        Ptr<ItemModel> record = Config::getInstance()->getItem(id);
        if (!record) {
            std::fprintf(stderr, "lodestar: the daily reward item %d is not in the item data; skipped\n", id);
            continue;
        }
        game.obtainItem(record.get(), count);
    }
}

namespace {
bool take(Archive& game, GlobalData& account, bool ok, void (GlobalData::*count)(),
          const DailyReward* (*reward)(int), int (GlobalData::*taken)() const) {
    // The caller worked out `ok` before the counter moved; a refusal changes and saves nothing.
    if (!ok) return false;
    (account.*count)();
    // The counter is read after it was raised: going from 2 to 3, it picks the third reward.
    if (const DailyReward* r = reward((account.*taken)())) grant(*r, game, account);
    // Both are stored because a take touches both: the counter and diamonds belong to the account,
    // coins, items and pets to the game.
    account.save();
    game.save();
    return true;
}
}  // namespace

bool takeContinuous(Archive& game, GlobalData& account) {
    return take(game, account,
                canTakeContinuous(account.getContinuousRewardObtainCount(), account.getMaxContinuousDays()),
                &GlobalData::obtainContinuousRewardObtainCount, &continuous,
                &GlobalData::getContinuousRewardObtainCount);
}

bool takeTotal(Archive& game, GlobalData& account) {
    return take(game, account, canTakeTotal(account.getTotalRewardObtainCount(), account.getTotalDays()),
                &GlobalData::obtainTotalRewardObtainCount, &total, &GlobalData::getTotalRewardObtainCount);
}

}  // namespace lodestar::daily_rewards
