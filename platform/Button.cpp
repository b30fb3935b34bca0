/*
 * Turns touches on a sprite into presses. The listener made in the constructor is registered only
 * between onEnter and onExit, and its callbacks drive one tracked touch: touchId_ names it,
 * setPressed shows it through the scale, and scrolling_ marks it as belonging to the enclosing
 * scroll view. A touch that ends on the button plays the sound and then calls back.
 */
#include "platform/Button.h"

#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/ScrollView.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

namespace lodestar {

Ptr<Button> Button::create(const std::string& frameName, Callback callback) {
    Ptr<Button> b = make<Button>();
    if (!b->setSpriteFrame(frameName)) return nullptr;
    b->setCallback(std::move(callback));
    return b;
}

Ptr<Button> Button::createWithFile(const std::string& picture, Callback callback) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Ptr<Texture2D> texture = cache ? cache->addImage(picture) : nullptr;
    Ptr<Button> b = make<Button>();
    if (!b->initWithTexture(texture, Rect(Vec2::ZERO, texture ? texture->getContentSize() : Size::ZERO),
                            false))
        return nullptr;
    b->setCallback(std::move(callback));
    return b;
}

Ptr<Button> Button::createWithSize(const Size& size, Callback callback) {
    Ptr<Button> b = make<Button>();
    b->setContentSize(size);
    b->setCallback(std::move(callback));
    return b;
}

Button::Button() {
    listener_ = EventListenerTouchOneByOne::create();
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { release(); };
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    setGrayscale(!enabled);
    // Forgetting the touch means its later moves and its end no longer match touchId_, so no
    // callback follows.
    if (!enabled) release();
}

void Button::onEnter() {
    Sprite::onEnter();
    scrollView_ = nullptr;
    // Finds the nearest enclosing scroll view, anew on each entry since the button may have been
    // given another parent.
    for (Node* n = getParent(); n && !scrollView_; n = n->getParent())
        scrollView_ = dynamic_cast<ScrollView*>(n);
    // In a list the view must hear the touch too, to scroll.
    listener_->setSwallowTouches(!scrollView_);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Button::onExit() {
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    release();
    scrollView_ = nullptr;
    Sprite::onExit();
}

void Button::setPressed(bool pressed) {
    // Without this return, release on an unpressed button would overwrite its scale with an old
    // rest scale.
    if (pressed == pressed_) return;
    pressed_ = pressed;
    if (pressed)
        setScale(restScaleX_ * PressedScale, restScaleY_ * PressedScale);
    else
        setScale(restScaleX_, restScaleY_);
}

void Button::release() {
    setPressed(false);
    touchId_ = -1;
}

bool Button::onTouchBegan(Touch* touch) {
    // A second finger is refused while one touch is tracked.
    if (!enabled_ || touchId_ >= 0 || !hitTest(touch->getLocation())) return false;
    touchId_ = touch->getId();
    moves_ = 0;
    scrolling_ = false;
    // Taken before setPressed enlarges the button: a rest scale of 2 becomes 2.2 while pressed and
    // returns to exactly 2.
    restScaleX_ = getScaleX();
    restScaleY_ = getScaleY();
    setPressed(true);
    return true;
}

void Button::onTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_ || scrolling_) return;
    // With ScrollMoves at 5, the sixth move makes the touch a scroll, which it stays until the
    // next touch begins.
    if (scrollView_ && (++moves_ > ScrollMoves || scrollView_->isTouchMoved())) {
        scrolling_ = true;
        setPressed(false);
        return;
    }
    // Judged at the rest size, so the border does not move with the press.
    setPressed(false);
    setPressed(hitTest(touch->getLocation()));
}

void Button::onTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    // Shrinks first so the hit test below uses the rest size. release leaves scrolling_ alone, so
    // it can still be checked afterwards.
    release();
    if (scrolling_ || !hitTest(touch->getLocation())) return;
    Ptr<Button> guard(this);  // the callback may take the button off the screen
    if (!soundName_.empty()) AudioEngine::getInstance().playEffect(soundName_);
    if (callback_) callback_(this);
}

}  // namespace lodestar
