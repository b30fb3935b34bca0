#include "platform/StoreWindow.h"

#include <climits>

#include "platform/Director.h"

namespace lodestar {

namespace {

bool contains(const Node* node, Vec2 world) {
    Vec2 p = node->convertToNodeSpace(world);
    return p.x >= 0 && p.y >= 0 && p.x <= node->getContentSize().width &&
           p.y <= node->getContentSize().height;
}

}  // namespace

void StoreWindow::install(PurchaseService& service, const std::string& fontFile) {
    service.setPresenter([&service, fontFile](const PurchaseService::Product& product) {
        Scene* scene = Director::getInstance()->getRunningScene();
        Ptr<StoreWindow> window = scene ? create(service, product, fontFile) : nullptr;
        if (!window) {
            service.answer(false);  // nowhere to ask: the order fails rather than hang
            return;
        }
        scene->addChild(window, INT_MAX, kName);
    });
}

Ptr<StoreWindow> StoreWindow::create(PurchaseService& service, const PurchaseService::Product& product,
                                     const std::string& fontFile) {
    Ptr<StoreWindow> w = make<StoreWindow>();
    if (!w->init(service, product, fontFile)) return nullptr;
    return w;
}

bool StoreWindow::init(PurchaseService& service, const PurchaseService::Product& product,
                       const std::string& fontFile) {
    Size win = Director::getInstance()->getWinSize();
    if (!LayerColor::init(Color4B(0, 0, 0, 160), win.width, win.height)) return false;
    service_ = &service;
    Ptr<LayerColor> panel = LayerColor::create(Color4B(40, 44, 52, 255), 460, 240);
    panel->setPosition((win.width - 460) / 2, (win.height - 240) / 2);
    addChild(panel);
    message_ = "Sandbox store: nothing is charged";
    const std::pair<std::string, float> lines[] = {
        {product.title.empty() ? product.id : product.title, 200}, {product.price, 160}, {message_, 120}};
    for (const auto& [text, y] : lines) {
        Ptr<Label> label = Label::createWithTTF(text, fontFile, 24);
        if (!label) return false;
        label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        label->setPosition(230, y);
        panel->addChild(label);
    }
    Ptr<Node> buy = makeButton("buy", fontFile, {140, 50});
    Ptr<Node> cancel = makeButton("cancel", fontFile, {320, 50});
    if (!buy || !cancel) return false;
    buy_ = buy.get();
    cancel_ = cancel.get();
    panel->addChild(buy);
    panel->addChild(cancel);

    // Modal: every touch stops here; lifting the finger on a button answers.
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [](Touch*, Event*) { return true; };
    listener_->onTouchEnded = [this](Touch* touch, Event*) {
        if (contains(buy_, touch->getLocation()) && contains(buy_, touch->getStartLocation()))
            answer(true);
        else if (contains(cancel_, touch->getLocation()) && contains(cancel_, touch->getStartLocation()))
            answer(false);
    };
    return true;
}

Ptr<Node> StoreWindow::makeButton(const std::string& text, const std::string& fontFile, Vec2 centre) {
    Ptr<LayerColor> button = LayerColor::create(Color4B(90, 120, 170, 255), 140, 50);
    button->setPosition(centre.x - 70, centre.y - 25);
    Ptr<Label> label = Label::createWithTTF(text, fontFile, 24);
    if (!label) return nullptr;
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setPosition(70, 25);
    button->addChild(label);
    return button;
}

void StoreWindow::answer(bool bought) {
    if (answered_) return;
    answered_ = true;
    service_->answer(bought);
    removeFromParent();
}

void StoreWindow::onEnter() {
    LayerColor::onEnter();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void StoreWindow::onExit() {
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    // Closed without an answer (the scene went away): the order is cancelled, never left open.
    if (!answered_) {
        answered_ = true;
        service_->answer(false);
    }
    LayerColor::onExit();
}

}  // namespace lodestar
