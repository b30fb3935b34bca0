#pragma once

#include <string>

#include "script/ExecutableEntity.h"

namespace lodestar {

// The party goes to another scene at one of its entry points. The chain ends here: the trigger
// that ran it is left behind with the old map. A scene that cannot be entered is refused: the
// party stays, the player is told, and the chain goes on.
class TransformEntity : public ExecutableEntity {
  public:
    bool init(const JsonValue& json) override;
    void exec(Scene* scene) override;
    // Applies the mission successes only.
    void execEnd(Scene* scene) override;
    const std::string& getTargetSceneId() const { return targetScene_; }
    int getTargetInitPositionId() const { return targetEntry_; }

  private:
    std::string targetScene_;
    int targetEntry_ = 0;
};

// The leader jumps to another entry point of the same map; the followers' step memory empties.
class NonTransformEntity : public ExecutableEntity {
  public:
    bool init(const JsonValue& json) override;
    void exec(Scene* scene) override;

  private:
    int targetEntry_ = 0;
};

}  // namespace lodestar
