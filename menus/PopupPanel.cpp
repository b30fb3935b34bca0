/*
 * Gives pop-ups an optional dark veil, a place on a parent node or on the running scene, and the
 * falling entry of their window. The panel's origin is the middle of the screen and its contents
 * are measured in unscaled design units. A derived panel runs init first, then hands its window to
 * dropIn.
 */
#include "menus/PopupPanel.h"

#include "core/GameGlobals.h"
#include "menus/MenuWidgets.h"
#include "platform/ActionEase.h"
#include "platform/Director.h"
#include "platform/IntervalActions.h"

namespace lodestar {

namespace {
// The window size divided by ScaleFactor, because showOn scales the panel up by it again: at a
// factor of 2, a window 1280 wide would count as 640 units.
Size designSize() {
    Size win = Director::getInstance()->getWinSize();
    return {win.width / ScaleFactor, win.height / ScaleFactor};
}
}  // namespace

bool PopupPanel::init(bool veil) {
    if (!CommonLayer::init()) return false;
    if (veil) {
        Size design = designSize();
        auto layer = LayerColor::create(Color4B(0, 0, 0, menu::VeilAlpha), design.width, design.height);
        layer->setPosition(-design.width / 2, -design.height / 2);
        addChild(layer, -1);
    }
    return true;
}

void PopupPanel::showOn(Node* parent) {
    if (!parent) {
        parent = Director::getInstance()->getRunningScene();
        if (!parent) return;
        Size win = Director::getInstance()->getWinSize();
        setScale(ScaleFactor);
        setPosition(win.width / 2, win.height / 2);
    }
    parent->addChild(Ptr<Node>(this), TopZOrder);
}

bool PopupPanel::isOpenOnScene(const PopupPanel* except) {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return false;
    // Looks only at direct children of the scene, so a panel added to a menu screen is not found.
    for (const Ptr<Node>& child : running->getChildren())
        if (auto* panel = dynamic_cast<PopupPanel*>(child.get()); panel && panel != except) return true;
    return false;
}

void PopupPanel::dropIn(Ptr<Node> window, int tag) {
    float height = designSize().height;
    Vec2 rest = window->getPosition();
    window->setPosition(rest + Vec2(0, height));
    // The move is relative: starting one height up and falling by that height ends at the position
    // the caller gave.
    window->runAction(EaseBackOut::create(MoveBy::create(menu::DropSeconds, Vec2(0, -height))));
    addChild(std::move(window), 0, tag);
}

void PopupPanel::addCloseButton(Node& window, const std::string& frame, int tag) {
    Ptr<Button> button = menu::button(frame, menu::CloseSound, [this](Button*) { close(); });
    if (!button) return;
    Size w = window.getContentSize(), b = button->getContentSize();
    button->setPosition(w.width - menu::CloseInset - b.width / 2, w.height - menu::CloseInset - b.height / 2);
    window.addChild(button, 1, tag);
}

}  // namespace lodestar
