/*
 * Turns a touch or a confirm input into a run of the map's current Click trigger. The pressed look
 * is a child sprite laid over the button, so having a child is the pressed state itself. Both
 * listeners live from onEnter to onExit, and both end in doProcess.
 */
#include "map/DialogButton.h"

#include "core/GameScene.h"
#include "map/GameLayer.h"
#include "map/SceneEntityUnit.h"
#include "map/TMXMap.h"
#include "platform/Director.h"

namespace lodestar {

Ptr<DialogButton> DialogButton::create() {
    return createWithInit<DialogButton>();
}

bool DialogButton::init() {
    return setSpriteFrame(Frame);
}

bool DialogButton::inside(Vec2 world) const {
    Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(world));
}

void DialogButton::press() {
    // Called again for each move inside the button, so an overlay already there is kept rather
    // than stacked.
    if (getChildrenCount() > 0) return;
    Ptr<Sprite> pressed = Sprite::createWithSpriteFrameName(PressedFrame);
    if (!pressed) return;
    Size s = getContentSize();
    pressed->setPosition(s.width / 2, s.height / 2);
    addChild(pressed);
}

void DialogButton::onEnter() {
    Sprite::onEnter();
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        // Refusing a touch that starts outside leaves it to other listeners; only a claimed touch
        // gets the later callbacks.
        if (!inside(t->getLocation())) return false;
        press();
        return true;
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        if (inside(t->getLocation()))
            press();
        else
            removeAllChildren();
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        // A trigger that takes control takes the controls away, this button with them.
        Ptr<DialogButton> self(this);
        removeAllChildren();
        // Sliding off before lifting the finger calls the press off.
        if (inside(t->getLocation())) doProcess();
    };
    listener_->onTouchCancelled = [this](Touch*, Event*) { removeAllChildren(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    confirm_ = EventListenerInput::addTo(this);
    confirm_->setSwallowActions(true);
    confirm_->onConfirm = [this](Event*) { doProcess(); };
}

void DialogButton::onExit() {
    // The callbacks hold a bare this, so they must not stay registered once the button has left
    // the scene.
    if (listener_) Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    listener_ = nullptr;
    if (confirm_) Director::getInstance()->getEventDispatcher()->removeEventListener(confirm_.get());
    confirm_ = nullptr;
    Sprite::onExit();
}

void DialogButton::doProcess() {
    auto* game = dynamic_cast<GameScene*>(getScene());
    auto* layer = game ? dynamic_cast<GameLayer*>(game->getGameLayer()) : nullptr;
    ClickEntityUnit* trigger = layer ? layer->getMap()->getCurrentClickTrigger() : nullptr;
    if (!trigger) return;
    // The trigger's run may replace the map: it stays alive until it is done.
    Ptr<ClickEntityUnit> hold(trigger);
    // A trigger that cannot run now is passed over, and the press has no effect.
    if (trigger->canExec()) trigger->exec(game);
}

}  // namespace lodestar
