/*
 * Implements a scene tree whose nodes hold their children through Ptr and point back at their
 * parent with a raw pointer. Geometry and z-order setters store values and raise dirty flags; the
 * matrix is rebuilt when next asked for, and the children are sorted when next visited. Drawing
 * passes transform, opacity and colour down through visit, beginVisit and visitChild. running_
 * decides whether an added child enters at once and whether new actions and timers start paused.
 * Those are registered with the Director's managers under this node as target, so cleanup and the
 * destructor both remove them there.
 */
#include "platform/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Action.h"
#include "platform/ActionManager.h"
#include "platform/Camera.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"

namespace lodestar {

Ptr<Node> Node::create() {
    return createWithInit<Node>();
}

Node::Node() = default;

Node::~Node() {
    // A child may outlive this node through another Ptr; its raw parent_ would then dangle.
    for (auto& child : children_)
        child->parent_ = nullptr;
    if (Director* d = Director::current()) {
        // Scheduled callbacks capture this node as a raw pointer, so none may stay registered once
        // it is gone.
        d->getActionManager()->removeAllActionsFromTarget(this);
        d->getScheduler()->unscheduleAllForTarget(this);
        d->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

unsigned Node::nextArrival() {
    static unsigned counter = 0;
    return ++counter;
}

// ---- hierarchy

void Node::addChild(Ptr<Node> child) {
    if (child) {
        // Read before the move, because within a single call the parameter could be moved from
        // child before the z-order is read.
        int z = child->localZOrder_;
        insertChild(std::move(child), z);
    }
}

void Node::addChild(Ptr<Node> child, int localZOrder) {
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(Ptr<Node> child, int localZOrder, int tag) {
    if (!child) return;
    child->tag_ = tag;
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(Ptr<Node> child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    insertChild(std::move(child), localZOrder);
}

void Node::insertChild(Ptr<Node> child, int z) {
    // Null, a child that already has a parent and the node itself are ignored silently. To move a
    // node, remove it from its old parent first.
    if (!child || child->parent_ || child.get() == this) return;  // a node has one parent
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextArrival();
    // The move below empties child, so the hooks are called through this pointer.
    Node* raw = child.get();
    children_.push_back(std::move(child));
    reorderDirty_ = true;
    // A child joining a running parent gets both enter hooks at once. Otherwise it waits for the
    // parent's own onEnter to reach it.
    if (running_) {
        raw->onEnter();
        raw->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const Ptr<Node>& c) { return c.get() == child; });
    // A pointer that is not a direct child, null included, changes nothing.
    if (it == children_.end()) return;
    Ptr<Node> keep = *it;  // alive until the hooks have run
    if (running_) {
        keep->onExitTransitionDidStart();
        keep->onExit();
    }
    // Without cleanup, actions and timers stay registered. For a running child, onExit has paused
    // them, and onEnter resumes them if the node is added again.
    if (cleanup) keep->cleanup();
    keep->parent_ = nullptr;
    // The hooks may have changed the children; find the child again.
    std::erase_if(children_, [child](const Ptr<Node>& c) { return c.get() == child; });
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Ptr<Node>> old;
    // With the list swapped out, hooks can add children without disturbing this loop, and old
    // keeps the removed ones alive until it ends. Children added by a hook stay in children_.
    old.swap(children_);
    for (auto& c : old) {
        if (running_) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // Searches direct children only and answers the first match, so with duplicate tags the result
    // depends on the current order of the list.
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::getDescendantByTagPath(const std::vector<int>& tags) const {
    // Starting at this node means an empty path answers the node itself.
    const Node* n = this;
    for (int tag : tags) {
        n = n->getChildByTag(tag);
        if (!n) return nullptr;
    }
    return const_cast<Node*>(n);
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    // Null when the topmost ancestor is not a Scene, as in a subtree that has not been added to
    // one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // With A and B both at z 0, moving A to 1 and back to 0 leaves it drawn after B, because its
    // arrival number is now the higher one.
    orderOfArrival_ = nextArrival();  // a new z-order is drawn as if newly added
    if (parent_) parent_->reorderDirty_ = true;
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    // std::sort does not keep equal elements in order, so the arrival number settles ties between
    // equal z-orders.
    std::sort(children_.begin(), children_.end(), [](const Ptr<Node>& a, const Ptr<Node>& b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

// ---- geometry

void Node::setPosition(const Vec2& p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    // The anchor's offset in points is a fraction of the size, so a resize moves the node's origin
    // as well.
    transformDirty_ = true;
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setScaleX(float sx) {
    setScale(sx, scaleY_);
}
void Node::setScaleY(float sy) {
    setScale(scaleX_, sy);
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    float c = 1, s = 0;
    if (rotation_ != 0) {
        // Positive angles turn counter-clockwise in the rotation matrix, hence the minus sign.
        float rad = -rotation_ * std::numbers::pi_v<float> / 180;  // clockwise on screen
        c = std::cos(rad);
        s = std::sin(rad);
    }
    AffineTransform t{c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, position_.x, position_.y};
    if (!ignoreAnchor_) {
        Vec2 a = getAnchorPointInPoints();
        // Shifts the origin so that the anchor point lands on position_. For size 100 x 40, anchor
        // (0.5, 0.5), scale 2, no rotation and position (200, 100), the origin goes to (200 - 2 *
        // 50, 100 - 2 * 20) = (100, 60).
        t.tx -= t.a * a.x + t.c * a.y;
        t.ty -= t.b * a.x + t.d * a.y;
    }
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point goes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return getWorldToNodeTransform().apply(world);
}
Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return getNodeToWorldTransform().apply(local);
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

bool Node::hitTest(const Vec2& worldPoint) const {
    // Visibility is read from the flags up to the root, since visit skips the whole subtree of a
    // hidden node.
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    AffineTransform world = getNodeToWorldTransform();
    // A zero determinant has no inverse, which the next step needs.
    if (world.a * world.d - world.b * world.c == 0) return false;  // scaled to nothing
    // Taking the point back into local space tests the true rotated rectangle, not the larger
    // upright box that getBoundingBox gives.
    if (!Rect(Vec2::ZERO, contentSize_).containsPoint(world.inverse().apply(worldPoint))) return false;
    return isShownByAncestorsAt(worldPoint);
}

bool Node::isShownByAncestorsAt(const Vec2& worldPoint) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (!p->showsChildrenAt(worldPoint)) return false;
    return true;
}

// ---- colour

uint8_t Node::getDisplayedOpacity() const {
    float o = opacity_;
    // Stops at the first ancestor that does not cascade, so a cascading grandparent above it has
    // no effect. Opacity 128 under a cascading parent at 128 gives 128 * 128 / 255 = 64.25,
    // rounded to 64. Rounding happens once, at the end, whereas beginVisit rounds at every level,
    // so the two can differ slightly on deep trees.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_)
        o = o * p->opacity_ / 255.0f;
    return uint8_t(std::lround(o));
}

Color3B Node::getDisplayedColor() const {
    float r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255.0f;
        g = g * p->color_.g / 255.0f;
        b = b * p->color_.b / 255.0f;
    }
    return Color3B(uint8_t(std::lround(r)), uint8_t(std::lround(g)), uint8_t(std::lround(b)));
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    cameraMask_ = mask;
    if (applyChildren)
        for (auto& c : children_)
            c->setCameraMask(mask, true);
}

// ---- drawing

bool Node::isVisitableByVisitingCamera() const {
    const Camera* cam = Camera::getVisitingCamera();
    // With no camera visiting, the mask is ignored and the node may draw.
    return !cam || (cameraMask_ & static_cast<unsigned short>(cam->getCameraFlag())) != 0;
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 Color3B parentColor) {
    if (!visible_) return;
    visitChildrenAndSelf(renderer, beginVisit(parentTransform, parentOpacity, parentColor));
}

AffineTransform Node::beginVisit(const AffineTransform& parentTransform, uint8_t parentOpacity,
                                 Color3B parentColor) {
    // Adding 127, half the divisor, rounds to nearest in integer arithmetic: 200 under 100 is
    // (20000 + 127) / 255 = 78. Full parent opacity leaves the value unchanged.
    drawOpacity_ = uint8_t((opacity_ * parentOpacity + 127) / 255);
    drawColor_ = Color3B(uint8_t((color_.r * parentColor.r + 127) / 255),
                         uint8_t((color_.g * parentColor.g + 127) / 255),
                         uint8_t((color_.b * parentColor.b + 127) / 255));
    return parentTransform * getNodeToParentTransform();
}

void Node::visitChild(Renderer& renderer, Node* child, const AffineTransform& transform) {
    // Without cascading, the child starts again from full opacity or white, which also cuts off
    // whatever this node inherited.
    child->visit(renderer, transform, cascadeOpacity_ ? drawOpacity_ : 255,
                 cascadeColor_ ? drawColor_ : Color3B::WHITE);
}

void Node::visitChildrenAndSelf(Renderer& renderer, const AffineTransform& transform) {
    // Both loops share i and rely on ascending z-order: the first stops at the first child with z
    // 0 or more, and the second carries on from there.
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        visitChild(renderer, children_[i].get(), transform);
    // The mask gates only this node's own drawing. Children are visited regardless, as each one
    // checks its own mask.
    if (isVisitableByVisitingCamera()) draw(renderer, transform);
    for (; i < children_.size(); ++i)
        visitChild(renderer, children_[i].get(), transform);
}

// ---- life cycle

void Node::onEnter() {
    // Set before the children are walked, so a child added by a hook during the walk is entered by
    // insertChild; the copy below does not contain it and cannot enter it twice.
    running_ = true;
    resume();
    // The copy keeps the loop valid and its children alive while hooks add or remove nodes. The
    // parent_ check skips a child that was removed in the meantime.
    auto copy = children_;
    for (auto& c : copy)
        if (c->parent_ == this) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    auto copy = children_;
    for (auto& c : copy)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    auto copy = children_;
    for (auto& c : copy)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added while the subtree is leaving is not entered.
    running_ = false;
    pause();
    auto copy = children_;
    for (auto& c : copy)
        if (c->parent_ == this) c->onExit();
}

// Works on nodes that are not running too, and goes through the whole subtree. running_ and the
// parent links are left alone.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    auto copy = children_;
    for (auto& c : copy)
        c->cleanup();
}

// ---- actions

Action* Node::runAction(Ptr<Action> action) {
    Action* raw = action.get();
    // On a node that is not running, the action is added paused, and the resume in onEnter starts
    // it. The caller gets a plain pointer that does not keep the action alive.
    Director::getInstance()->getActionManager()->addAction(std::move(action), this, !running_);
    return raw;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- scheduling

void Node::scheduleUpdate(int priority) {
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !running_, [this](float dt) {
        Ptr<Node> guard(this);  // an update may remove the node from the scene
        update(dt);
    });
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(
        [this, cb = std::move(callback)](float dt) {
            // The callback may drop the last other reference to this node; the guard holds it
            // until the call returns.
            Ptr<Node> guard(this);
            cb(dt);
        },
        this, interval, repeat, delay, !running_, key);
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0, key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    // Repeat 0 means no further firings after the first.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void Node::pause() {
    // Affects this node alone. Children are paused on exit because onExit reaches each of them in
    // turn.
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Director::getInstance()->getActionManager()->resumeTarget(this);
}

}  // namespace lodestar
