/*
 * Builds a fighter's skill list and turns taps on its rows into handler calls or a new shortcut.
 * The panel filters and sorts the skills, makes a row for each and points the row's two buttons
 * back at itself. A tap on the body passes the refusal check and ends in the chosen or the refused
 * handler; a tap on the check box writes the hero's shortcut attribute, then brings the marks into
 * line. That attribute holds a skill id, or 0 for no shortcut, and rows read it once while they
 * are built.
 */
#include "combat_ui/SkillChoosePanel.h"

#include <algorithm>

#include "combat/CombatItem.h"
#include "combat_ui/CombatUiStyle.h"
#include "menus/MenuWidgets.h"
#include "models/SkillLevelModel.h"
#include "models/SkillModel.h"
#include "platform/Button.h"
#include "platform/Director.h"
#include "platform/ScrollView.h"
#include "state/Character.h"
#include "state/UserSkill.h"

namespace lodestar {

namespace {
constexpr float IconX = 50, NameX = 100, NameY = 60, CostY = 28, CheckX = 400;
constexpr float NameSize = 22, CostSize = 16;

// Null when the fighter's role is not a Character, so callers must test the result. Such a fighter
// gets an empty list and no check marks.
Character* heroOf(const CombatItem& fighter) {
    return dynamic_cast<Character*>(fighter.getRole().get());
}

// Magic and the other skills keep their shortcuts in separate attributes, so setting one leaves
// the other as it was.
CharacterAttr shortcutKey(const UserSkill& skill) {
    return skill.getRecord()->getType() == SkillType::Magic ? Character::ShortcutMagicId
                                                            : Character::ShortcutSkillId;
}
}  // namespace

// ---- SkillChooseNode

std::string SkillChooseNode::costText(const UserSkill& skill) {
    std::string text;
    const SkillLevelModel* level = skill.getLevelModel();
    if (!level) return text;
    for (const auto& [attr, amount] : level->getConsumes()) {
        if (amount == 0) continue;
        // The comma depends on the text so far, not on the loop position, so a skipped zero cost
        // leaves no stray separator: amounts 0, 20 and 5 give two entries with one comma.
        if (!text.empty()) text += ", ";
        text += getAttrName(attr) + std::to_string(amount);
    }
    return text;
}

Ptr<SkillChooseNode> SkillChooseNode::create(Ptr<UserSkill> skill, Ptr<CombatItem> fighter) {
    return createWithInit<SkillChooseNode>(std::move(skill), std::move(fighter));
}

bool SkillChooseNode::init(Ptr<UserSkill> skill, Ptr<CombatItem> fighter) {
    // The record is required because the name and the shortcut attribute are both read through it
    // without another test.
    if (!skill || !skill->getRecord() || !fighter) return false;
    skill_ = std::move(skill);
    fighter_ = std::move(fighter);
    // Taken once, when the row is built: the grey look and the presence of a check box do not
    // follow later changes. The panel asks the fighter again when the row is tapped.
    usable_ = fighter_->canUse(*skill_);
    setContentSize(Size(Width, Height));
    setAnchorPoint(Vec2(0.5f, 0.5f));

    Ptr<Button> body = Button::createWithSize(Size(Width, Height));
    body->setPosition(Width / 2, Height / 2);
    if (Ptr<Sprite> bg = Sprite::createWithSpriteFrameName("combat_skillInfo_bg.png")) {
        bg->setPosition(Width / 2, Height / 2);
        bg->setGrayscale(!usable_);
        body->addChild(bg, -1);
    }
    if (Ptr<Sprite> icon =
            Sprite::createWithSpriteFrameName("system_skill_" + std::to_string(skill_->getId()) + ".png")) {
        icon->setPosition(IconX, Height / 2);
        icon->setGrayscale(!usable_);
        body->addChild(icon);
    }
    const Color4B text = usable_ ? Color4B::WHITE : Color4B(150, 150, 150, 255);
    if (Ptr<Label> name = menu::label(skill_->getRecord()->getName(), NameSize, text)) {
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(NameX, NameY);
        body->addChild(name);
    }
    if (Ptr<Label> cost = menu::label("消耗：" + costText(*skill_), CostSize, text)) {
        cost->setAnchorPoint(Vec2(0, 0.5f));
        cost->setPosition(NameX, CostY);
        body->addChild(cost);
    }
    // The check box lies within the body's area (x 400 of 440), so it goes one layer higher than
    // the body.
    addChild(body, 0, BodyTag);
    // Only a skill that can be used now may become the shortcut.
    if (usable_) {
        if (Ptr<Button> box = Button::create("battle_checkbox.png")) {
            box->setPosition(CheckX, Height / 2);
            if (Ptr<Sprite> check = Sprite::createWithSpriteFrameName("battle_check.png")) {
                const Size s = box->getContentSize();
                check->setPosition(s.width / 2, s.height / 2);
                check->setVisible(false);
                box->addChild(check, 1, CheckTag);
            }
            addChild(box, 1, CheckBoxTag);
        }
    }
    const Character* hero = heroOf(*fighter_);
    setChecked(hero && hero->getAttribute(shortcutKey(*skill_)) == skill_->getId());
    return true;
}

void SkillChooseNode::setChecked(bool checked) {
    // A row without a check box stays unchecked whatever is asked, even when its skill is the
    // stored shortcut; the attribute itself is not touched here.
    checked_ = checked && getCheckBox();
    if (Button* box = getCheckBox())
        if (Node* mark = box->getChildByTag(CheckTag)) mark->setVisible(checked_);
}

Button* SkillChooseNode::getBody() const {
    return getChildByTag<Button>(BodyTag);
}

Button* SkillChooseNode::getCheckBox() const {
    return getChildByTag<Button>(CheckBoxTag);
}

// ---- SkillChoosePanel

std::vector<Ptr<UserSkill>> SkillChoosePanel::listedSkills(const CombatItem& fighter,
                                                           CombatOperation operation) {
    std::vector<Ptr<UserSkill>> skills;
    const Character* hero = heroOf(fighter);
    if (!hero) return skills;
    const auto& table = operation == CombatOperation::Magic ? hero->getMagicSkills() : hero->getMoves();
    for (const auto& [id, skill] : table)
        if (skill->isLearnt() && skill->getLevelModel()) skills.push_back(skill);
    // The stable sort keeps skills that compare equal in the order the table gave them.
    std::stable_sort(skills.begin(), skills.end(), [](const Ptr<UserSkill>& a, const Ptr<UserSkill>& b) {
        return Skill_CombatCompare(*a, *b);
    });
    return skills;
}

std::string SkillChoosePanel::refusalText(const CombatItem& fighter, const UserSkill& skill) {
    // choose() reads an empty text as permission, so a new refusal value needs its own case here;
    // the final return would let it pass as allowed.
    switch (fighter.refusal(skill)) {
        case CombatItem::SkillRefusal::None:
            return "";
        case CombatItem::SkillRefusal::Unlearnt:
            return "尚未习得";
        case CombatItem::SkillRefusal::HP:
            return getAttrName(CharacterAttr::HP) + "不足";
        case CombatItem::SkillRefusal::MP:
            return getAttrName(CharacterAttr::MP) + "不足";
        case CombatItem::SkillRefusal::AP:
            return getAttrName(CharacterAttr::AP) + "不足";
    }
    return "";
}

Ptr<SkillChoosePanel> SkillChoosePanel::create(CombatOperation operation, Ptr<CombatItem> fighter,
                                               Handlers handlers) {
    return createWithInit<SkillChoosePanel>(operation, std::move(fighter), std::move(handlers));
}

bool SkillChoosePanel::init(CombatOperation operation, Ptr<CombatItem> fighter, Handlers handlers) {
    if (!fighter) return false;
    operation_ = operation;
    fighter_ = std::move(fighter);
    handlers_ = std::move(handlers);
    setCascadeOpacityEnabled(true);
    const Size ws = CombatUiStyle::addChooserWindow(*this, "combat_title_skill.png", 0, [this] {
        if (handlers_.closed) handlers_.closed();
    });

    std::vector<Ptr<UserSkill>> skills = listedSkills(*fighter_, operation_);
    Ptr<Node> container = Node::create();
    // The container is never lower than the visible area: 3 skills need 288 and get 380, while 5
    // skills get 480.
    const float height = std::max(ListHeight, RowStep * float(skills.size()));
    container->setContentSize(Size(ListWidth, height));
    for (size_t i = 0; i < skills.size(); ++i) {
        Ptr<SkillChooseNode> node = SkillChooseNode::create(skills[i], fighter_);
        // The position comes from i, so a row that could not be made leaves its slot empty instead
        // of moving the others up.
        if (!node) continue;
        // Rows run downwards from the top edge: with 5 skills and a height of 480 the first is
        // centred at 432 and the last at 48.
        node->setPosition(ListWidth / 2, height - RowStep * (float(i) + 0.5f));
        // The callbacks live on buttons inside this row, so they hold it by raw pointer; a counted
        // one would make the row keep itself alive. These pointers, like those in nodes_, are good
        // only while the container holds the rows.
        SkillChooseNode* raw = node.get();
        node->getBody()->setCallback([this, raw](Button*) { choose(raw); });
        if (Button* box = node->getCheckBox())
            box->setCallback([this, raw](Button*) { toggleShortcut(raw); });
        nodes_.push_back(raw);
        container->addChild(node);
    }
    Ptr<ScrollView> list = ScrollView::create(Size(ListWidth, ListHeight), container);
    list->setPosition((ws.width - ListWidth) / 2, (ws.height - ListHeight) / 2 - 20);
    // Starts the list at its top: a height of 480 gives an offset of -100, and a list that fits
    // gives 0.
    list->setContentOffset(Vec2(0, ListHeight - height));
    addChild(list, 1, ListTag);
    return true;
}

void SkillChoosePanel::choose(SkillChooseNode* node) {
    const std::string reason = refusalText(*fighter_, *node->getSkill());
    if (!reason.empty()) {
        if (handlers_.refused) handlers_.refused(reason);
        return;
    }
    if (handlers_.chosen) handlers_.chosen(node->getSkill());
}

void SkillChoosePanel::toggleShortcut(SkillChooseNode* node) {
    Character* hero = heroOf(*fighter_);
    if (!hero) return;
    const UserSkill& skill = *node->getSkill();
    const CharacterAttr key = shortcutKey(skill);
    // The old state decides the action. If skill 7 is checked and skill 9 is tapped, the attribute
    // becomes 9 and the mark moves; a second tap on 9 stores 0 and clears it.
    const bool checking = !node->isChecked();
    hero->setAttribute(key, checking ? skill.getId() : 0);
    // Only rows that share the attribute are updated, which leaves at most one of them checked.
    for (SkillChooseNode* other : nodes_)
        if (shortcutKey(*other->getSkill()) == key) other->setChecked(checking && other == node);
}

}  // namespace lodestar
