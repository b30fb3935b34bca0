#pragma once

#include "script/WrapperEntity.h"

namespace lodestar {

// Runs exactly one of its states: the first whose step can run when the parent asks. Its own
// condition is not consulted; it can run only when one of its states can. Its mission successes
// apply when the chosen state has finished.
class StatesEntity : public CompositeEntity {
  public:
    static Ptr<StatesEntity> create();
    ~StatesEntity() override;

    bool canExec() override;
    void execEnd(Scene* scene) override;
    void execChild(Scene* scene) override;
    void execPost(Scene* scene) override;

    // Appends one state.
    void addEntity(Ptr<ExecutableEntity> entity);
    void addEntityWithWrapperEntity(Ptr<WrapperEntity> wrapper);
    WrapperEntity* getSelected() const { return selected_; }

  private:
    WrapperEntity* firstLink() const;

    WrapperEntity* selected_ = nullptr;  // from canExec to the end of the run
};

}  // namespace lodestar
