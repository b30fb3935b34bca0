#pragma once

#include <map>
#include <string>
#include <vector>

#include "models/ItemGrant.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// A mission of mission.dat: one member whose name is the mission id. Read from the file on demand
// (Config::loadMission), never kept by the registry.
class MissionModel : public Ref {
  public:
    // Null for a null value or a member name that is not a decimal id (reported).
    static Ptr<MissionModel> parse(const JsonValue& json);

    virtual bool init(const JsonValue& json);

    int getId() const { return id_; }
    bool isMain() const { return main_; }  // main-story missions never change status by themselves
    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    const std::string& getChapter() const { return chapter_; }
    int getRewardExp() const { return rewardExp_; }
    int getRewardMoney() const { return rewardMoney_; }
    int getRewardEnergy() const { return rewardEnergy_; }
    const std::vector<ItemGrant>& getRewardItems() const { return rewardItems_; }
    const std::map<int, int>& getItemRequired() const { return itemRequired_; }    // item id -> amount
    const std::map<int, int>& getEnemyRequired() const { return enemyRequired_; }  // role id -> kills

  private:
    int id_ = 0;
    bool main_ = false;
    std::string name_;
    std::string description_;
    std::string chapter_;
    int rewardExp_ = 0;
    int rewardMoney_ = 0;
    int rewardEnergy_ = 0;
    std::vector<ItemGrant> rewardItems_;
    std::map<int, int> itemRequired_;
    std::map<int, int> enemyRequired_;
};

}  // namespace lodestar
