#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ref.h"

namespace lodestar {

class KeyValueStore;

// Account-wide data, shared by every saved game: diamonds, the recharge total, the pets bought in
// the market, tower power and the login counters of the daily rewards. Kept in the store under
// the encoded key "globalData" as JSON in a fixed key order.
class GlobalData : public Ref {
  public:
    static constexpr const char* kStoreKey = "globalData";
    static constexpr int kMaxDiamond = 999999;  // a stored value above this reads as 0
    static constexpr int kDefaultPower = 12;

    // The account of the game's store, loaded (or created and stored) on the first call.
    static GlobalData* getInstance();

    // Loads from `store`; when nothing is stored yet, stores the defaults at once.
    bool init(KeyValueStore* store);
    // Reads the JSON text; keys that are absent or unreadable take their defaults.
    void init(std::string_view json);
    // Writes the JSON, encoded, under the encoded key and flushes the store.
    bool save();
    std::string toJsonString() const;

    int getDiamond() const { return diamond_; }
    // Applies the change unless the balance would go below 0 or above kMaxDiamond (unchanged,
    // false). Callers save.
    bool addDiamond(int delta);
    int getRechargeAmount() const { return rechargeAmount_; }
    void recharge(int amount);
    // The exchange codes whose diamonds this account has received: the service repeats a grant to
    // the same device until the game confirms it, and a repeat must not pay twice.
    bool hasCreditedCode(const std::string& code) const;
    void addCreditedCode(const std::string& code);
    int getIsShared() const { return isShared_; }
    const std::vector<int>& getPets() const { return pets_; }
    // Appends the pet unless it is listed already, then saves.
    void addPet(int roleId);
    int getPower() const { return power_; }
    // Applies the change unless power would go below 0 (unchanged, false).
    bool addPower(int delta);
    int64_t getPowerObtainTime() const { return powerObtainTime_; }
    void setPowerObtainTime(int64_t time) { powerObtainTime_ = time; }

    int getCurrentContinuousDays() const { return currentContinuousDays_; }
    int getMaxContinuousDays() const { return maxContinuousDays_; }
    int getTotalDays() const { return totalDays_; }
    int64_t getLastLogin() const { return lastLogin_; }
    // Counts a login at `serverTime` (seconds since 1970, the game service's clock) once per local
    // calendar day: the next day extends the streak, a later one starts it again. Saves when it
    // counts; answers whether it did.
    bool login(int64_t serverTime);

    int getContinuousRewardObtainCount() const { return continuousRewardObtainCount_; }
    int getTotalRewardObtainCount() const { return totalRewardObtainCount_; }
    void obtainContinuousRewardObtainCount() { ++continuousRewardObtainCount_; }
    void obtainTotalRewardObtainCount() { ++totalRewardObtainCount_; }

  private:
    Ptr<KeyValueStore> store_;
    // The store could not be read at load: what it holds is unknown, so this session never saves.
    bool loadFailed_ = false;
    int diamond_ = 0;
    int rechargeAmount_ = 0;
    std::vector<std::string> creditedCodes_;
    int isShared_ = 0;
    std::vector<int> pets_;
    int power_ = kDefaultPower;
    int64_t powerObtainTime_ = 0;
    int currentContinuousDays_ = 0;
    int maxContinuousDays_ = 0;
    int totalDays_ = 0;
    int64_t lastLogin_ = 0;
    int continuousRewardObtainCount_ = 0;
    int totalRewardObtainCount_ = 0;
};

}  // namespace lodestar
