/*
 * Builds a chain of links and runs it from the first. execEnd starts the chain, each link then
 * hands over to the next by itself, and the last one to run reports back, which brings control to
 * execPost. The chain is held from its head through the child, while tail_ marks where the next
 * link goes.
 */
#include "script/SequenceEntity.h"

namespace lodestar {

Ptr<SequenceEntity> SequenceEntity::create() {
    return make<SequenceEntity>();
}

Ptr<SequenceEntity> SequenceEntity::create(const std::vector<Ptr<ExecutableEntity>>& entities) {
    Ptr<SequenceEntity> sequence = create();
    for (const auto& entity : entities)
        sequence->addEntity(entity);
    return sequence;
}

Ptr<SequenceEntity> SequenceEntity::createWithWrapperEntity(const std::vector<Ptr<WrapperEntity>>& wrappers) {
    Ptr<SequenceEntity> sequence = create();
    for (const auto& wrapper : wrappers)
        sequence->addEntityWithWrapperEntity(wrapper);
    return sequence;
}

SequenceEntity::~SequenceEntity() {
    // Links kept alive elsewhere must not report to this sequence any more.
    for (WrapperEntity* link = dynamic_cast<WrapperEntity*>(getChild()); link; link = link->getNext())
        if (link->getParent() == this) link->setParent(nullptr);
}

void SequenceEntity::execEnd(Scene* scene) {
    execChild(scene);
}

void SequenceEntity::execPost(Scene* scene) {
    // The sequence's own successes come before the report, since the parent may go on to a step
    // that depends on them.
    success();
    reportToParent(scene);
}

void SequenceEntity::addEntity(Ptr<ExecutableEntity> entity) {
    // A null entity still gets a link, one whose canExec is false, so a sequence that reaches it
    // ends there.
    addEntityWithWrapperEntity(SequenceWrapperEntity::create(std::move(entity)));
}

void SequenceEntity::addEntityWithWrapperEntity(Ptr<WrapperEntity> wrapper) {
    if (!wrapper) return;
    // setNext passes on the old tail's parent, so the first link has to go in through setChild.
    if (!tail_)
        setChild(wrapper);
    else
        tail_->setNext(wrapper);
    tail_ = std::move(wrapper);
}

}  // namespace lodestar
