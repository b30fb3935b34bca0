/*
 * Joins steps into a chain in which each link holds the next and takes its parent from the one
 * before.
 */
#include "script/WrapperEntity.h"

namespace lodestar {

bool WrapperEntity::canExec() {
    return getChild() && getChild()->canExec();
}

void WrapperEntity::setNext(Ptr<WrapperEntity> next) {
    next_ = std::move(next);
    // The parent is copied at this moment, so a link needs its own parent before another is put
    // after it.
    if (next_) next_->setParent(getParent());
}

Ptr<SequenceWrapperEntity> SequenceWrapperEntity::create(Ptr<ExecutableEntity> entity) {
    Ptr<SequenceWrapperEntity> wrapper = make<SequenceWrapperEntity>();
    wrapper->setChild(std::move(entity));
    return wrapper;
}

void SequenceWrapperEntity::execPost(Scene* scene) {
    // The next step is asked only now, so what the finished one changed counts. If the second of
    // three cannot run, the third is not reached.
    if (getNext() && getNext()->canExec())
        getNext()->exec(scene);
    else
        reportToParent(scene);
}

Ptr<StatesWrapperEntity> StatesWrapperEntity::create(Ptr<ExecutableEntity> entity) {
    Ptr<StatesWrapperEntity> wrapper = make<StatesWrapperEntity>();
    wrapper->setChild(std::move(entity));
    return wrapper;
}

}  // namespace lodestar
