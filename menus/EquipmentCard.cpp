#include "menus/EquipmentCard.h"

#include "menus/MenuWidgets.h"
#include "state/PackageUse.h"

namespace lodestar::equipment_card {

namespace {
// Positions on the equipment pop-up window, from its bottom-left corner.
constexpr float NameY = 470, StarsY = 436, IconX = 70, IconY = 370, EnchantX = 290, EnchantY = 405;
constexpr float InfoX = 130, TypeY = 385, LevelY = 355, BarY = 318, TextX = 36, TextTop = 306;
constexpr float LineStep = 22;
constexpr float UsingY = 26;
constexpr float TextSize = 18;
const Color4B InkRim(81, 62, 47, 255);

// A line of pieces of text in their colours, side by side from `at` (left middle).
void addLine(Node& parent, const std::vector<std::pair<std::string, Color4B>>& parts, Vec2 at, int tag) {
    Ptr<Node> line = Node::create();
    float x = 0;
    for (const auto& [text, colour] : parts) {
        Ptr<Label> l = menu::label(text, TextSize, colour, Vec2(x, 0), Vec2::ANCHOR_MIDDLE_LEFT);
        if (!l) continue;
        x += l->getContentSize().width;
        line->addChild(l);
    }
    line->setPosition(at);
    parent.addChild(line, 1, tag);
}
}  // namespace

float addBasicLines(Node& parent, const UserEquipment& piece, Vec2 topLeft, float step) {
    float y = topLeft.y - step / 2;
    const EquipmentModel* record = piece.getEquipmentRecord();
    for (int a = int(CharacterAttr::MaxExp); a <= int(CharacterAttr::APGain); ++a) {
        auto attr = CharacterAttr(a);
        int base = record->getAttribute(attr);
        if (base == 0) continue;
        std::vector<std::pair<std::string, Color4B>> parts{
            {getAttrName(attr) + "  +" + std::to_string(base), menu::TextBrown}};
        if (piece.getStar() > 0)
            parts.push_back({"+" + std::to_string(piece.calculateStarAttr(attr)), BonusGreen});
        addLine(parent, parts, Vec2(topLeft.x, y), BasicTag);
        y -= step;
    }
    return y + step / 2;
}

Ptr<Node> stars(int lit, int places, float step) {
    Ptr<Node> row = Node::create();
    int count = std::max(lit, places);
    for (int i = 0; i < count; ++i)
        row->addChild(menu::sprite(i < lit ? "equipment_star1.png" : "equipment_star_bg.png",
                                   Vec2(step * (float(i) - float(count - 1) / 2), 0)));
    return row;
}

void build(Node& window, const UserEquipment& piece, const Character* hero, float starStep) {
    float middle = window.getContentSize().width / 2;
    window.addChild(menu::label(piece.getRecord()->getName(), 24, menu::TextBrown, Vec2(middle, NameY)), 1,
                    NameTag);
    Ptr<Node> row = stars(piece.getStar(), 10, starStep);
    row->setPosition(middle, StarsY);
    window.addChild(row, 1, StarsTag);
    if (const UserEnchant* enchant = piece.getEnchant())
        window.addChild(menu::sprite("title_affix_" + std::to_string(enchant->getId()) + ".png",
                                     Vec2(EnchantX, EnchantY)),
                        1, EnchantTag);
    window.addChild(menu::sprite("system_item_box.png", Vec2(IconX, IconY)), 1);
    window.addChild(menu::sprite(piece.getRecord()->getImagePath(), Vec2(IconX, IconY)), 1, IconTag);
    if (piece.getCharacterId() != 0)
        window.addChild(menu::sprite("word_equipment_using.png", Vec2(IconX, IconY + UsingY)), 2, UsingTag);

    Color4B typeColour = menu::TextBrown, levelColour = menu::TextBrown;
    if (hero) {
        typeColour = suitsHero(piece.getType(), hero->getId()) ? SuitsGold : UnsuitedRed;
        levelColour = hero->getAttribute(CharacterAttr::Level) >= piece.getLevel() ? SuitsGold : UnsuitedRed;
    }
    Ptr<Label> type = menu::label("类型：" + getItemTypeName(piece.getType()), TextSize, typeColour,
                                  Vec2(InfoX, TypeY), Vec2::ANCHOR_MIDDLE_LEFT);
    Ptr<Label> level = menu::label("等级：" + std::to_string(piece.getLevel()), TextSize, levelColour,
                                   Vec2(InfoX, LevelY), Vec2::ANCHOR_MIDDLE_LEFT);
    // The gold and red of a hero's card need a dark rim on the paper.
    if (hero && type && level) {
        type->enableOutline(InkRim, 1);
        level->enableOutline(InkRim, 1);
    }
    window.addChild(type, 1, TypeTag);
    window.addChild(level, 1, LevelTag);
    window.addChild(menu::sprite("system_bar1.png", Vec2(middle, BarY)), 1);

    window.addChild(
        menu::label("基本属性", TextSize, menu::TextBrown, Vec2(TextX, TextTop), Vec2::ANCHOR_TOP_LEFT), 1);
    float y = addBasicLines(window, piece, Vec2(TextX, TextTop - LineStep), LineStep);
    window.addChild(
        menu::label("附加属性", TextSize, menu::TextBrown, Vec2(TextX, y - 4), Vec2::ANCHOR_TOP_LEFT), 1);
    y -= 4 + LineStep;
    if (const UserEnchant* enchant = piece.getEnchant())
        for (const auto& [attr, value] : enchant->getAttributes()) {
            if (value == 0) continue;
            bool gain = value >= 1;
            addLine(window,
                    {{getAttrName(attr) + "  ", menu::TextBrown},
                     {(gain ? "+" : "") + std::to_string(value), gain ? BonusGreen : LossRed}},
                    Vec2(TextX, y - LineStep / 2), ExtraTag);
            y -= LineStep;
        }
}

}  // namespace lodestar::equipment_card
