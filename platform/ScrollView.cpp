/*
 * Scrolls a clipped container whose own position is the scroll offset. Drag, wheel and timed
 * motion each compute a new offset and pass it to moveContainerTo, which places the container and
 * then calls onScroll, the hook for subclasses and the delegate. One touch at a time is followed
 * by its id; its release starts a spring back or a glide, and update plays that motion frame by
 * frame. init has to run first, because it supplies the container that the other methods
 * dereference.
 */
#include "platform/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/Director.h"

namespace lodestar {

namespace {
constexpr float kBounceDuration = 0.15f;
constexpr float kGlideStopSpeed = 5;  // design units per second
constexpr float kGlideKeep = 0.05f;   // share of the speed left after one second of gliding
constexpr float kFrameRate = 60;
}  // namespace

Ptr<ScrollView> ScrollView::create(const Size& viewSize, Ptr<Node> container) {
    Ptr<ScrollView> v = make<ScrollView>();
    if (!v->init(viewSize, std::move(container))) return nullptr;
    return v;
}

bool ScrollView::init(const Size& viewSize, Ptr<Node> container) {
    if (!ClippingRectangleNode::init(Rect(Vec2::ZERO, viewSize))) return false;
    setViewSize(viewSize);
    if (!container) {
        container = Node::create();
        container->setContentSize(viewSize);
    }
    setContainer(std::move(container));
    // Both listeners are made once here and registered in onEnter, so leaving and re-entering a
    // scene reuses them. Their callbacks hold a bare this, which onExit's removal keeps out of the
    // dispatcher while the view is off the scene.
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    wheelListener_ = EventListenerMouse::create();
    wheelListener_->onMouseScroll = [this](Vec2 at, Vec2 scroll, Event* e) { onMouseScroll(at, scroll, e); };
    return true;
}

void ScrollView::setContainer(Ptr<Node> container) {
    // Null is ignored rather than clearing the view, so container_ stays set once init has run.
    if (!container) return;
    if (container_) removeChild(container_.get());
    container_ = container;
    container_->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the bottom-left, the container's position equals the content offset and
    // scaling leaves that corner in place; the limits in minContainerOffset rely on both.
    container_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    container_->setPosition(0, 0);
    addChild(container_);
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    setContentSize(size);
    setClippingRegion(Rect(Vec2::ZERO, size));
}

void ScrollView::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    if (!on) {
        // Forgetting the id makes the remaining events of a running touch fail the id test in the
        // handlers. A glide or slide already under way goes on.
        dragging_ = false;
        touchId_ = -1;
    }
}

Vec2 ScrollView::getContentOffset() const {
    return container_->getPosition();
}

Vec2 ScrollView::minContainerOffset() const {
    // Uses the scaled size, so zooming moves the limit: a view 300 high over content 1000 high
    // gives -700 at scale 1 and -1700 at scale 2.
    Size c = container_->getContentSize();
    return {viewSize_.width - c.width * container_->getScaleX(),
            viewSize_.height - c.height * container_->getScaleY()};
}

Vec2 ScrollView::axisMask() const {
    switch (direction_) {
        case Direction::Vertical:
            return {0, 1};
        case Direction::Horizontal:
            return {1, 0};
        case Direction::Both:
            break;
    }
    return {1, 1};
}

Vec2 ScrollView::clamp(Vec2 o) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // Content smaller than the view rests at the top (vertical) or left.
    auto fit = [](float v, float lo, float hi) { return lo > hi ? lo : std::clamp(v, lo, hi); };
    // The lo > hi test comes first because std::clamp is undefined for reversed limits. Content
    // 100 high in a view 300 high has lo.y = 200, which puts its top edge at 300, the top of the
    // view.
    return {fit(o.x, lo.x, hi.x), fit(o.y, lo.y, hi.y)};
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    gliding_ = false;
    if (animated) {
        animating_ = true;
        animFrom_ = getContentOffset();
        // An animated move ends inside the limits even when bouncing is on, which is why
        // onTouchEnded can pass the current offset to spring back. The target is fixed now; later
        // size changes do not alter it.
        animTo_ = clamp(offset);
        animTime_ = 0;
        return;
    }
    animating_ = false;
    moveContainerTo(bounceable_ ? offset : clamp(offset));
}

void ScrollView::moveContainerTo(Vec2 offset) {
    container_->setPosition(offset);
    onScroll();
}

void ScrollView::onScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setZoomScale(float scale) {
    if (scale <= 0) return;
    // Keep the point under the view's centre where it is.
    Vec2 centre(viewSize_.width / 2, viewSize_.height / 2);
    // Remembers which container point lies under the centre, then measures how far scaling carried
    // it. In a view 200 wide at offset 0, going from scale 1 to 2 moves point 100 to 200, so the
    // shift is 100 and the new offset -100.
    Vec2 before = container_->convertToNodeSpace(convertToWorldSpace(centre));
    container_->setScale(scale);
    Vec2 after = container_->convertToWorldSpace(before);
    Vec2 shift = convertToNodeSpace(after) - centre;
    container_->setPosition(container_->getPosition() - shift);
    if (delegate_) delegate_->scrollViewDidZoom(this);
    onScroll();
}

float ScrollView::getZoomScale() const {
    return container_->getScaleX();
}

bool ScrollView::isTouchInside(Vec2 worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    return p.x >= 0 && p.y >= 0 && p.x <= viewSize_.width && p.y <= viewSize_.height;
}

bool ScrollView::isShownAt(Vec2 worldPoint) const {
    // Shown means inside the view, visible, and not clipped away by an enclosing clipping node.
    return touchEnabled_ && hitTest(worldPoint);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while one is being followed.
    if (touchId_ >= 0 || !isShownAt(touch->getLocation())) return false;
    touchId_ = touch->getId();
    dragging_ = true;
    touchMoved_ = false;
    // Touching the view stops a glide or slide where it is. If that leaves the content past an
    // end, onTouchEnded springs it back even when the finger never moved.
    gliding_ = false;
    animating_ = false;
    lastMove_ = {};
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (touch->getId() != touchId_ || !dragging_) return;
    Vec2 now = convertToNodeSpace(touch->getLocation());
    Vec2 delta = now - convertToNodeSpace(touch->getPreviousLocation());
    Vec2 mask = axisMask();
    if (!touchMoved_) {
        // Travel is measured from the start of the touch and only along the scrolling axes, so a
        // sideways swipe on a vertical view never becomes a scroll. After steps of 4 and 5 units
        // the total of 9 passes the threshold, and all 9 are applied so the content does not lag
        // behind the finger.
        Vec2 travelled = now - convertToNodeSpace(touch->getStartLocation());
        if (Vec2(travelled.x * mask.x, travelled.y * mask.y).length() < kMoveThreshold) return;
        touchMoved_ = true;
        delta = Vec2(travelled.x, travelled.y);  // the first move carries the way so far
    }
    delta = {delta.x * mask.x, delta.y * mask.y};
    Vec2 offset = getContentOffset();
    Vec2 target = offset + delta;
    if (!bounceable_) {
        target = clamp(target);
    } else {
        // Past an end the content follows the finger at half speed (rubber band).
        Vec2 inside = clamp(target);
        target = inside + (target - inside) * 0.5f;
    }
    // Records what the container really moved, after the limits, so a drag held at an end gives no
    // glide speed on release.
    lastMove_ = target - offset;
    moveContainerTo(target);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    dragging_ = false;
    Vec2 offset = getContentOffset();
    if (clamp(offset) != offset) {
        setContentOffset(offset, true);  // spring back
    } else if (touchMoved_) {
        // The last drag step is taken as one frame's movement: 4 units give 240 units per second.
        velocity_ = lastMove_ * kFrameRate;
        gliding_ = velocity_.length() > kGlideStopSpeed;
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    onTouchEnded(touch, event);
}

void ScrollView::onMouseScroll(Vec2 location, Vec2 scroll, Event* event) {
    if (dragging_ || !isShownAt(location)) return;
    // The wheel turned away from the player shows what is above (or, sideways, to the left); a
    // view that only scrolls sideways takes the ordinary wheel for that.
    Vec2 notches = direction_ == Direction::Horizontal ? Vec2(scroll.x - scroll.y, 0) : scroll;
    Vec2 mask = axisMask();
    Vec2 shift(-notches.x * mask.x * kWheelStep, -notches.y * mask.y * kWheelStep);
    // Without movement along a scrolling axis the event is left for other listeners. Otherwise one
    // notch up on a vertical view takes the offset from -100 to -140, towards the top.
    if (shift == Vec2()) return;
    gliding_ = false;
    animating_ = false;
    moveContainerTo(clamp(getContentOffset() + shift));
    event->stopPropagation();  // the view under the pointer scrolls, not one behind it
}

void ScrollView::update(float dt) {
    if (animating_) {
        animTime_ += dt;
        float t = std::min(1.0f, animTime_ / kBounceDuration);
        // Ease-out: halfway through the time, t = 0.5 gives 0.75 of the distance. Capping t at 1
        // keeps a long frame from overshooting the target.
        float eased = 1 - (1 - t) * (1 - t);
        moveContainerTo(animFrom_ + (animTo_ - animFrom_) * eased);
        if (t >= 1) animating_ = false;
    } else if (gliding_) {
        Vec2 offset = getContentOffset() + velocity_ * dt;
        // Raising to the power dt makes the slowdown independent of the frame rate: two steps of
        // 0.5 s leave the same 5 % as one step of 1 s.
        velocity_ = velocity_ * std::pow(kGlideKeep, dt);
        Vec2 inside = clamp(offset);
        if (inside != offset) {
            gliding_ = false;
            if (bounceable_) {
                // Shows the overshoot first, because setContentOffset starts its slide from the
                // container's current position.
                moveContainerTo(offset);
                setContentOffset(inside, true);
            } else {
                moveContainerTo(inside);
            }
            return;
        }
        moveContainerTo(offset);
        if (velocity_.length() < kGlideStopSpeed) gliding_ = false;
    }
}

void ScrollView::onEnter() {
    ClippingRectangleNode::onEnter();
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->addEventListenerWithSceneGraphPriority(listener_, this);
    events->addEventListenerWithSceneGraphPriority(wheelListener_, this);
    scheduleUpdate();
}

void ScrollView::onExit() {
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    Director::getInstance()->getEventDispatcher()->removeEventListener(wheelListener_.get());
    // The listeners are gone, so the end of a running touch would not arrive; a kept id would make
    // onTouchBegan refuse later touches.
    touchId_ = -1;
    dragging_ = false;
    ClippingRectangleNode::onExit();
}

}  // namespace lodestar
