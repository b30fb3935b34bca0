/*
 * Picks one link of a chain and runs it alone. canExec makes the choice and keeps it in selected_,
 * execChild runs that link, and execPost clears the choice once the link has reported back.
 * canExec must therefore come before each run.
 */
#include "script/StatesEntity.h"

namespace lodestar {

Ptr<StatesEntity> StatesEntity::create() {
    return make<StatesEntity>();
}

StatesEntity::~StatesEntity() {
    for (WrapperEntity* link = firstLink(); link; link = link->getNext())
        if (link->getParent() == this) link->setParent(nullptr);
}

WrapperEntity* StatesEntity::firstLink() const {
    return dynamic_cast<WrapperEntity*>(getChild());
}

bool StatesEntity::canExec() {
    selected_ = nullptr;
    for (WrapperEntity* link = firstLink(); link; link = link->getNext()) {
        if (link->canExec()) {
            // The first match wins: if the second and third states can both run, the second is
            // chosen.
            selected_ = link;
            return true;
        }
    }
    return false;
}

void StatesEntity::execEnd(Scene* scene) {
    execChild(scene);
}

void StatesEntity::execChild(Scene* scene) {
    // With nothing selected the run still ends through execPost, so the parent is not left
    // waiting.
    if (selected_)
        selected_->exec(scene);
    else
        execPost(scene);
}

void StatesEntity::execPost(Scene* scene) {
    selected_ = nullptr;
    success();
    reportToParent(scene);
}

void StatesEntity::addEntity(Ptr<ExecutableEntity> entity) {
    addEntityWithWrapperEntity(StatesWrapperEntity::create(std::move(entity)));
}

void StatesEntity::addEntityWithWrapperEntity(Ptr<WrapperEntity> wrapper) {
    if (!wrapper) return;
    // No tail is kept, so appending walks the whole chain to its last link.
    WrapperEntity* last = firstLink();
    if (!last) {
        setChild(std::move(wrapper));
        return;
    }
    while (last->getNext())
        last = last->getNext();
    last->setNext(std::move(wrapper));
}

}  // namespace lodestar
