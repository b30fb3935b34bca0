#include "combat_ui/CombatUiStyle.h"

#include <algorithm>

#include "menus/MenuWidgets.h"
#include "platform/Node.h"
#include "platform/Scale9Sprite.h"

namespace lodestar::CombatUiStyle {

Ptr<Node> tipWindow(const std::string& text, const Size& screen) {
    Ptr<Node> tip = Node::create();
    tip->setCascadeOpacityEnabled(true);
    Ptr<Label> words = menu::label(text, TipTextSize);
    const float labelWidth = words ? words->getContentSize().width : 0;
    const float width = labelWidth >= TipGrowWidth ? labelWidth + TipPadding : TipWidth;
    tip->setContentSize(Size(width, TipHeight));
    tip->setAnchorPoint(Vec2(0.5f, 0.5f));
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

}  // namespace lodestar::CombatUiStyle
