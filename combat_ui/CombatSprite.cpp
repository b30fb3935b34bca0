/*
 * Puts a fighter on the battlefield and turns what combat did to it into stance loops, buff icons
 * and timed actions. The shared init sets the first stance frame and then calls the virtual
 * initBuffWidget, so a party member's icons go to its status panel while other fighters carry them
 * overhead. After a hit, targetRoundEnd refreshes the icons and picks a death or revival action,
 * which subclasses can override. Those actions play once the caller runs them, but buff clean-up
 * happens already during the call.
 */
#include "combat_ui/CombatSprite.h"

#include <algorithm>

#include "combat/CombatItem.h"
#include "combat/CombatUnit.h"
#include "combat_ui/BuffGroupWidget.h"
#include "combat_ui/CombatRolesPanel.h"
#include "combat_ui/CombatStatusGroup.h"
#include "combat_ui/EffectActions.h"
#include "combat_ui/StatusActions.h"
#include "menus/MenuWidgets.h"
#include "models/AnimationConfig.h"
#include "models/RoleModel.h"
#include "platform/Animation.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "platform/SpriteFrameCache.h"
#include "state/Character.h"
#include "state/CombatRole.h"

namespace lodestar {

namespace {
constexpr int DeathKey = static_cast<int>(BuffFlag::Death);
constexpr float SignRise = 5, SignStep = 0.1f, SignAbove = 20;
constexpr float EnemyBarAbove = 10, EnemyNameBelow = 12;
const Color4B EnemyNameColor(110, 227, 64, 255);

const CombatRoleModel* combatModel(const CombatItem& fighter) {
    return fighter.getRole() ? fighter.getRole()->getRoleModel() : nullptr;
}

Ptr<Animation> namedFrames(const std::vector<std::string>& names, float seconds) {
    Ptr<Animation> animation = Animation::create();
    animation->setDelayPerUnit(seconds);
    for (const std::string& name : names)
        animation->addSpriteFrameWithName(name);
    return animation;
}
// Frames <prefix>1.png to <prefix><count>.png of the loaded atlases, `seconds` a frame.
Ptr<FiniteTimeAction> frameAnimation(const char* prefix, int count, float seconds) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        names.push_back(prefix + std::to_string(i) + ".png");
    return Animate::create(namedFrames(names, seconds));
}
}  // namespace

// ---- CombatSprite

Ptr<CombatSprite> CombatSprite::create(Ptr<CombatItem> fighter) {
    return createWithInit<CombatSprite>(std::move(fighter));
}

bool CombatSprite::init(Ptr<CombatItem> fighter) {
    if (!fighter) return false;
    fighter_ = std::move(fighter);
    setCascadeOpacityEnabled(true);
    if (const CombatRoleModel* model = combatModel(*fighter_)) {
        const auto& frames = model->getFightPrepare()->getFrames();
        if (!frames.empty()) setSpriteFrame(frames.front());
    }
    // Comes after the first frame is set, because the base version places the icons by the
    // sprite's content size.
    initBuffWidget();
    return true;
}

void CombatSprite::playIdle() {
    // Drops a running stance first, so repeated calls never stack two loops on the sprite.
    stopIdle();
    const CombatRoleModel* model = combatModel(*fighter_);
    if (!model) return;
    Ptr<Animate> stance = model->getFightPrepare()->getAnimation();
    if (stance->getAnimation()->getFrames().empty() || stance->getDuration() <= 0) return;
    Ptr<Action> forever = RepeatForever::create(stance);
    forever->setTag(IdleTag);
    runAction(forever);
}

void CombatSprite::stopIdle() {
    stopAllActionsByTag(IdleTag);
}

void CombatSprite::initBuffWidget() {
    buffGroup_ = BuffGroupWidget::create(false);
    // Icons sit 2 * 20 = 40 above the sprite's top, clear of the target sign: on a sprite 100 high
    // the sign bounces between 120 and 125 and the icons stand at 140.
    buffGroup_->setPosition(getContentSize().width / 2, getContentSize().height + 2 * SignAbove);
    addChild(buffGroup_, 2);
}

void CombatSprite::setBuffGroupVisible(bool visible) {
    if (buffGroup_) buffGroup_->setVisible(visible);
}

// Clears the buff animations as soon as it is called, not when an action runs; the overrides call
// it for that.
Ptr<FiniteTimeAction> CombatSprite::dead() {
    removeBuffAnimation();
    return nullptr;
}

Ptr<FiniteTimeAction> CombatSprite::playerRevive() {
    return CallFunc::create([this] { playIdle(); });
}

void CombatSprite::addSign() {
    if (getChildByTag(SignTag)) return;
    Ptr<Sprite> sign = Sprite::createWithSpriteFrameName("system_Tip_0.png");
    if (!sign) return;
    sign->setPosition(getContentSize().width / 2, getContentSize().height + SignAbove);
    sign->runAction(RepeatForever::create(Sequence::create(MoveBy::create(SignStep, Vec2(0, SignRise)),
                                                           MoveBy::create(SignStep, Vec2(0, -SignRise)))));
    addChild(sign, 3, SignTag);
}

void CombatSprite::removeSign() {
    removeChildByTag(SignTag);
}

// A fighter who holds the Death buff gets no stance, as the loop would stand the fallen up again.
// Icons and buff animations are shown either way.
void CombatSprite::initiatorRoundEnd() {
    if (!fighter_->containsBuff(DeathKey)) playIdle();
    setBuffGroupVisible(true);
    setBuffAnimationGroupVisible(true);
}

// The cases run from narrow to broad, so "dead and revived" must be tested before "dead". Both:
// revival and effect together, then HP. Dead only: the fall, then AP. Not dead, but Death among
// the changed keys: revival alone. Otherwise the answer is null, so the caller must expect no
// action.
Ptr<FiniteTimeAction> CombatSprite::targetRoundEnd(const CombatUnit& unit) {
    refreshBuffGroup(unit.getChangedBuffKeys());
    const CombatItem& f = *fighter_;
    if (unit.isDead() && unit.isRevived()) {
        // Read while the action is being built and captured by value, so the display later shows
        // this HP even if the fighter's has changed by then.
        const int hp = f.getAttribute(CharacterAttr::HP);
        Ptr<FiniteTimeAction> effect = AddEffectAction::create(
            Ptr<Node>(this), nullptr, frameAnimation("effect_100002_", 7, ReviveFrameSeconds));
        return Sequence::create(Spawn::create(effect, playerRevive()),
                                CallFunc::create([this, hp] { refreshStatus(CharacterAttr::HP, hp); }));
    }
    if (unit.isDead()) {
        const int ap = f.getAttribute(CharacterAttr::AP);
        return Sequence::create(dead(),
                                CallFunc::create([this, ap] { refreshStatus(CharacterAttr::AP, ap); }));
    }
    if (unit.getChangedBuffKeys().count(DeathKey)) return playerRevive();
    return nullptr;
}

void CombatSprite::refreshBuffGroup(const std::set<int>& keys) {
    if (buffGroup_) buffGroup_->refresh(*fighter_, keys);
    if (fighter_->getBuffs().empty()) removeBuffAnimation();
}

// Keeps a plain pointer without owning the node: it must be a child of this sprite, which keeps it
// alive and lets removeBuffAnimation detach it.
void CombatSprite::addBuffAnimation(Node* node) {
    if (node) buffAnimations_.push_back(node);
}

// The list is emptied along with the children, or setBuffAnimationGroupVisible would touch nodes
// the sprite has released.
void CombatSprite::removeBuffAnimation() {
    for (Node* node : buffAnimations_)
        removeChild(node);
    buffAnimations_.clear();
}

void CombatSprite::setBuffAnimationGroupVisible(bool visible) {
    for (Node* node : buffAnimations_)
        node->setVisible(visible);
}

// ---- CombatCharacterSprite

Ptr<CombatCharacterSprite> CombatCharacterSprite::create(Ptr<CombatItem> fighter,
                                                         Ptr<CombatStatusGroup> status) {
    Ptr<CombatCharacterSprite> s = make<CombatCharacterSprite>();
    // Set before init, because init calls initBuffWidget, which needs status_ to attach the icons.
    // Without a panel there is no buff widget.
    s->status_ = std::move(status);
    if (!s->init(std::move(fighter))) return nullptr;
    return s;
}

void CombatCharacterSprite::initBuffWidget() {
    if (!status_) return;
    buffGroup_ = BuffGroupWidget::create(true);
    buffGroup_->setPosition(CombatStatusGroup::BuffX, CombatStatusGroup::BuffY);
    status_->addChild(buffGroup_, 3, CombatStatusGroup::BuffTag);
}

void CombatCharacterSprite::refreshStatus(CharacterAttr attr, int value) {
    if (status_) status_->refreshStatus(attr, value);
}

// Plays the hero's own death frames, forwards for the fall and backwards for the revival. A role
// that is not a Character yields an animation without frames.
Ptr<FiniteTimeAction> CombatCharacterSprite::deathFrames(bool backwards) const {
    const auto* hero = dynamic_cast<const Character*>(fighter_->getRole().get());
    Ptr<Animation> frames =
        namedFrames(hero ? hero->getDeadAnimation() : std::vector<std::string>{}, DeathFrameSeconds);
    return Animate::create(frames, backwards);
}

Ptr<FiniteTimeAction> CombatCharacterSprite::dead() {
    CombatSprite::dead();
    // The last frame stays: the fallen lie on the field until revived or the battle ends.
    return Sequence::create(CallFunc::create([this] { stopIdle(); }), deathFrames(false));
}

Ptr<FiniteTimeAction> CombatCharacterSprite::playerRevive() {
    // The stance stops before the frames run and resumes after them, since both set the sprite's
    // picture and would overwrite each other.
    return Sequence::create(CallFunc::create([this] { stopIdle(); }), deathFrames(true),
                            CallFunc::create([this] { playIdle(); }));
}

// ---- CombatEnemySprite

Ptr<CombatEnemySprite> CombatEnemySprite::create(Ptr<CombatItem> fighter) {
    Ptr<CombatEnemySprite> s = make<CombatEnemySprite>();
    if (!s->init(std::move(fighter))) return nullptr;
    const Size size = s->getContentSize();
    const Vec2 barAt(size.width / 2, size.height + EnemyBarAbove);
    if (Ptr<Sprite> bg = Sprite::createWithSpriteFrameName("combat_enemyMp_bg.png")) {
        bg->setPosition(barAt);
        s->addChild(bg, 1);
    }
    if (Ptr<StatusBar> bar = StatusBar::create("combat_enemyMp_bar.png", HpBarWidth)) {
        const CombatItem& f = s->getFighter();
        // Shifted by half its size to centre it on barAt: with a sprite 100 wide, x is 50 - 32 =
        // 18 and a full bar reaches 82.
        bar->setPosition(barAt.x - HpBarWidth / 2, barAt.y - bar->getContentSize().height / 2);
        bar->setVisibleWidth(
            bar->widthFor(f.getAttribute(CharacterAttr::HP), f.getAttribute(CharacterAttr::MaxHP)));
        s->hpBar_ = bar.get();
        s->addChild(bar, 2);
    }
    const CombatItem& f = s->getFighter();
    const std::string text = "Lv." + std::to_string(f.getAttribute(CharacterAttr::Level)) + " " + f.getName();
    if (Ptr<Label> name = menu::label(text, NameTextSize, EnemyNameColor)) {
        name->setPosition(size.width / 2, -EnemyNameBelow);
        name->enableOutline(Color4B(0, 0, 0, 255), 1);
        s->addChild(name, 1);
    }
    return s;
}

void CombatEnemySprite::refreshStatus(CharacterAttr attr, int value) {
    if (attr != CharacterAttr::HP || !hpBar_) return;
    hpBar_->stopAllActions();
    hpBar_->runAction(StatusProgressAction::create(
        HpBarSeconds, hpBar_->widthFor(value, fighter_->getAttribute(CharacterAttr::MaxHP))));
}

Ptr<FiniteTimeAction> CombatEnemySprite::dead() {
    CombatSprite::dead();
    // The effect is a sibling in the sprite's parent, so it stays visible after the sprite has
    // faded out. The fade's 0.2 s and 7 frames of 0.1 s give 0.9 s before the panel is asked to
    // remove the enemy.
    return Sequence::create(
        CallFunc::create([this] { stopIdle(); }), FadeOut::create(FadeSeconds),
        AddEffectAction::create(Ptr<Node>(this), nullptr, frameAnimation("dead_1_", 7, DeathFrameSeconds)),
        CallFunc::create([this] {
            if (auto* panel = dynamic_cast<CombatRolesPanel*>(getParent())) panel->removeEnemy(this);
        }));
}

}  // namespace lodestar
