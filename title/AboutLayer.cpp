/*
 * Puts a fixed text window over the title screen and waits for the player to leave it. The close
 * button, a confirm on that button and the back action end in the same close(), which has the
 * parent title rebuild its buttons.
 */
#include "title/AboutLayer.h"

#include "menus/MenuWidgets.h"
#include "title/MainLayer.h"

namespace lodestar {

namespace {
// What the about window says, in the window's own coordinates.
constexpr const char* AboutText =
    "北辰 · 一部青石镇少年的江湖行记\n\n"
    "方向键或手柄移动，确认键交谈与选择，\n"
    "返回键退出当前界面。\n\n"
    "本游戏的文字、图画与音乐皆为原创。";
constexpr float TextSize = 24;
}  // namespace

Ptr<AboutLayer> AboutLayer::create() {
    return createWithInit<AboutLayer>();
}

bool AboutLayer::init() {
    if (!Layer::init()) return false;
    const Size s = visibleSize();
    Ptr<Sprite> window = menu::sprite("login_aboutWindow.png", Vec2(s.width / 2, s.height / 2));
    Size ws = window->getContentSize();
    window->addChild(
        menu::label(AboutText, TextSize, Color4B(81, 62, 47, 255), Vec2(ws.width / 2, ws.height / 2 - 20)));
    addChild(window, 0, WindowTag);
    Ptr<Button> close =
        menu::button("system_cancel.png", menu::CloseSound, [this](Button*) { this->close(); });
    if (!close) return false;
    close->setAnchorPoint(Vec2::ANCHOR_TOP_RIGHT);
    close->setPosition(s.width, s.height);
    focus_.add(close.get(), [this] { this->close(); });
    addChild(close, 1, CloseTag);
    focus_.listen(this, [this] { this->close(); });
    return true;
}

void AboutLayer::close() {
    // Removal from the parent may drop the last other reference, so this one keeps the layer alive
    // until the method ends.
    Ptr<Node> keep(this);
    focus_.stopListening();
    // The parent is known only while the layer is attached, so this comes before the removal.
    if (auto* title = dynamic_cast<MainLayer*>(getParent())) title->buildOptionGroup();
    removeFromParent();
}

}  // namespace lodestar
