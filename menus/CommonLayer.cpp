#include "menus/CommonLayer.h"

#include "core/GameScene.h"
#include "core/LoadManager.h"
#include "menus/MenuWidgets.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/InstantActions.h"

namespace lodestar {

CommonLayer::~CommonLayer() {
    for (const std::string& plist : images_)
        LoadManager::getInstance()->unloadImage(plist);
}

bool CommonLayer::init() {
    return Layer::init();
}

bool CommonLayer::onTouchBegan(Touch*, Event*) {
    return true;
}

void CommonLayer::onBack() {
    menu::playSound(menu::CloseSound);
    close();
}

void CommonLayer::registerTouchListener() {
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void CommonLayer::unregisterTouchListener() {
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

GameScene* CommonLayer::gameScene() const {
    return dynamic_cast<GameScene*>(getParent());
}

void CommonLayer::close(Ptr<FiniteTimeAction> followUp) {
    unregisterTouchListener();
    GameScene* scene = gameScene();
    if (scene && scene->getFirstLayer() == this) {
        scene->removeFirstLayer(std::move(followUp));
        return;
    }
    Ptr<Node> keep(this);
    Node* parent = getParent();
    removeFromParent();
    if (followUp && parent) parent->runAction(std::move(followUp));
}

void CommonLayer::openRecharge() {
    GameScene* scene = gameScene();
    close(scene ? CallFunc::create([scene] { scene->showChargeLayer(); }) : nullptr);
}

CommonLayer* CommonLayer::of(Node* node) {
    while (node && !dynamic_cast<CommonLayer*>(node))
        node = node->getParent();
    return static_cast<CommonLayer*>(node);
}

void CommonLayer::onEnter() {
    Layer::onEnter();
    registerTouchListener();
}

void CommonLayer::onExit() {
    unregisterTouchListener();
    Layer::onExit();
    if (auto closed = std::move(closed_)) {
        closed_ = nullptr;
        closed();
    }
}

bool CommonLayer::useImage(const std::string& plist) {
    if (!LoadManager::getInstance()->loadImage(plist)) return false;
    images_.push_back(plist);
    return true;
}

}  // namespace lodestar
