/*
 * Carries out the instant actions: each does its whole work in update and ignores the fraction
 * passed in. What create stored is used then, on the target held at that moment.
 */
#include "platform/InstantActions.h"

#include "platform/Node.h"

namespace lodestar {

Ptr<CallFunc> CallFunc::create(std::function<void()> callback) {
    Ptr<CallFunc> a = make<CallFunc>();
    a->callback_ = std::move(callback);
    return a;
}

void CallFunc::update(float) {
    // Calling an empty std::function would throw.
    if (callback_) callback_();
}

Ptr<CallFuncN> CallFuncN::create(std::function<void(Node*)> callback) {
    Ptr<CallFuncN> a = make<CallFuncN>();
    a->callback_ = std::move(callback);
    return a;
}

void CallFuncN::update(float) {
    // The callback gets target_ as it is, null included.
    if (callback_) callback_(target_);
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

Ptr<Place> Place::create(const Vec2& position) {
    Ptr<Place> a = make<Place>();
    a->position_ = position;
    return a;
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(true);
}

}  // namespace lodestar
