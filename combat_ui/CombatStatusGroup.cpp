/*
 * Builds a party member's status panel and moves its bars and numbers when a value changes. One
 * table drives the three meters: init makes a bar and a number per row and files them in meters_
 * under their attribute, where refreshStatus and the getters find them. Each meter remembers the
 * value last asked for, which is both the test for a change and the start of the next count. The
 * panel does not watch the fighter, so callers must report new values.
 */
#include "combat_ui/CombatStatusGroup.h"

#include "combat/CombatItem.h"
#include "combat_ui/StatusActions.h"
#include "menus/MenuWidgets.h"
#include "platform/Sprite.h"
#include "state/Character.h"

namespace lodestar {

namespace {
// One row per meter: the attribute shown, the attribute that counts as a full bar, the bar's
// picture, and the height and text size to draw with.
struct MeterLook {
    CharacterAttr attr, maximum;
    const char* frame;
    float y, textSize;
};
constexpr MeterLook Meters[] = {
    {CharacterAttr::HP, CharacterAttr::MaxHP, "combat_Bar_Hp.png", CombatStatusGroup::HpBarY, 16},
    {CharacterAttr::MP, CharacterAttr::MaxMP, "combat_Bar_Mp.png", CombatStatusGroup::MpBarY, 14},
    {CharacterAttr::AP, CharacterAttr::MaxAP, "combat_Bar_Ap.png", CombatStatusGroup::ApBarY, 14},
};
constexpr float InfoY = 118, NameSize = 16, LevelSize = 18;
}  // namespace

Ptr<CombatStatusGroup> CombatStatusGroup::create(const Ptr<CombatItem>& fighter) {
    return createWithInit<CombatStatusGroup>(fighter);
}

bool CombatStatusGroup::init(const Ptr<CombatItem>& fighter) {
    if (!fighter) return false;
    fighter_ = fighter;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    Ptr<Sprite> frame = Sprite::createWithSpriteFrameName("combat_window_status_background.png");
    // The size must be set even without the picture, because the info strip and the glow are
    // placed by it: at 280 wide the strip's x is 140 + 40 = 180.
    setContentSize(frame ? frame->getContentSize() : Size(280, 120));
    if (frame) {
        frame->setAnchorPoint(Vec2(0, 0));
        addChild(frame);
    }
    const auto* hero = dynamic_cast<const Character*>(fighter->getRole().get());
    if (hero) {
        if (Ptr<Sprite> head = Sprite::createWithSpriteFrameName(hero->getCombatHead())) {
            head->setPosition(HeadX, HeadY);
            addChild(head, 1);
        }
    }
    for (const MeterLook& look : Meters) {
        Meter meter;
        meter.maximum = look.maximum;
        meter.shown = fighter->getAttribute(look.attr);
        if (Ptr<StatusBar> bar = StatusBar::create(look.frame, BarWidth)) {
            bar->setPosition(BarX, look.y);
            bar->setVisibleWidth(bar->widthFor(meter.shown, fighter->getAttribute(look.maximum)));
            meter.bar = bar.get();
            addChild(bar, 1);
        }
        if (Ptr<Label> number = menu::label(std::to_string(meter.shown), look.textSize)) {
            // Centred on the bar's length, 132 + 128 / 2 = 196, and 7 above the bar's own y.
            number->setPosition(BarX + BarWidth / 2, look.y + 7);
            number->enableOutline(Color4B(0, 0, 0, 255), 1);
            meter.number = number.get();
            addChild(number, 2);
        }
        // Filed even when a picture or label could not be made; the pointers then stay null and
        // the shown value is still tracked.
        meters_[look.attr] = meter;
    }
    if (Ptr<Sprite> info = Sprite::createWithSpriteFrameName("combat_window_info_background.png")) {
        info->setPosition(getContentSize().width / 2 + 40, InfoY);
        const Size is = info->getContentSize();
        if (Ptr<Label> name = menu::label(fighter->getName(), NameSize)) {
            name->setPosition(is.width / 2 - 20, is.height / 2);
            info->addChild(name);
        }
        if (Ptr<Label> level =
                menu::label("Lv." + std::to_string(fighter->getAttribute(CharacterAttr::Level)), LevelSize)) {
            level->setPosition(is.width - 30, is.height / 2);
            info->addChild(level);
        }
        addChild(info, 1);
    }
    return true;
}

void CombatStatusGroup::refreshStatus(CharacterAttr attr, int value) {
    auto it = meters_.find(attr);
    // An unchanged value returns early, so a movement already on its way to that value is not
    // restarted.
    if (it == meters_.end() || it->second.shown == value) return;
    Meter& meter = it->second;
    if (meter.bar) {
        meter.bar->stopAllActions();
        // The maximum is read again on each refresh, so a changed maximum counts in the new width.
        meter.bar->runAction(StatusProgressAction::create(
            BarSeconds, meter.bar->widthFor(value, fighter_->getAttribute(meter.maximum))));
    }
    if (meter.number) {
        meter.number->stopAllActions();
        // Counts from the last requested value, not from the digits on screen: after 80 to 50, a
        // quick change to 30 counts from 50 to 30.
        meter.number->runAction(StatusLabelAction::create(BarSeconds, meter.shown, value));
    }
    meter.shown = value;
}

int CombatStatusGroup::getShownValue(CharacterAttr attr) const {
    auto it = meters_.find(attr);
    // An attribute without a meter answers 0, the same as a meter that stands at zero.
    return it == meters_.end() ? 0 : it->second.shown;
}

StatusBar* CombatStatusGroup::getBar(CharacterAttr attr) const {
    auto it = meters_.find(attr);
    return it == meters_.end() ? nullptr : it->second.bar;
}

Label* CombatStatusGroup::getNumber(CharacterAttr attr) const {
    auto it = meters_.find(attr);
    return it == meters_.end() ? nullptr : it->second.number;
}

void CombatStatusGroup::light() {
    // The glow child itself is the lit state, so a second call adds no second glow and dark() only
    // has to remove it.
    if (isLit()) return;
    const auto* hero = dynamic_cast<const Character*>(fighter_->getRole().get());
    Ptr<Sprite> glow =
        hero ? Sprite::createWithSpriteFrameName(hero->getCombatHeadLightBackground()) : nullptr;
    if (!glow) return;
    // Behind the frame and a little larger, so its glowing rim shows around the panel.
    glow->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    glow->setScale(LightScale);
    addChild(glow, -1, LightTag);
}

void CombatStatusGroup::dark() {
    removeChildByTag(LightTag);
}

}  // namespace lodestar
