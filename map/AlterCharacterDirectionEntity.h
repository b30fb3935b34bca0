#pragma once

#include "map/InitPosition.h"
#include "script/ExecutableEntity.h"

namespace lodestar {

// Turns the leader; the figure shows the new facing when it next stands or walks.
class AlterCharacterDirectionEntity : public ExecutableEntity {
  public:
    bool init(const JsonValue& json) override;
    void exec(Scene* scene) override;
    RoleDirection getDirection() const { return direction_; }

  private:
    RoleDirection direction_ = North;
};

}  // namespace lodestar
