#pragma once

#include "script/ExecutableEntity.h"

namespace lodestar {

// Switches a map body (found by its id) on or off: a body switched off neither blocks nor
// triggers.
class MapCollisionEntity : public ExecutableEntity {
  public:
    bool init(const JsonValue& json) override;
    void exec(Scene* scene) override;

  private:
    int id_ = 0;
    bool visible_ = true;
};

}  // namespace lodestar
