/*
 * Fills the status screen for the party member selected in the character list: name and level,
 * photo, description, vital bars, fighting figures and experience. Everything that belongs to one
 * member hangs on a single node tagged RightTag, so clearRight can drop it all in one call before
 * buildRight makes it anew. The figures are read from the Character when the node is built and do
 * not follow later changes by themselves.
 */
#include "menus/StatusLayer.h"

#include "core/GameEnums.h"
#include "menus/MenuWidgets.h"
#include "models/RoleModel.h"

namespace lodestar {

namespace {
// From the centre of the screen. The left column: name plate, photo, description; the right
// column: the three bars, the fighting figures and experience.
constexpr float LeftX = -270, NamePlateY = 215, PhotoY = 88, PhotoHeight = 200;
constexpr float DescriptionY = -120, DescriptionTop = 62, DescriptionWidth = 305;
// RightX and BarX are not the final positions: buildRight adds 50 and 40 to them, so the paper of
// the figures stands at 300 and the bars at 340.
constexpr float RightX = 250, BarLabelX = 70, BarX = 300, FirstBarY = 215, BarStep = 34;
constexpr float BarWidth = 312, ExpBarWidth = 369;
constexpr float FiguresY = -5, FirstFigureY = 95, FigureStep = 32, FigureNameX = 135, FigureX = 465;
constexpr float ExpY = -180, ExpWordX = 95, ExpBarX = 330;
const Color4B NameBrown(108, 85, 62, 255);

}  // namespace

Ptr<StatusLayer> StatusLayer::create() {
    return createWithInit<StatusLayer>();
}

bool StatusLayer::init() {
    // If the atlas cannot be loaded, the base init is not run at all.
    return useImage(Atlas) && CharacterListLayer::init();
}

void StatusLayer::clearRight() {
    removeChildByTag(RightTag);
}

// Expects the former node to be gone: a second one under RightTag would stay behind, since
// clearRight removes by tag just once.
void StatusLayer::buildRight() {
    // The title sits on the layer itself, outside the node that clearRight removes, so it survives
    // a change of member and is added only once.
    if (!getChildByTag(ScreenTitleTag))
        addChild(menu::sprite("word_state_title.png", Vec2(0, menu::TitleY)), 1, ScreenTitleTag);
    Character* hero = getSelectedMember();
    CharacterModel* record = hero ? hero->getCharacterModel() : nullptr;
    // With no member selected, or one without a record, the screen keeps just its title.
    if (!record) return;
    Ptr<Node> right = Node::create();
    addChild(right, 1, RightTag);

    // Name and level on their plate, the photo under it.
    Ptr<Sprite> plate = menu::sprite("system_titleBg_2.png", Vec2(LeftX, NamePlateY));
    right->addChild(plate, 1);
    right->addChild(
        menu::label(record->getName() + "  Lv." + std::to_string(hero->getAttribute(CharacterAttr::Level)),
                    24, NameBrown, Vec2(LeftX, NamePlateY)),
        2, NameTag);
    if (usePhoto(record->getPhoto()))
        if (Ptr<Sprite> photo = Sprite::create(record->getPhoto())) {
            float height = photo->getContentSize().height;
            // Tall photos shrink to fit, a 400 high one to half its size; smaller ones are not
            // enlarged.
            if (height > PhotoHeight) photo->setScale(PhotoHeight / height);
            photo->setPosition(LeftX, PhotoY);
            right->addChild(photo, 1, PhotoTag);
        }

    // The description on its paper, under its word.
    right->addChild(menu::sprite("system_window_bg2.png", Vec2(LeftX, DescriptionY)), 1);
    right->addChild(menu::sprite("word_state_introduction.png", Vec2(LeftX, DescriptionY + DescriptionTop)),
                    2);
    // The text starts half its width left of the column's middle, at -270 - 152.5 = -422.5, and
    // its top is at -120 + 62 - 28 = -86, below the heading word.
    if (Ptr<Label> text = menu::label(record->getDescription(), 18, menu::TextBrown,
                                      Vec2(LeftX - DescriptionWidth / 2, DescriptionY + DescriptionTop - 28),
                                      Vec2::ANCHOR_TOP_LEFT)) {
        text->setMaxLineWidth(DescriptionWidth);
        right->addChild(text, 2, DescriptionTag);
    }

    // Blood, inner strength and fury; the bars' tags follow HpTag in the table's order.
    float y = FirstBarY;
    // The tag grows by one per bar, so another line in VitalBars needs a free tag value after the
    // present ones. The bars go down from 215 to 181, then 147.
    int tag = HpTag;
    for (const menu::VitalLine& line : menu::VitalBars) {
        right->addChild(
            menu::label(line.name, 20, menu::TextBrown, Vec2(BarLabelX, y), Vec2::ANCHOR_MIDDLE_LEFT), 1);
        menu::addBar(*right, "system_Bar_background.png", line.fill, BarWidth, Vec2(BarX + 40, y),
                     hero->getAttribute(line.value), hero->getAttribute(line.maximum), tag++);
        y -= BarStep;
    }

    // The fighting figures on their paper.
    right->addChild(menu::sprite("system_window_bg1.png", Vec2(RightX + 50, FiguresY)), 1);
    // The height starts again for the second block: 95, 63, 31 and so on, one step of 32 per
    // figure.
    y = FirstFigureY;
    int i = 0;
    for (const menu::FigureLine& line : menu::FightingFigures) {
        right->addChild(
            menu::label(line.name, 20, menu::TextBrown, Vec2(FigureNameX, y), Vec2::ANCHOR_MIDDLE_LEFT), 2);
        // Anchored on the right, so numbers of different lengths end at the same edge.
        right->addChild(menu::label(std::to_string(hero->getAttribute(line.attr)), 20, menu::AmountBrown,
                                    Vec2(FigureX, y), Vec2::ANCHOR_MIDDLE_RIGHT),
                        2, FirstFigureTag + i++);
        y -= FigureStep;
    }

    // Experience.
    right->addChild(menu::sprite("word_state_exp.png", Vec2(ExpWordX, ExpY)), 1);
    menu::addBar(*right, "system_Bar_background2.png", "system_Bar_Exp.png", ExpBarWidth, Vec2(ExpBarX, ExpY),
                 hero->getAttribute(CharacterAttr::Exp), hero->getAttribute(CharacterAttr::MaxExp), ExpTag);

    right->addChild(menu::hintLine(), 1, HintTag);
}

}  // namespace lodestar
