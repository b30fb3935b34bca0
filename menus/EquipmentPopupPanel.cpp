#include "menus/EquipmentPopupPanel.h"

#include <algorithm>

#include "menus/EquipmentCard.h"
#include "menus/MenuWidgets.h"

namespace lodestar {

namespace {
constexpr float ButtonY = 46, ButtonGap = 170;
// The window stays this far inside the screen's edges.
constexpr float ScreenHalfWidth = 568, ScreenHalfHeight = 320;
}  // namespace

Vec2 besideNode(Node& node, float dx, float dy) {
    Size s = node.getContentSize();
    Vec2 world = node.convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    CommonLayer* screen = CommonLayer::of(&node);
    Vec2 local = screen ? screen->convertToNodeSpace(world) : world;
    return local + Vec2(dx, dy);
}

Ptr<EquipmentPopupPanel> EquipmentPopupPanel::create(Ptr<UserEquipment> piece, Ptr<Character> hero, Vec2 at,
                                                     std::vector<Action> actions) {
    return createWithInit<EquipmentPopupPanel>(std::move(piece), std::move(hero), at, std::move(actions));
}

bool EquipmentPopupPanel::init(Ptr<UserEquipment> piece, Ptr<Character> hero, Vec2 at,
                               std::vector<Action> actions) {
    if (!piece || !PopupPanel::init(false) || !useImage(AffixAtlas)) return false;
    piece_ = std::move(piece);
    hero_ = std::move(hero);
    Ptr<Sprite> window = menu::sprite("system_popupWindow_Equip.png");
    Size size = window->getContentSize();
    equipment_card::build(*window, *piece_, hero_.get(), StarStep);
    float x = size.width / 2 - ButtonGap * float(actions.size() - 1) / 2;
    for (size_t i = 0; i < actions.size(); ++i, x += ButtonGap) {
        auto act = actions[i].act;
        Ptr<Button> button = menu::button(
            actions[i].frame, actions[i].sound,
            [this, act](Button*) {
                Ptr<Node> keep(this);
                close();
                if (act) act();
            },
            Vec2(x, ButtonY));
        if (!button) continue;
        button->setEnabled(actions[i].enabled);
        window->addChild(button, 2, FirstButtonTag + int(i));
    }
    at.x = std::clamp(at.x, -ScreenHalfWidth + size.width / 2, ScreenHalfWidth - size.width / 2);
    at.y = std::clamp(at.y, -ScreenHalfHeight + size.height / 2, ScreenHalfHeight - size.height / 2);
    window->setPosition(at);
    dropIn(window, WindowTag);
    return true;
}

Button* EquipmentPopupPanel::getButton(size_t index) const {
    Node* window = getChildByTag(WindowTag);
    return window ? window->getChildByTag<Button>(FirstButtonTag + int(index)) : nullptr;
}

}  // namespace lodestar
