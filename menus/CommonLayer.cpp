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
    usePhoto("");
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
    if (touchListener_) return;
    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_,
                                                                                          this);
}

void CommonLayer::unregisterTouchListener() {
    if (!touchListener_) return;
    Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_.get());
    touchListener_ = nullptr;
}

GameScene* CommonLayer::gameScene() const {
    return dynamic_cast<GameScene*>(getParent());
}

void CommonLayer::close(Ptr<FiniteTimeAction> followUp) {
    if (closing_) return;
    closing_ = true;
    unregisterTouchListener();
    if (backListener_) backListener_->setEnabled(false);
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
    if (closing_) return;
    registerTouchListener();
    // The front-most screen or pop-up takes "back"; the ones below never see it.
    backListener_ = EventListenerInput::addTo(this);
    backListener_->onBack = [this](Event*) { onBack(); };
}

void CommonLayer::onExit() {
    unregisterTouchListener();
    if (backListener_)
        Director::getInstance()->getEventDispatcher()->removeEventListener(backListener_.get());
    backListener_ = nullptr;
    Layer::onExit();
    if (auto closed = std::move(closed_)) {
        closed_ = nullptr;
        closed();
    }
}

void CommonLayer::addWindow(const std::string& title) {
    addChild(menu::sprite("system_window.png"), 0, WindowTag);
    if (Ptr<Button> button =
            menu::button("system_cancel.png", menu::CloseSound, [this](Button*) { close(); })) {
        button->setPosition(menu::closeButtonPosition(*button));
        addChild(button, 2, CloseTag);
    }
    addChild(menu::sprite("system_titleBg_4.png", Vec2(0, menu::TitleY)), 1, TitleBgTag);
    if (!title.empty()) addChild(menu::sprite(title, Vec2(0, menu::TitleY)), 1, TitleTag);
}

bool CommonLayer::useImage(const std::string& plist) {
    if (!LoadManager::getInstance()->loadImage(plist)) return false;
    images_.push_back(plist);
    return true;
}

bool CommonLayer::usePhoto(const std::string& path) {
    if (path == photo_) return !path.empty();
    if (!photo_.empty()) LoadManager::getInstance()->unloadTexture(photo_);
    photo_ = !path.empty() && LoadManager::getInstance()->loadTexture(path) ? path : "";
    return !photo_.empty();
}

}  // namespace lodestar
