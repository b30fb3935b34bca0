#include "script/CompositeEntity.h"

#include "script/ChainWatch.h"

namespace lodestar {

Ptr<CompositeEntity> CompositeEntity::create(Ptr<ExecutableEntity> child) {
    Ptr<CompositeEntity> entity = make<CompositeEntity>();
    entity->setChild(std::move(child));
    return entity;
}

CompositeEntity::~CompositeEntity() {
    // A box may still hold the child; its completion must not reach a parent that is gone.
    if (child_ && child_->getParent() == this) child_->setParent(nullptr);
}

void CompositeEntity::exec(Scene* scene) {
    if (!getParent()) ChainWatch::started(this, scene);
    execEnd(scene);
}

void CompositeEntity::execEnd(Scene* scene) {
    success();
    execChild(scene);
}

void CompositeEntity::setChild(Ptr<ExecutableEntity> child) {
    if (child_ && child_->getParent() == this) child_->setParent(nullptr);
    child_ = std::move(child);
    if (child_) child_->setParent(this);
}

void CompositeEntity::execChild(Scene* scene) {
    if (child_ && child_->canExec())
        child_->exec(scene);
    else
        execPost(scene);
}

void CompositeEntity::execPost(Scene* scene) {
    reportToParent(scene);
}

Ptr<AutoReleaseEntity> AutoReleaseEntity::create(Ptr<ExecutableEntity> child) {
    Ptr<AutoReleaseEntity> entity = make<AutoReleaseEntity>();
    entity->setChild(std::move(child));
    entity->self_ = entity;
    return entity;
}

void AutoReleaseEntity::execPost(Scene* scene) {
    Ptr<AutoReleaseEntity> last = std::move(self_);
    CompositeEntity::execPost(scene);
    // `last` goes here, and with it the tree, once nothing of it runs any more.
}

}  // namespace lodestar
