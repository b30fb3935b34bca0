#pragma once

#include <map>

#include "platform/Json.h"

namespace lodestar {

// Where conditions read mission statuses: the running saved game provides it. A mission without
// an entry counts as status 0 (not taken).
class MissionStatusSource {
  public:
    virtual ~MissionStatusSource() = default;
    virtual int getMissionStatus(int missionId) const = 0;

    // The source conditions consult; null (no game running) makes every status 0. The saved game
    // installs itself here and clears it before it goes away.
    static void setCurrent(const MissionStatusSource* source);
    static const MissionStatusSource* current();
};

// A gate on story progress: "greaterCondition" gives the lowest status allowed per mission and
// "lessCondition" the highest, each as strings "mission:status" ("2001:3").
class HasCondition {
  public:
    virtual ~HasCondition() = default;

    // Fills both tables; a repeated mission keeps the last status, a malformed entry is reported and
    // left out.
    virtual void initCondition(const JsonValue& json);

    // 1 when the condition holds, 0 when a less-condition fails (tested first), -1 when a
    // greater-condition fails. Only 1 means "holds".
    virtual int check() const;
    int check(const MissionStatusSource* statuses) const;

    const std::map<int, int>& getGreaterCondition() const { return greater_; }
    const std::map<int, int>& getLessCondition() const { return less_; }

  protected:
    std::map<int, int> greater_;  // mission -> lowest status allowed
    std::map<int, int> less_;     // mission -> highest status allowed
};

}  // namespace lodestar
