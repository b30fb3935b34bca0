/*
 * Changes a node's position, scale, rotation, opacity or colour bit by bit. create stores the
 * duration and the goal, startWithTarget reads the node's present state, and update sets the start
 * plus a fraction t of the change. startWithTarget therefore has to run before update, and
 * starting an action again measures from where the node is by then.
 */
#include "platform/IntervalActions.h"

#include <cmath>

#include "platform/Node.h"

namespace lodestar {

template <class T>
static Ptr<T> withDuration(float duration) {
    Ptr<T> a = make<T>();
    a->initWithDuration(duration);
    return a;
}

// One colour or opacity channel a fraction t of the way from a to b.
static uint8_t mixChannel(uint8_t a, uint8_t b, float t) {
    // Rounds to the nearest step: 0 to 255 at t = 0.5 is 127.5 and gives 128. The result fits a
    // byte while t stays within 0 to 1.
    return uint8_t(std::lround(a + (float(b) - a) * t));
}

Ptr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    auto a = withDuration<MoveBy>(duration);
    a->delta_ = delta;
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // With previous_ equal to the start, the first update finds no outside movement.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since the last step is kept.
    start_ += target_->getPosition() - previous_;
    // For a start of 0 and a delta of 10, t = 0.5 sets 5. If something else then moves the node to
    // 8, start_ becomes 3 and t = 1 ends at 13.
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

Ptr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    auto a = withDuration<MoveTo>(duration);
    a->end_ = position;
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // MoveBy::update does the rest, outside moves included, so the node ends at end_ only if
    // nothing else moves it meanwhile.
    delta_ = end_ - target->getPosition();
}

Ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    auto a = withDuration<ScaleTo>(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

Ptr<ScaleBy> ScaleBy::create(float duration, float sx, float sy) {
    auto a = withDuration<ScaleBy>(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);  // the end is a factor of the start here
    // Replaces the deltas ScaleTo has just set, so it must follow that call. A start of 2 and a
    // factor of 3 give a delta of 4 and an end of 6.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

Ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    auto a = withDuration<RotateTo>(duration);
    a->end_ = degrees;
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // From 350 to 10 the plain difference is -340; the remainder turns it into 20. The node ends
    // at 370, the same heading as 10.
    delta_ = std::remainder(end_ - start_, 360.0f);  // in [-180, 180]
}

void RotateTo::update(float t) {
    if (!target_) return;
    // A t beyond 1 is held at the end angle.
    target_->setRotation(t >= 1 ? start_ + delta_ : start_ + delta_ * t);
}

Ptr<RotateBy> RotateBy::create(float duration, float degrees) {
    auto a = withDuration<RotateBy>(duration);
    a->delta_ = degrees;
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The angle is not shortened as in RotateTo: 720 degrees make two full turns.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

Ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    auto a = withDuration<FadeTo>(duration);
    a->to_ = opacity;
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(mixChannel(from_, to_, t));
}

Ptr<FadeIn> FadeIn::create(float duration) {
    auto a = withDuration<FadeIn>(duration);
    a->to_ = 255;
    return a;
}

Ptr<FadeOut> FadeOut::create(float duration) {
    auto a = withDuration<FadeOut>(duration);
    a->to_ = 0;
    return a;
}

Ptr<TintTo> TintTo::create(float duration, const Color3B& color) {
    auto a = withDuration<TintTo>(duration);
    a->to_ = color;
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3B(mixChannel(from_.r, to_.r, t), mixChannel(from_.g, to_.g, t), mixChannel(from_.b, to_.b, t)));
}

Ptr<DelayTime> DelayTime::create(float duration) {
    return withDuration<DelayTime>(duration);
}

}  // namespace lodestar
