#pragma once

#include "core/GameEnums.h"
#include "platform/Json.h"

namespace lodestar {

// What a skill or usable item is aimed at: a side ("targetType": Player = the party's side, Enemy =
// the opponents) and whether it hits that whole side ("targetAll") or one chosen unit.
class CanUseModel {
  public:
    virtual ~CanUseModel() = default;

    virtual RoleType getTargetType() const { return targetType_; }
    virtual bool isTargetAll() const { return targetAll_; }

    // Not virtual: a record's own virtual init(json) would otherwise take over this slot too.
    void init(const JsonValue& json);

  protected:
    RoleType targetType_ = RoleType::Player;
    bool targetAll_ = false;
};

}  // namespace lodestar
