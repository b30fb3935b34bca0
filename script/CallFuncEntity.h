#pragma once

#include <functional>

#include "script/ExecutableEntity.h"

namespace lodestar {

// Puts any action into a chain: it calls its function (if any) and finishes at once. A menu that
// asks before acting gives the box a composite whose child is one of these.
class CallFuncEntity : public ExecutableEntity {
  public:
    static Ptr<CallFuncEntity> create(std::function<void()> function);

    void exec(Scene* scene) override;

  private:
    std::function<void()> function_;
};

}  // namespace lodestar
