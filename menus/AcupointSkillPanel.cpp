/*
 * Lays out a hero's moves as a row of icons and shows the text and requirements of the selected
 * one. The moves are collected and sorted once, and from then on one index ties together a move,
 * its icon, its tags and the selection. A tap on another icon goes through select to
 * buildSelected, which replaces just the frame and the text and reports the move to the owner. The
 * first report comes during init, before the owner has received the panel.
 */
#include "menus/AcupointSkillPanel.h"

#include <algorithm>

#include "menus/MenuWidgets.h"
#include "menus/TextColumn.h"
#include "state/ListOrders.h"

namespace lodestar {

namespace {
// From the panel's centre.
constexpr float Width = 460, Height = 400, Inset = 24, IconsY = 120, IconStep = 105, BadgeBelow = 50;
constexpr float TextTop = 50;
const Size MissingIconSize(70, 70);
}  // namespace

Ptr<AcupointSkillPanel> AcupointSkillPanel::create(Ptr<Character> hero,
                                                   std::function<void(const SkillModel*)> selected) {
    return createWithInit<AcupointSkillPanel>(std::move(hero), std::move(selected));
}

bool AcupointSkillPanel::init(Ptr<Character> hero, std::function<void(const SkillModel*)> selected) {
    if (!hero || !Node::init()) return false;
    hero_ = std::move(hero);
    selectedCallback_ = std::move(selected);
    addChild(menu::sprite("system_acupoint_window_bg.png"), 0, BackgroundTag);

    // Only records of type Skill get an icon; the hero's other moves are left out.
    for (const auto& [id, move] : hero_->getMoves())
        if (move->getRecord()->getType() == SkillType::Skill)
            moves_.push_back(Ptr<SkillModel>(move->getRecord()));
    std::sort(moves_.begin(), moves_.end(), SkillOrder());
    // Centres the row on the panel: three moves stand at -105, 0 and 105. With no moves the value
    // is not used, as the loop does not run.
    float firstX = -IconStep * float(moves_.size() - 1) / 2;
    for (size_t i = 0; i < moves_.size(); ++i) {
        int id = moves_[i]->getId();
        int level = hero_->getSkill(id)->getLevel();
        Vec2 at(firstX + IconStep * float(i), IconsY);
        // The sound is played by select: a touch on the selected move makes none.
        auto tapped = [this, i](Button*) { select(int(i)); };
        Ptr<Button> icon = Button::create("system_skill_" + std::to_string(id) + ".png", tapped);
        // A move without its picture still takes its place in the row.
        if (!icon) icon = Button::createWithSize(MissingIconSize, tapped);
        icon->setPosition(at);
        icon->setScale(IconScale);
        // Grey goes with the "未领悟" label below: both mean level 0.
        icon->setGrayscale(level == 0);
        icons_.push_back(icon.get());
        addChild(icon, 1, FirstMoveTag + int(i));
        Vec2 under = at - Vec2(0, BadgeBelow);
        if (level > 0) {
            Ptr<Sprite> badge = menu::sprite("acupoint_levelBg.png", under);
            Size size = badge->getContentSize();
            // The label is a child of the badge, so its position is the middle of the badge and
            // not a point on the panel.
            badge->addChild(menu::label("Lv." + std::to_string(level), 18, Color4B::WHITE,
                                        Vec2(size.width / 2, size.height / 2)));
            addChild(badge, 2, BadgeTag + int(i));
        } else {
            addChild(menu::label("未领悟", 20, TextColour, under), 2, BadgeTag + int(i));
        }
    }
    // Comes last because the frame is placed on an icon from icons_.
    buildSelected();
    return true;
}

void AcupointSkillPanel::select(int index) {
    // Touching the move already selected changes nothing.
    if (index == selected_) return;
    menu::playSound(SelectSound);
    selected_ = index;
    buildSelected();
}

void AcupointSkillPanel::buildSelected() {
    removeChildByTag(FrameTag);
    removeChildByTag(TextTag);
    // With no move to show, the owner is still told with null, on which the chart goes back to its
    // own selected acupoint.
    if (moves_.empty() || size_t(selected_) >= icons_.size()) {
        if (selectedCallback_) selectedCallback_(nullptr);
        return;
    }
    const SkillModel& move = *moves_[size_t(selected_)];
    // Order 3 keeps the frame above the icons at 1 and the badges at 2.
    addChild(menu::sprite("system_skillselected.png", icons_[size_t(selected_)]->getPosition()), 3, FrameTag);
    // The owner gets a plain pointer; moves_ holds the record while this panel lives.
    if (selectedCallback_) selectedCallback_(&move);

    // All lines hang on one node, so removing TextTag clears the old text at once. The column
    // starts at -460 / 2 + 24 = -206 and wraps at 412, leaving the same inset on both sides.
    Ptr<Node> text = Node::create();
    TextColumn column(text.get(), -Width / 2 + Inset, TextTop);
    float wrap = Width - 2 * Inset;
    column.add("［招式介绍］", 18, TextColour);
    column.add(move.getDescription(), 20, TextColour, wrap);
    column.add("［招式描述］", 18, TextColour);
    column.add(move.getDescription(), 20, TextColour, wrap);
    if (const std::map<int, int>* needs = hero_->getAcupointRequirementsOfSkill(move.getId())) {
        column.add("［领悟条件］", 18, TextColour);
        int line = 0;
        for (const auto& [id, level] : *needs) {
            // An acupoint the hero's record lacks is listed by its id instead of a name.
            Ptr<AcupointModel> acupoint = hero_->getCharacterModel()->getAcupoint(id);
            // A line turns red while the hero is below the needed level: level 2 against a needed
            // 3 is red, 3 is not. Tags count up from FirstRequirementTag in order of acupoint id.
            column.add((acupoint ? acupoint->getName() : std::to_string(id)) + "Lv." + std::to_string(level),
                       20, hero_->getAcupointLevel(id) < level ? UnmetColour : TextColour, 0,
                       FirstRequirementTag + line++);
        }
    }
    addChild(text, 1, TextTag);
}

}  // namespace lodestar
