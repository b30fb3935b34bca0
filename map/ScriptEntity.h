#pragma once

#include "script/ExecutableEntity.h"

namespace lodestar {

// A cut-scene: the game scene plays script "scriptId" of the scene animation table, and the step
// finishes when the whole script has played.
class ScriptEntity : public ExecutableEntity {
  public:
    bool init(const JsonValue& json) override;
    void exec(Scene* scene) override;
    int getScriptId() const { return scriptId_; }

  private:
    int scriptId_ = 0;
};

}  // namespace lodestar
