#include "combat_ui/ShakeAction.h"

#include <algorithm>

#include "platform/Node.h"

namespace lodestar {

Ptr<ShakeAction> ShakeAction::create(Ptr<Node> node) {
    return create(std::move(node), 1, Vec2(5, 0), 0.1f);
}

Ptr<ShakeAction> ShakeAction::create(Ptr<Node> node, int times, const Vec2& offset, float step) {
    if (!node) return nullptr;
    Ptr<ShakeAction> a = make<ShakeAction>();
    a->times_ = std::max(times, 0);
    a->initWithDuration(float(2 * a->times_ + 1) * step);
    a->node_ = std::move(node);
    a->offset_ = offset;
    return a;
}

void ShakeAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    origin_ = node_->getPosition();
}

// Waypoint 0 is the position; odd ones the + side, even ones the − side; the last the position.
Vec2 ShakeAction::waypoint(int k) const {
    if (k == 0 || k > 2 * times_) return origin_;
    return k % 2 == 1 ? origin_ + offset_ : origin_ - offset_;
}

void ShakeAction::update(float t) {
    const int segments = 2 * times_ + 1;
    const float at = std::clamp(t, 0.f, 1.f) * float(segments);
    const int k = std::min(int(at), segments - 1);
    const float local = at - float(k);
    const Vec2 from = waypoint(k), to = waypoint(k + 1);
    node_->setPosition(from + (to - from) * local);
}

void ShakeAction::stop() {
    // A shake cut short leaves the node where it stood.
    if (!isDone()) node_->setPosition(origin_);
    ActionInterval::stop();
}

}  // namespace lodestar
