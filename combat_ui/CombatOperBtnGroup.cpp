/*
 * Builds and runs a fighter's column of command buttons and its shortcut slots, and turns a press
 * into a CombatCommand for the callback given at creation. Construction lays the buttons out
 * shifted to the right and not accepting presses, so expand() has to run before they respond. Taps
 * go through process(), which drops them while the group is sliding or the button is disabled. The
 * sound button is handled here and never reaches the callback. Whether a slot or the escape button
 * is enabled is decided once, while building, from the fighter's state at that moment.
 */
#include "combat_ui/CombatOperBtnGroup.h"

#include "combat/CombatItem.h"
#include "core/Config.h"
#include "core/GlobalSettings.h"
#include "menus/MenuWidgets.h"
#include "models/ItemModel.h"
#include "platform/Button.h"
#include "platform/Director.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "state/Archive.h"
#include "state/Character.h"
#include "state/UserItem.h"
#include "state/UserSkill.h"

namespace lodestar {

namespace {
// Null when the fighter's role is not a Character, so callers check before reading shortcuts.
const Character* heroOf(const CombatItem& fighter) {
    return dynamic_cast<const Character*>(fighter.getRole().get());
}

// The operation a button stands for: the commands as themselves, shortcuts as their kind.
CombatOperation operationOf(int tag) {
    switch (tag) {
        case CombatOperBtnGroup::ItemShortcutTag:
            return CombatOperation::Item;
        case CombatOperBtnGroup::MagicShortcutTag:
            return CombatOperation::Magic;
        case CombatOperBtnGroup::SkillShortcutTag:
            return CombatOperation::Skill;
        default:
            // The cast relies on the tags from AttackTag to EscapeTag having the same numbers as
            // their CombatOperation values. SoundTag does not get here, because process() returns
            // before asking.
            return static_cast<CombatOperation>(tag);
    }
}

// Looks the item up in the archive's usable items. An id of 0, an item not in the archive and one
// with no amount left give null alike, so a non-null result has at least one in stock.
Ptr<UserCanUseItem> heldItem(int itemId) {
    Archive* archive = Archive::getInstance();
    if (!archive || itemId == 0) return nullptr;
    auto it = archive->getCanUseItems().find(itemId);
    if (it == archive->getCanUseItems().end() || it->second->getAmount() <= 0) return nullptr;
    return it->second;
}
}  // namespace

Ptr<CombatOperBtnGroup> CombatOperBtnGroup::create(const Ptr<CombatItem>& fighter, Chosen chosen) {
    return createWithInit<CombatOperBtnGroup>(fighter, std::move(chosen));
}

bool CombatOperBtnGroup::init(const Ptr<CombatItem>& fighter, Chosen chosen) {
    if (!fighter) return false;
    // Set before the slots are built, since makeShortcut() reads fighter_.
    fighter_ = fighter;
    chosen_ = std::move(chosen);
    const float W = Director::getInstance()->getWinSize().width;
    // Indexed by tag, so the order must follow SoundTag (0) to EscapeTag (5).
    const char* frames[] = {"battle_button_sound.png", "system_button_attack.png",
                            "battle_button_item.png",  "system_button_magic.png",
                            "battle_button_skill.png", "system_button_escape.png"};
    for (int tag = SoundTag; tag <= EscapeTag; ++tag) {
        Ptr<Button> button = Button::create(frames[tag]);
        // A button that cannot be made leaves a gap: the others keep their places because the
        // height comes from the tag. Sound sits at 590 and escape at 590 - 95 * 5 = 115.
        if (!button) continue;
        addButton(button, tag, Vec2(W - ColumnInset, TopY - StepY * float(tag)));
    }
    if (Button* sound = getButton(SoundTag)) {
        if (Ptr<Sprite> mute = Sprite::createWithSpriteFrameName("battle_label_nosound.png")) {
            const Size s = sound->getContentSize();
            mute->setPosition(s.width / 2, s.height / 2);
            mute->setVisible(!GlobalSettings::getInstance()->getMusicState());
            sound->addChild(mute, 1, MuteTag);
        }
    }
    if (Button* escape = getButton(EscapeTag)) escape->setEnabled(fighter->canEscape());
    // Starting at row 1 puts the slots level with attack, item and magic, at 495, 400 and 305. The
    // row advances even when a slot could not be made.
    int row = 1;
    for (int tag : {ItemShortcutTag, MagicShortcutTag, SkillShortcutTag}) {
        if (Ptr<Button> slot = makeShortcut(tag))
            addButton(slot, tag, Vec2(W - ShortcutInset, TopY - StepY * float(row)));
        ++row;
    }
    // Starts at the right end of the slide; expand() brings the group to 0.
    setPosition(SlideDistance, 0);
    return true;
}

// The order of calls fixes the order of getScreenOrder(): commands first, then item, magic and
// skill slots. The list holds plain pointers, so a button must stay a child of the group for as
// long as it is listed.
void CombatOperBtnGroup::addButton(Ptr<Button> button, int tag, const Vec2& at) {
    button->setPosition(at);
    button->setTag(tag);
    button->setCallback([this, tag](Button*) { process(tag); });
    order_.push_back(button.get());
    addChild(button, 0, tag);
}

Ptr<Button> CombatOperBtnGroup::makeShortcut(int tag) {
    Ptr<Button> slot = Button::create("combat_skill_bg.png");
    if (!slot) return nullptr;
    const Size s = slot->getContentSize();
    const Character* hero = heroOf(*fighter_);
    if (!hero) return slot;
    bool usable = false;
    Ptr<Sprite> icon;
    if (tag == ItemShortcutTag) {
        const int itemId = hero->getAttribute(Character::ShortcutItemId);
        Ptr<UserCanUseItem> item = heldItem(itemId);
        // With none left, the icon is still shown, greyed and with a count of 0, and the slot ends
        // up disabled.
        const int held = item ? item->getAmount() : 0;
        Ptr<ItemModel> record = itemId ? Config::getInstance()->getItem(itemId) : nullptr;
        if (record) icon = Sprite::createWithSpriteFrameName(record->getImagePath());
        if (icon) {
            icon->setGrayscale(held <= 0);
            if (Ptr<Sprite> mark = Sprite::createWithSpriteFrameName("combat_skill_bg_S.png")) {
                mark->setPosition(s.width - 12, s.height - 12);
                slot->addChild(mark, 2);
            }
            if (Ptr<Label> count = menu::label(std::to_string(held), CountTextSize)) {
                count->setPosition(s.width - 14, 12);
                slot->addChild(count, 3);
            }
        }
        usable = held > 0;
    } else {
        const int skillId = hero->getAttribute(tag == MagicShortcutTag ? Character::ShortcutMagicId
                                                                       : Character::ShortcutSkillId);
        const UserSkill* skill = skillId ? hero->getSkill(skillId) : nullptr;
        if (skill) {
            icon = Sprite::createWithSpriteFrameName("combat_skill_" + std::to_string(skillId) + ".png");
            // Depends on the skill alone, so a missing icon frame does not disable the slot.
            usable = fighter_->canUse(*skill);
            if (icon) icon->setGrayscale(!usable);
        }
    }
    if (icon) {
        icon->setPosition(s.width / 2, s.height / 2);
        slot->addChild(icon, 1);
    }
    // An empty slot, a skill that cannot be used now or an item none of which is left ignores touches.
    slot->setEnabled(usable);
    return slot;
}

// Null for a tag whose button could not be made, which callers have to allow for.
Button* CombatOperBtnGroup::getButton(int tag) const {
    for (Button* b : order_)
        if (b->getTag() == tag) return b;
    return nullptr;
}

void CombatOperBtnGroup::expand() {
    accepting_ = false;
    stopAllActions();
    // MoveTo has a fixed target, so the group ends at 0 wherever an interrupted slide left it.
    // Presses are accepted from the last step on.
    runAction(
        Sequence::create(MoveTo::create(SlideSeconds, Vec2(0, 0)), CallFunc::create([this] { enable(); })));
}

void CombatOperBtnGroup::collapse(std::function<void()> then) {
    disable();
    // Drops an expand() still under way; its final step would otherwise turn presses back on
    // during the slide out.
    stopAllActions();
    // `then` is called before RemoveSelf, so the group is still in its parent while the callback
    // runs.
    runAction(Sequence::create(MoveBy::create(SlideSeconds, Vec2(SlideDistance, 0)), CallFunc::create([then] {
                                   if (then) then();
                               }),
                               RemoveSelf::create()));
}

void CombatOperBtnGroup::toggleSound() {
    GlobalSettings* settings = GlobalSettings::getInstance();
    // The music state decides for both settings, bringing them into step. With music on and
    // effects off, `on` is false: music is switched and effects are left as they are.
    const bool on = !settings->getMusicState();
    if (settings->getMusicState() != on) settings->changeMusicState();
    if (settings->getSoundEffectState() != on) settings->changeSoundEffectState();
    if (Button* sound = getButton(SoundTag))
        if (Node* mute = sound->getChildByTag(MuteTag)) mute->setVisible(!on);
}

void CombatOperBtnGroup::process(int tag) {
    Button* button = getButton(tag);
    // Does not clear accepting_ itself; whoever receives the choice calls disable() or collapse()
    // to stop further presses.
    if (!accepting_ || !button || !button->isEnabled()) return;
    if (tag == SoundTag) return toggleSound();
    CombatCommand choice;
    choice.operation = operationOf(tag);
    if (const Character* hero = heroOf(*fighter_)) {
        // Looked up again at the press rather than kept from building, so the command carries the
        // archive's current entry, or null if the stock has run out since.
        if (tag == ItemShortcutTag) choice.item = heldItem(hero->getAttribute(Character::ShortcutItemId));
        if (tag == MagicShortcutTag || tag == SkillShortcutTag) {
            const int id = hero->getAttribute(tag == MagicShortcutTag ? Character::ShortcutMagicId
                                                                      : Character::ShortcutSkillId);
            if (UserSkill* skill = hero->getSkill(id)) choice.skill = Ptr<UserSkill>(skill);
        }
    }
    if (chosen_) chosen_(choice);
}

}  // namespace lodestar
