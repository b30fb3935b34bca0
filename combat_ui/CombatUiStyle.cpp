/*
 * Lays out two windows used in battle, a tip at the top of the screen and the frame of a chooser.
 * Both work without their pictures, since sizes fall back to fixed values and missing parts are
 * skipped.
 */
#include "combat_ui/CombatUiStyle.h"

#include <algorithm>

#include "menus/MenuWidgets.h"
#include "platform/Button.h"
#include "platform/Director.h"
#include "platform/Node.h"
#include "platform/Scale9Sprite.h"

namespace lodestar::CombatUiStyle {

Ptr<Node> tipWindow(const std::string& text, const Size& screen) {
    Ptr<Node> tip = Node::create();
    tip->setCascadeOpacityEnabled(true);
    Ptr<Label> words = menu::label(text, TipTextSize);
    const float labelWidth = words ? words->getContentSize().width : 0;
    // A label 150 wide keeps the window at 180 and one 200 wide grows it to 220. At the threshold,
    // 160 + 20 = 180, so the width does not jump.
    const float width = labelWidth >= TipGrowWidth ? labelWidth + TipPadding : TipWidth;
    tip->setContentSize(Size(width, TipHeight));
    tip->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The anchor is the middle, so the top edge lies 40 - 60 / 2 = 10 below the screen's top.
    tip->setPosition(screen.width / 2, screen.height - TipTopInset);
    if (Ptr<Scale9Sprite> window =
            Scale9Sprite::createWithSpriteFrameName("system_window_2.png", Rect(20, 20, 3, 3))) {
        window->setContentSize(Size(width, TipHeight));
        window->setAnchorPoint(Vec2(0, 0));
        tip->addChild(window);
    }
    if (words) {
        words->setPosition(width / 2, TipHeight / 2);
        tip->addChild(words, 1);
    }
    return tip;
}

// Where the choosers' title and close button sit inside their window.
constexpr float ChooserTitleInset = 30, ChooserCloseInset = 20;

// Sets the panel's size, anchor and position itself, so callers should lay out their content
// afterwards, by the answered size. With the fallback of 520 x 520 the title is at (260, 490) and
// the close button at (500, 500). `closed` may be empty.
Size addChooserWindow(Node& panel, const std::string& titleFrame, float shiftX,
                      std::function<void()> closed) {
    const Size screen = Director::getInstance()->getWinSize();
    Ptr<Sprite> window = Sprite::createWithSpriteFrameName("combat_popupWindow.png");
    const Size ws = window ? window->getContentSize() : Size(520, 520);
    panel.setContentSize(ws);
    panel.setAnchorPoint(Vec2(0.5f, 0.5f));
    panel.setPosition(screen.width / 2 + shiftX, screen.height / 2);
    if (window) {
        window->setAnchorPoint(Vec2(0, 0));
        panel.addChild(window, 0, 1);
    }
    if (Ptr<Sprite> title = Sprite::createWithSpriteFrameName(titleFrame)) {
        title->setPosition(ws.width / 2, ws.height - ChooserTitleInset);
        panel.addChild(title, 1, 2);
    }
    if (Ptr<Button> close = Button::create("battle_button_close.png", [closed](Button*) {
            if (closed) closed();
        })) {
        close->setPosition(ws.width - ChooserCloseInset, ws.height - ChooserCloseInset);
        panel.addChild(close, 2, 3);
    }
    return ws;
}

}  // namespace lodestar::CombatUiStyle
