/*
 * Shows a modal buy or cancel window for an order and passes the choice to the purchase service.
 * install registers a presenter that builds the window over the running scene; the buttons call
 * answer, and onExit cancels an order still open when the window leaves. Both paths share
 * answered_, so an order gets one answer from its window.
 */
#include "platform/StoreWindow.h"

#include <climits>

#include "platform/Button.h"
#include "platform/Director.h"

namespace lodestar {

void StoreWindow::install(PurchaseService& service, const std::string& fontFile) {
    // The service is captured by reference and must outlive the presenter; the font path is
    // copied.
    service.setPresenter([&service, fontFile](const PurchaseService::Product& product) {
        Scene* scene = Director::getInstance()->getRunningScene();
        Ptr<StoreWindow> window = scene ? create(service, product, fontFile) : nullptr;
        if (!window) {
            service.answer(false);  // nowhere to ask: the order fails rather than hang
            return;
        }
        // INT_MAX is the largest order an int holds, so no sibling can be given a higher one.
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
    // Centred: in a 960 x 640 window the panel's corner lies at (250, 200).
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
    Ptr<Node> buy = makeButton("buy", fontFile, {140, 50}, true);
    Ptr<Node> cancel = makeButton("cancel", fontFile, {320, 50}, false);
    if (!buy || !cancel) return false;
    // Plain pointers suffice, since the panel, itself a child of this window, holds the buttons.
    buy_ = buy.get();
    cancel_ = cancel.get();
    panel->addChild(buy);
    panel->addChild(cancel);

    // Modal: every touch the buttons do not take stops here.
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [](Touch*, Event*) { return true; };
    return true;
}

Ptr<Node> StoreWindow::makeButton(const std::string& text, const std::string& fontFile, Vec2 centre,
                                  bool buys) {
    Ptr<Button> button = Button::createWithSize(Size(140, 50), [this, buys](Button*) { answer(buys); });
    button->setPosition(centre);
    button->addChild(LayerColor::create(Color4B(90, 120, 170, 255), 140, 50));
    Ptr<Label> label = Label::createWithTTF(text, fontFile, 24);
    // A font that cannot be loaded makes init fail, and install then answers the order with false.
    if (!label) return nullptr;
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setPosition(70, 25);
    button->addChild(label);
    return button;
}

void StoreWindow::answer(bool bought) {
    if (answered_) return;
    // Set before the calls below: if leaving the scene runs onExit, it must find the order
    // answered and not cancel it as well.
    answered_ = true;
    service_->answer(bought);
    removeFromParent();
}

void StoreWindow::onEnter() {
    LayerColor::onEnter();
    // Registered on entering and removed in onExit, so the window stops touches only while it is
    // in a scene.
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
