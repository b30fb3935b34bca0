#pragma once

#include "platform/Action.h"
#include "platform/Scene.h"

namespace lodestar {

// The black curtain: a transparent black layer (tag BlackCurtainTAG, top z-order) is put on the
// running scene, fades in over `d` seconds, `inner` runs while the screen is black (usually instant
// callbacks that swap layers), then the curtain fades out over `d` seconds and takes itself away.
// It drives the curtain, not its target, so it may run on any node.
class SplashScreenAction : public ActionInterval {
  public:
    static Ptr<SplashScreenAction> create(Ptr<FiniteTimeAction> inner, float d);
    bool init(Ptr<FiniteTimeAction> inner, float d);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    LayerColor* getCurtain() const { return curtain_.get(); }

  private:
    Ptr<LayerColor> curtain_;
    Ptr<Sequence> sequence_;
};

}  // namespace lodestar
