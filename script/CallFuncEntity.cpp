#include "script/CallFuncEntity.h"

namespace lodestar {

Ptr<CallFuncEntity> CallFuncEntity::create(std::function<void()> function) {
    Ptr<CallFuncEntity> entity = make<CallFuncEntity>();
    entity->function_ = std::move(function);
    return entity;
}

void CallFuncEntity::exec(Scene* scene) {
    // The function may release the tree this step belongs to; keep this step until it has reported.
    Ptr<CallFuncEntity> keep(this);
    if (function_) function_();
    execEnd(scene);
}

}  // namespace lodestar
