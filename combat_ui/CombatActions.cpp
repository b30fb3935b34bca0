/*
 * Supplies the small steps that animation sequences are put together from. The instant ones do
 * their whole work in update and ignore the progress value; creators that need a node or an inner
 * action return null without it, so the later calls do not test for it. The move works out its
 * path when it starts, and the wrapper passes the calls it receives on to the action inside it.
 */
#include "combat_ui/CombatActions.h"

#include <cmath>

#include "core/LoadManager.h"
#include "platform/Node.h"

namespace lodestar {

Ptr<MoveToAction> MoveToAction::create(float duration, const Vec2& point) {
    Ptr<MoveToAction> a = make<MoveToAction>();
    a->initWithDuration(duration);
    a->point_ = point;
    return a;
}

Ptr<MoveToAction> MoveToAction::createBy(float duration, const Vec2& offset) {
    Ptr<MoveToAction> a = make<MoveToAction>();
    a->initWithDuration(duration);
    a->delta_ = offset;
    return a;
}

void MoveToAction::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The offset to a fixed point depends on where the node stands now: from (100, 40) to (300,
    // 100) it is (200, 60). A move made by createBy has no point and keeps its offset.
    if (point_) delta_ = *point_ - target->getPosition();
}

void MoveToAction::update(float t) {
    MoveBy::update(t);
    // Runs after the base class has moved the node, so the order matches the new height; y = 120.7
    // gives -120.
    if (target_) target_->setLocalZOrder(-static_cast<int>(target_->getPositionY()));
}

Ptr<AlterZOrderAction> AlterZOrderAction::create(int zOrder) {
    Ptr<AlterZOrderAction> a = make<AlterZOrderAction>();
    a->zOrder_ = zOrder;
    return a;
}

void AlterZOrderAction::update(float) {
    if (target_) target_->setLocalZOrder(zOrder_);
}

Ptr<AddChildAction> AddChildAction::create(Ptr<Node> parent, Ptr<Node> child, int zOrder) {
    if (!parent || !child) return nullptr;
    Ptr<AddChildAction> a = make<AddChildAction>();
    a->parent_ = std::move(parent);
    a->child_ = std::move(child);
    a->zOrder_ = zOrder;
    return a;
}

void AddChildAction::update(float) {
    // A child that already has a parent stays where it is, so running this twice adds it once.
    if (!child_->getParent()) parent_->addChild(child_, zOrder_);
}

Ptr<RemoveChildAction> RemoveChildAction::create(Ptr<Node> parent, int tag) {
    if (!parent) return nullptr;
    Ptr<RemoveChildAction> a = make<RemoveChildAction>();
    a->parent_ = std::move(parent);
    a->tag_ = tag;
    return a;
}

void RemoveChildAction::update(float) {
    parent_->removeChildByTag(tag_);
}

Ptr<RemoveSpriteFramesAction> RemoveSpriteFramesAction::create(std::string plist) {
    Ptr<RemoveSpriteFramesAction> a = make<RemoveSpriteFramesAction>();
    a->plist_ = std::move(plist);
    return a;
}

void RemoveSpriteFramesAction::update(float) {
    LoadManager::getInstance()->unloadImage(plist_);
}

Ptr<WrapperAction> WrapperAction::create(std::vector<std::string> plists, Ptr<FiniteTimeAction> action) {
    if (!action) return nullptr;
    Ptr<WrapperAction> a = make<WrapperAction>();
    // Taking over the inner duration gives the wrapper the right share of time inside a sequence.
    a->initWithDuration(action->getDuration());
    a->plists_ = std::move(plists);
    a->inner_ = std::move(action);
    return a;
}

// Unloads once per name in the list, so each name must stand for one load already made. It also
// covers a wrapper that was never started.
WrapperAction::~WrapperAction() {
    for (auto it = plists_.rbegin(); it != plists_.rend(); ++it)
        LoadManager::getInstance()->unloadImage(*it);
}

void WrapperAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void WrapperAction::step(float dt) {
    // An endless action has no end to measure progress against, so it gets the frame time itself
    // instead of a fraction from 0 to 1.
    if (std::isinf(inner_->getDuration()))
        inner_->step(dt);
    else
        ActionInterval::step(dt);
}

bool WrapperAction::isDone() const {
    return !std::isinf(inner_->getDuration()) && ActionInterval::isDone();
}

void WrapperAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

}  // namespace lodestar
