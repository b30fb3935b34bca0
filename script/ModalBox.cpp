/*
 * Captures input while the node is on the screen and passes one finger's touch and two actions to
 * virtual hooks. The constructor builds the listeners, onEnter registers them and onExit removes
 * them. touchId_ links the touch callbacks: -1 means that no finger is followed, and events of
 * other fingers are swallowed without reaching a hook.
 */
#include "script/ModalBox.h"

#include "core/GameGlobals.h"
#include "core/LoadManager.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Scene.h"

namespace lodestar {

ModalBox::ModalBox() {
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        if (touchId_ < 0) {
            touchId_ = touch->getId();
            // A hook may remove the box and with it the last reference; this one keeps the object
            // alive until the callback returns.
            Ptr<Node> keep(this);
            touchBegan(touch->getLocation());
        }
        return true;  // every touch stops here, followed or not
    };
    listener_->onTouchMoved = [this](Touch* touch, Event*) {
        if (touch->getId() != touchId_) return;
        Ptr<Node> keep(this);
        touchMoved(touch->getLocation());
    };
    listener_->onTouchEnded = [this](Touch* touch, Event*) {
        if (touch->getId() != touchId_) return;
        touchId_ = -1;
        Ptr<Node> keep(this);
        touchEnded(touch->getLocation());
    };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) {
        if (touch->getId() != touchId_) return;
        touchId_ = -1;
        Ptr<Node> keep(this);
        touchCancelled();
    };
    actions_ = EventListenerInput::create();
    actions_->setSwallowActions(true);
    actions_->onConfirm = [this](Event*) {
        Ptr<Node> keep(this);
        confirmPressed();
    };
    actions_->onBack = [this](Event*) {
        Ptr<Node> keep(this);
        backPressed();
    };
}

ModalBox::~ModalBox() {
    for (const std::string& plist : atlases_)
        LoadManager::getInstance()->unloadImage(plist);
}

void ModalBox::holdAtlas(const std::string& plist) {
    // Only successful loads are recorded, so the destructor's unloads match them one for one.
    if (LoadManager::getInstance()->loadImage(plist)) atlases_.push_back(plist);
}

bool ModalBox::addToRunningScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return false;
    scene->addChild(Ptr<Node>(this), TopZOrder);
    return true;
}

// With the node at the window's centre, children placed at (0, 0) appear in the middle.
void ModalBox::centreOnWindow() {
    Size win = Director::getInstance()->getWinSize();
    setScale(ScaleFactor);
    setPosition(win.width / 2, win.height / 2);
}

void ModalBox::onEnter() {
    Node::onEnter();
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->addEventListenerWithSceneGraphPriority(listener_, this);
    events->addEventListenerWithSceneGraphPriority(actions_, this);
}

void ModalBox::onExit() {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->removeEventListener(listener_.get());
    events->removeEventListener(actions_.get());
    // A box removed in mid-touch no longer hears that finger end. Without the reset it would
    // ignore new fingers if it were shown again.
    touchId_ = -1;
    Node::onExit();
}

}  // namespace lodestar
