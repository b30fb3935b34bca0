/*
 * Turns the touches of one finger into a target point around the stick's centre. Touches set only
 * this target, from which direction and deflection are read at once, while a scheduled step lets
 * the knob sprite catch up. The schedule and the touch listener live from onEnter to onExit.
 */
#include "map/JoyStick.h"

#include "platform/Director.h"

namespace lodestar {

Ptr<JoyStick> JoyStick::createWithCenter(Vec2 corner) {
    return createWithInit<JoyStick>(corner);
}

bool JoyStick::init(Vec2 corner) {
    base_ = Sprite::createWithSpriteFrameName(BaseFrame);
    knob_ = Sprite::createWithSpriteFrameName(KnobFrame);
    if (!base_ || !knob_) return false;
    knobRadius_ = knob_->getContentSize().height / 2;
    baseRadius_ = base_->getContentSize().height / 2;
    // Keeps the knob's edge inside the base: a base 100 high and a knob 40 high leave 50 - 20 =
    // 30.
    travel_ = baseRadius_ - knobRadius_;
    Size baseSize = base_->getContentSize();
    center_ = corner + Vec2(baseSize.width / 2, baseSize.height / 2);
    target_ = center_;
    base_->setPosition(center_);
    knob_->setPosition(center_);
    addChild(base_);
    addChild(knob_);
    return true;
}

void JoyStick::onEnter() {
    Sprite::onEnter();
    schedule(
        [this](float) {
            // Halfway to the target every frame: the knob eases towards the finger.
            knob_->setPosition(knob_->getPosition() + (target_ - knob_->getPosition()) * 0.5f);
        },
        "knob");
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        return touchBegan(convertToNodeSpace(t->getLocation()));
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(convertToNodeSpace(t->getLocation())); };
    listener_->onTouchEnded = [this](Touch*, Event*) { touchEnded(); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { touchEnded(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void JoyStick::onExit() {
    unschedule("knob");
    if (listener_) Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    listener_ = nullptr;
    // Leaving in mid-touch would otherwise keep the old deflection for the next reader of the
    // stick.
    touched_ = false;
    target_ = center_;
    Sprite::onExit();
}

// With a travel of 30, the offset (30, 40) has length 50 and is scaled by 30 / 50 to (18, 24).
Vec2 JoyStick::clampToTravel(Vec2 point, bool alwaysRim) const {
    Vec2 offset = point - center_;
    float distance = offset.length();
    if (!alwaysRim && distance <= travel_) return point;
    // The exact centre has no direction, and the scaling below would divide by zero.
    if (distance == 0) return center_;
    return center_ + offset * (travel_ / distance);
}

// Refuses touches outside the base's circle. An accepted one sends the target to the rim, so even
// a touch near the centre starts with full deflection; only later moves can lessen it.
bool JoyStick::touchBegan(Vec2 location) {
    if ((location - center_).length() > baseRadius_) return false;
    target_ = clampToTravel(location, true);
    touched_ = true;
    return true;
}

void JoyStick::touchMoved(Vec2 location) {
    target_ = clampToTravel(location, false);
}

void JoyStick::touchEnded() {
    target_ = center_;
    touched_ = false;
}

}  // namespace lodestar
