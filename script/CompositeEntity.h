#pragma once

#include "script/ExecutableEntity.h"

namespace lodestar {

// A step with one child: when it runs it applies its mission successes, then runs the child if
// the child can run, and reports to its parent when the child has finished (or could not run).
class CompositeEntity : public ExecutableEntity {
  public:
    static Ptr<CompositeEntity> create(Ptr<ExecutableEntity> child = nullptr);
    ~CompositeEntity() override;

    void exec(Scene* scene) override;
    void execEnd(Scene* scene) override;

    virtual void setChild(Ptr<ExecutableEntity> child);
    virtual void execChild(Scene* scene);
    // The child has finished.
    virtual void execPost(Scene* scene);

    ExecutableEntity* getChild() const { return child_.get(); }

  private:
    Ptr<ExecutableEntity> child_;
};

// A fire-and-forget root for chains built by code: it holds itself until its chain has reported
// back, then lets itself go with the whole tree. The creator runs exec and forgets it.
class AutoReleaseEntity : public CompositeEntity {
  public:
    static Ptr<AutoReleaseEntity> create(Ptr<ExecutableEntity> child);

    void execPost(Scene* scene) override;

  private:
    Ptr<AutoReleaseEntity> self_;
};

}  // namespace lodestar
