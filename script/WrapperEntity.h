#pragma once

#include "script/CompositeEntity.h"

namespace lodestar {

// One link of a sequence's or states entity's chain: its child is the wrapped step, `next` the
// following link. Every link of a chain has the chain's owner as its parent.
class WrapperEntity : public CompositeEntity {
  public:
    // Whether the wrapped step can run; a link around nothing cannot.
    bool canExec() override;

    void setNext(Ptr<WrapperEntity> next);
    WrapperEntity* getNext() const { return next_.get(); }

  private:
    Ptr<WrapperEntity> next_;
};

// A link of a sequence: when its step has finished, the next step runs if it can; otherwise the
// sequence has come to its end.
class SequenceWrapperEntity : public WrapperEntity {
  public:
    static Ptr<SequenceWrapperEntity> create(Ptr<ExecutableEntity> entity);

    void execPost(Scene* scene) override;
};

// A link of a states entity: when its state has finished, the states entity has.
class StatesWrapperEntity : public WrapperEntity {
  public:
    static Ptr<StatesWrapperEntity> create(Ptr<ExecutableEntity> entity);
};

}  // namespace lodestar
