/*
 * Lays out the details of one acupoint for one hero: effects, requirements, description, training
 * cost and the hero's energy. Everything is built in init from the hero's state at that moment.
 * Headings run down a TextColumn, and the values are placed beside them by hand, so wherever
 * values grow taller than their heading the column must be moved on explicitly.
 */
#include "menus/AcupointDetailPanel.h"

#include <cstdio>

#include "commerce/MiniMarketLayer.h"
#include "menus/MenuWidgets.h"
#include "menus/TextColumn.h"

namespace lodestar {

namespace {
// From the panel's centre (the side panel stands right of the chart).
constexpr float Width = 460, Height = 400, Inset = 24, HeaderHeight = 90, ValueX = -90;
// Measured from the centre: the footer lies at -400 / 2 + 26 = -174.
constexpr float SkillIconStep = 46, FooterY = -Height / 2 + 26, EnergyPlusX = 170;
const Color4B NameColour(121, 85, 51, 255);

// A heading with its value on the same row, the value's colour chosen by the caller.
void row(TextColumn& column, Node* panel, const std::string& heading, const std::string& value,
         const Color4B& colour, int tag) {
    // The column decides the height of the row, and the value copies it. Without a heading there
    // is no height to copy, so the value is left out too.
    Label* head = column.add(heading, 18, AcupointDetailPanel::HeadingColour);
    if (!head) return;
    panel->addChild(menu::label(value, 20, colour, Vec2(ValueX, head->getPositionY()), Vec2::ANCHOR_TOP_LEFT),
                    1, tag);
}
}  // namespace

std::string AcupointDetailPanel::numberText(float value) {
    char text[32];
    // %g drops trailing zeros: 3.0 is shown as 3 and 2.50 as 2.5.
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

std::string AcupointDetailPanel::effectText(const AcupointModel& acupoint, int level) {
    CharacterAttr attr = acupoint.getAttribute();
    // Crit and Dodge are shown as plain points, the other attributes as percentages: level 3 at
    // 1.5 per level reads +4.5 or +4.5%.
    bool plain = attr == CharacterAttr::Crit || attr == CharacterAttr::Dodge;
    return getAttrName(attr) + "+" + numberText(float(level) * acupoint.getValue()) + (plain ? "" : "%");
}

Ptr<AcupointDetailPanel> AcupointDetailPanel::create(Ptr<Character> hero, Ptr<AcupointModel> acupoint) {
    return createWithInit<AcupointDetailPanel>(std::move(hero), std::move(acupoint));
}

bool AcupointDetailPanel::init(Ptr<Character> hero, Ptr<AcupointModel> acupoint) {
    if (!hero || !acupoint || !Node::init()) return false;
    hero_ = std::move(hero);
    acupoint_ = std::move(acupoint);
    int level = hero_->getAcupointLevel(acupoint_->getId());
    int next = level + 1;

    addChild(menu::sprite("system_acupoint_window_bg.png"), 0, BackgroundTag);
    // 200 - 12 - 45 puts the header's centre at 143, so it spans 188 down to 98.
    float headerY = Height / 2 - Inset / 2 - HeaderHeight / 2;
    addChild(menu::sprite("Acupoint_skill_bg1.png", Vec2(0, headerY)), 0, HeaderTag);
    float left = -Width / 2 + Inset * 1.5f;
    TextColumn header(this, left, headerY + HeaderHeight / 2 - 8);
    // The level follows the name at its measured width, so it needs the name's label to exist.
    if (Label* name = header.add(acupoint_->getName(), 25, NameColour, 0, NameTag))
        addChild(menu::label("Lv." + std::to_string(level), 22, NameColour,
                             Vec2(left + name->getContentSize().width + 12, name->getPositionY() - 2),
                             Vec2::ANCHOR_TOP_LEFT),
                 1, LevelTag);
    if (!acupoint_->getSkills().empty()) {
        Label* heading = header.add("［影响技能］", 18, HeadingColour, 0, SkillsTag);
        // Centres the icons on the heading's row, or on the header when there is no heading.
        float y = heading ? heading->getPositionY() - heading->getContentSize().height / 2 : headerY;
        int i = 0;
        for (int skill : acupoint_->getSkills()) {
            addChild(menu::sprite("system_skill_" + std::to_string(skill) + "_s.png",
                                  Vec2(ValueX + 20 + SkillIconStep * float(i), y)),
                     1, FirstSkillIconTag + i);
            ++i;
        }
    }

    TextColumn column(this, left, headerY - HeaderHeight / 2 - 10);
    // At level 0 nothing is in effect yet, so the row is dropped and the next one moves up.
    if (level > 0) row(column, this, "［当前效果］", effectText(*acupoint_, level), EffectColour, CurrentTag);
    row(column, this, "［下层效果］", effectText(*acupoint_, next), EffectColour, NextTag);
    // A parent below the next level, or a hero below it, is drawn in red.
    Label* needs = column.add("［必要条件］", 18, HeadingColour);
    // A separate cursor for the requirement lines, starting level with their heading; the lambda
    // below moves it down.
    float y = needs ? needs->getPositionY() : 0;
    int line = 0;
    auto requirement = [&](const std::string& text, bool met) {
        Ptr<Label> label =
            menu::label(text, 20, met ? HeadingColour : UnmetColour, Vec2(ValueX, y), Vec2::ANCHOR_TOP_LEFT);
        if (!label) return;
        y -= label->getContentSize().height + TextColumn::Gap;
        // The tag advances only for a line really added, so the tags have no gaps.
        addChild(label, 1, FirstRequirementTag + line++);
    };
    for (int parentId : acupoint_->getParents()) {
        // A parent must have reached the level being trained for: going from 2 to 3 needs every
        // parent at 3. A parent unknown to the hero's model is shown by its id.
        Ptr<AcupointModel> parent = hero_->getCharacterModel()->getAcupoint(parentId);
        requirement((parent ? parent->getName() : std::to_string(parentId)) + "Lv." + std::to_string(next),
                    hero_->getAcupointLevel(parentId) >= next);
    }
    // The hero's own level counts only for an acupoint without parents.
    if (acupoint_->getParents().empty())
        requirement("角色Lv." + std::to_string(next), hero_->getAttribute(CharacterAttr::Level) >= next);
    // The column knows only its heading, so it is moved below the last requirement: with its top
    // at 0 and the lines ending at -46, it skips 46.
    if (y < column.top()) column.skip(column.top() - y);
    Label* about = column.add("［基本说明］", 18, HeadingColour);
    if (Ptr<Label> text = about ? menu::label(acupoint_->getDescription(), 20, HeadingColour,
                                              Vec2(ValueX, about->getPositionY()), Vec2::ANCHOR_TOP_LEFT)
                                : nullptr) {
        // Wraps at 230 - 24 + 90 = 296. This must come before the height is measured, which
        // depends on the wrapping.
        text->setMaxLineWidth(Width / 2 - Inset - ValueX);
        // The heading's own height is already passed, so only the excess is skipped: 46 for a text
        // 66 high beside a heading of 20.
        column.skip(std::max(0.f, text->getContentSize().height - about->getContentSize().height));
        addChild(text, 1, DescriptionTag);
    }
    int cost = AcupointModel::calculateEnergyCost(next);
    // Energy equal to the cost is enough; only less turns the text red.
    row(column, this, "［修炼消耗］", std::to_string(cost) + "精元",
        hero_->getAttribute(CharacterAttr::Energy) < cost ? UnmetColour : HeadingColour, CostTag);

    // The hero's energy at the foot, with the energy quick-buy.
    Ptr<Sprite> title = menu::sprite("title_dqjy.png", Vec2(left + 65, FooterY));
    addChild(title, 1);
    addChild(menu::label(std::to_string(hero_->getAttribute(CharacterAttr::Energy)), 22, NameColour,
                         Vec2(left + 140, FooterY), Vec2::ANCHOR_MIDDLE_LEFT),
             1, EnergyTag);
    // The button's callback holds its own reference, so the hero outlives the panel if need be.
    Ptr<Character> buyer = hero_;
    addChild(menu::button(
                 "system_button_add_s.png", menu::PressSound,
                 [buyer](Button*) { MiniMarketLayer::showEnergy(buyer.get()); }, Vec2(EnergyPlusX, FooterY)),
             1, EnergyPlusTag);
    return true;
}

}  // namespace lodestar
