#pragma once

#include <vector>

#include "script/WrapperEntity.h"

namespace lodestar {

// Steps one after the other: each starts when the one before has finished; a step that cannot run
// ends the sequence there. Its own mission successes apply when it ends.
class SequenceEntity : public CompositeEntity {
  public:
    static Ptr<SequenceEntity> create();
    // Each step wrapped in its own link.
    static Ptr<SequenceEntity> create(const std::vector<Ptr<ExecutableEntity>>& entities);
    static Ptr<SequenceEntity> createWithWrapperEntity(const std::vector<Ptr<WrapperEntity>>& wrappers);
    ~SequenceEntity() override;

    void execEnd(Scene* scene) override;
    void execPost(Scene* scene) override;

    // Appends one step.
    void addEntity(Ptr<ExecutableEntity> entity);
    void addEntityWithWrapperEntity(Ptr<WrapperEntity> wrapper);
    void setTail(Ptr<WrapperEntity> wrapper) { tail_ = std::move(wrapper); }
    WrapperEntity* getTail() const { return tail_.get(); }

  private:
    Ptr<WrapperEntity> tail_;
};

}  // namespace lodestar
