#pragma once

#include "platform/Action.h"
#include "platform/Geometry.h"

namespace lodestar {

class Node;

// Shakes a node: to its position + offset, then − offset, `times` over, then back, one step each.
class ShakeAction : public ActionInterval {
  public:
    // The shake of a fighter that was hit: once, 5 points sideways, 0.1 s a step.
    static Ptr<ShakeAction> create(Ptr<Node> node);
    static Ptr<ShakeAction> create(Ptr<Node> node, int times, const Vec2& offset, float step);
    // Shakes the node it runs on (the map camera, found only when a cut-scene reaches the shake).
    static Ptr<ShakeAction> create(int times, const Vec2& offset, float step);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    Vec2 waypoint(int k) const;
    Node* shaken() const;

    Ptr<Node> node_;
    int times_ = 1;
    Vec2 offset_;
    Vec2 origin_;
};

}  // namespace lodestar
