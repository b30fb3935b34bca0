#pragma once

#include <map>
#include <string>

#include "models/MissionModel.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// A mission shown in the mission log, with the kills counted for it.
class UserMission : public Ref {
  public:
    static Ptr<UserMission> create(Ptr<MissionModel> record);
    // Null when the mission has no record.
    static Ptr<UserMission> parse(const JsonValue& json);
    virtual bool init(const JsonValue& json);
    virtual std::string toJsonString() const;

    MissionModel* getRecord() const { return record_.get(); }
    int getId() const { return record_->getId(); }
    int getEnemyAmount(int enemyId) const;
    const std::map<int, int>& getEnemyKilled() const { return killed_; }
    // Counts kills of a required enemy, never beyond the amount required, then re-checks.
    void killEnemy(int enemyId, int n);
    // A side mission moves between taken (1) and ready (2) as its requirements are met.
    void check();
    bool requirementsMet() const;

  private:
    Ptr<MissionModel> record_;
    std::map<int, int> killed_;  // enemy role id -> kills
};

}  // namespace lodestar
