/*
 * Swings a node to either side of its position by moving it in straight lines between waypoints,
 * all of equal duration. The default shake visits 0, +5, -5 and 0 in three steps of 0.1 s.
 */
#include "combat_ui/ShakeAction.h"

#include <algorithm>

#include "platform/Node.h"

namespace lodestar {

Ptr<ShakeAction> ShakeAction::create(Ptr<Node> node) {
    return create(std::move(node), 1, Vec2(5, 0), 0.1f);
}

Ptr<ShakeAction> ShakeAction::create(Ptr<Node> node, int times, const Vec2& offset, float step) {
    if (!node) return nullptr;
    Ptr<ShakeAction> a = create(times, offset, step);
    a->node_ = std::move(node);
    return a;
}

Ptr<ShakeAction> ShakeAction::create(int times, const Vec2& offset, float step) {
    Ptr<ShakeAction> a = make<ShakeAction>();
    // A negative count becomes 0, which leaves one step that stays in place.
    a->times_ = std::max(times, 0);
    a->initWithDuration(float(2 * a->times_ + 1) * step);
    a->offset_ = offset;
    return a;
}

Node* ShakeAction::shaken() const {
    return node_ ? node_.get() : target_;
}

void ShakeAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Taken at the start, not at creation, so earlier movement is respected.
    if (Node* node = shaken()) origin_ = node->getPosition();
}

// Waypoint 0 is the position; odd ones the + side, even ones the − side; the last the position.
Vec2 ShakeAction::waypoint(int k) const {
    if (k == 0 || k > 2 * times_) return origin_;
    return k % 2 == 1 ? origin_ + offset_ : origin_ - offset_;
}

void ShakeAction::update(float t) {
    const int segments = 2 * times_ + 1;
    const float at = std::clamp(t, 0.f, 1.f) * float(segments);
    // At t = 1 the product is already the segment count; capping k keeps the last segment with
    // local = 1, which ends exactly on the origin.
    const int k = std::min(int(at), segments - 1);
    const float local = at - float(k);
    const Vec2 from = waypoint(k), to = waypoint(k + 1);
    if (Node* node = shaken()) node->setPosition(from + (to - from) * local);
}

void ShakeAction::stop() {
    // A shake cut short leaves the node where it stood.
    if (Node* node = shaken(); node && !isDone()) node->setPosition(origin_);
    ActionInterval::stop();
}

}  // namespace lodestar
