/*
 * Draws a card with a member's name, level, vital bars and experience. init stores the member and
 * leaves all drawing to rebuild, which throws the children away and reads the attributes afresh.
 * The card is a snapshot: later changes to the member show only after another rebuild.
 */
#include "menus/CharacterStatePopupPanel.h"

#include "menus/MenuWidgets.h"

namespace lodestar {

namespace {
// From the card's centre.
constexpr float NameX = -190, NameY = 66, StateX = 120, LabelX = -190, BarX = 40, FirstBarY = 32,
                BarStep = 30;
constexpr float BarWidth = 312, ExpBarWidth = 369, LineY = -52, ExpY = -72;
// The experience bar is drawn narrower to leave room for its word on the card.
constexpr float ExpBarX = 45, ExpRowScale = 0.8f;
const Color4B LevelBrown(108, 85, 62, 255);

}  // namespace

Ptr<CharacterStatePopupPanel> CharacterStatePopupPanel::create(Ptr<Character> member) {
    return createWithInit<CharacterStatePopupPanel>(std::move(member));
}

bool CharacterStatePopupPanel::init(Ptr<Character> member) {
    // rebuild uses the member without a check, so null has to stop here.
    if (!member) return false;
    member_ = std::move(member);
    rebuild();
    return true;
}

void CharacterStatePopupPanel::rebuild() {
    removeAllChildren();
    const Character& m = *member_;
    Ptr<Sprite> window = menu::sprite("system_popupWindow_State.png");
    // The card takes the size of its window picture.
    setContentSize(window->getContentSize());
    addChild(window, 0, WindowTag);
    addChild(menu::label(m.getCharacterModel()->getName() + "  Lv." +
                             std::to_string(m.getAttribute(CharacterAttr::Level)),
                         20, LevelBrown, Vec2(NameX, NameY), Vec2::ANCHOR_MIDDLE_LEFT),
             1, NameTag);
    addChild(menu::label("当前状态", 18, menu::TextBrown, Vec2(StateX, NameY), Vec2::ANCHOR_MIDDLE_LEFT), 1);
    // The bars' tags follow HpTag in the table's order.
    float y = FirstBarY;
    int tag = HpTag;
    for (const menu::VitalLine& line : menu::VitalBars) {
        addChild(menu::label(line.name, 16, menu::TextBrown, Vec2(LabelX, y), Vec2::ANCHOR_MIDDLE_LEFT), 1);
        menu::addBar(*this, "system_Bar_background.png", line.fill, BarWidth, Vec2(BarX, y),
                     m.getAttribute(line.value), m.getAttribute(line.maximum), tag++);
        // Rows stand at 32, 2 and -28; a fourth would fall to -58, below the dividing line at -52.
        y -= BarStep;
    }
    addChild(menu::sprite("system_bar1.png", Vec2(0, LineY)), 1);
    addChild(menu::sprite("word_state_exp.png", Vec2(LabelX + 30, ExpY)), 1);
    // The row has a node of its own so that the scale narrows the whole bar, from 369 to about
    // 295, and leaves its height alone. Inside it the bar sits at zero, as the node carries the
    // position.
    Ptr<Node> expRow = Node::create();
    expRow->setPosition(ExpBarX, ExpY);
    expRow->setScaleX(ExpRowScale);
    menu::addBar(*expRow, "system_Bar_background2.png", "system_Bar_Exp.png", ExpBarWidth, Vec2::ZERO,
                 m.getAttribute(CharacterAttr::Exp), m.getAttribute(CharacterAttr::MaxExp), ExpTag);
    addChild(expRow, 1);
}

}  // namespace lodestar
