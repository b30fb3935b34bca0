/*
 * Animates an experience bar over a duration equal to the number of bar fills, so progress times
 * duration is the distance travelled in fills. The fighter snapshot holds the old values and
 * doubles as the running level counter, while the character supplies the goal and is only read.
 * Each update advances ratio_, turns every completed bar into a levelUp call and redraws the
 * width. The tower variant differs only in the text, frame names and drop that levelUp asks for
 * through virtual methods.
 */
#include "combat_ui/ExpProgressAction.h"

#include <algorithm>

#include "combat/CombatItem.h"
#include "combat_ui/StatusActions.h"
#include "platform/Animation.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "state/Character.h"

namespace lodestar {

namespace {
// A maximum of zero or less counts as an empty bar, which avoids a division by zero; experience
// above the maximum counts as one full bar.
float fraction(int exp, int maxExp) {
    return maxExp > 0 ? std::clamp(float(exp) / float(maxExp), 0.f, 1.f) : 0.f;
}
}  // namespace

Ptr<ExpProgressAction> ExpProgressAction::create(Ptr<StatusBar> bar, float fullWidth, Ptr<Node> headSprite,
                                                 Ptr<Label> levelLabel, Ptr<CombatItem> fighter) {
    Ptr<ExpProgressAction> a = make<ExpProgressAction>();
    return a->init(std::move(bar), fullWidth, std::move(headSprite), std::move(levelLabel),
                   std::move(fighter))
               ? a
               : nullptr;
}

Ptr<TowerExpProgressAction> TowerExpProgressAction::create(Ptr<StatusBar> bar, float fullWidth,
                                                           Ptr<Node> headSprite, Ptr<Label> levelLabel,
                                                           Ptr<CombatItem> fighter) {
    Ptr<TowerExpProgressAction> a = make<TowerExpProgressAction>();
    return a->init(std::move(bar), fullWidth, std::move(headSprite), std::move(levelLabel),
                   std::move(fighter))
               ? a
               : nullptr;
}

float ExpProgressAction::fillsBetween(int oldLevel, int oldExp, int oldMaxExp, int newLevel, int newExp,
                                      int newMaxExp) {
    if (newLevel <= oldLevel) return std::max(0.f, fraction(newExp, newMaxExp) - fraction(oldExp, oldMaxExp));
    // Rest of the old bar, the filled part of the new one, and one for each level passed entirely.
    // From level 3 at 50/100 to level 5 at 30/200 that is 0.5 + 0.15 + 1 = 1.65.
    return (1 - fraction(oldExp, oldMaxExp)) + fraction(newExp, newMaxExp) + float(newLevel - oldLevel - 1);
}

bool ExpProgressAction::init(Ptr<StatusBar> bar, float fullWidth, Ptr<Node> headSprite, Ptr<Label> levelLabel,
                             Ptr<CombatItem> fighter) {
    character_ = fighter ? Ptr<Character>(dynamic_cast<Character*>(fighter->getRole().get())) : nullptr;
    if (!bar || !character_) return false;
    bar_ = std::move(bar);
    fullWidth_ = fullWidth;
    head_ = std::move(headSprite);
    levelLabel_ = std::move(levelLabel);
    fighter_ = std::move(fighter);
    const float fills = fillsBetween(
        fighter_->getAttribute(CharacterAttr::Level), fighter_->getAttribute(CharacterAttr::Exp),
        fighter_->getAttribute(CharacterAttr::MaxExp), character_->getAttribute(CharacterAttr::Level),
        character_->getAttribute(CharacterAttr::Exp), character_->getAttribute(CharacterAttr::MaxExp));
    return initWithDuration(fills);
}

void ExpProgressAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ratio_ =
        fraction(fighter_->getAttribute(CharacterAttr::Exp), fighter_->getAttribute(CharacterAttr::MaxExp));
    lastT_ = 0;
    bar_->setVisibleWidth(fullWidth_ * ratio_);
}

float ExpProgressAction::finalRatio() const {
    return fraction(character_->getAttribute(CharacterAttr::Exp),
                    character_->getAttribute(CharacterAttr::MaxExp));
}

void ExpProgressAction::update(float t) {
    // Only the step since the last update is added, because levelUp rounds take whole bars off
    // ratio_ in between.
    ratio_ += (t - lastT_) * getDuration();
    lastT_ = t;
    const int target = character_->getAttribute(CharacterAttr::Level);
    for (;;) {
        const int left = target - fighter_->getAttribute(CharacterAttr::Level);
        // One long frame can cross several levels, hence the loop. Levels before the last need a
        // full bar; the last needs 0.98, since summed float steps may stop just short of 1.
        if (left <= 0 || ratio_ < (left == 1 ? LastLevelRatio : 1.f)) break;
        // The surplus carries over: 1.3 becomes 0.3, while an early last level-up at 0.98 would
        // give -0.02 and is held at 0.
        ratio_ = std::max(0.f, ratio_ - 1);
        levelUp();
    }
    if (t >= 1) {
        // The end shows exactly where the character stands, whatever the frames added up to.
        while (fighter_->getAttribute(CharacterAttr::Level) < target)
            levelUp();
        ratio_ = finalRatio();
    }
    bar_->setVisibleWidth(fullWidth_ * std::clamp(ratio_, 0.f, 1.f));
}

void ExpProgressAction::levelUp() {
    const int level = fighter_->getAttribute(CharacterAttr::Level) + 1;
    // Writing the level back is what ends both loops in update, so it must come before the early
    // returns below.
    fighter_->setAttribute(CharacterAttr::Level, level);
    if (levelLabel_) levelLabel_->setString(levelText(level));
    if (!head_) return;
    Ptr<Animation> animation = Animation::create();
    // The last frame gets 3 delay units and the others 1, so at 0.1 s a unit the effect lasts 0.7
    // s.
    for (int n = 1; n <= EffectFrames; ++n)
        animation->addSpriteFrameWithName(effectFrame(n), n == EffectFrames ? float(LastFrameRepeats) : 1.f);
    if (animation->getFrames().empty()) return;
    animation->setDelayPerUnit(EffectFrameSeconds);
    Ptr<Sprite> effect = Sprite::create();
    effect->setAnchorPoint(Vec2(0.5f, 0));
    effect->setPosition(head_->getContentSize().width / 2, -effectDrop());
    // Each effect removes itself when its frames end, so quick level-ups may overlap on the head.
    effect->runAction(Sequence::create(Animate::create(animation), RemoveSelf::create()));
    head_->addChild(effect, 1, EffectTag);
}

std::string ExpProgressAction::levelText(int level) const {
    return std::to_string(level);
}

std::string ExpProgressAction::effectFrame(int n) const {
    return "levelUp_Effect" + std::to_string(n) + ".png";
}

std::string TowerExpProgressAction::levelText(int level) const {
    return "Lv." + std::to_string(level);
}

std::string TowerExpProgressAction::effectFrame(int n) const {
    return "tower_levelUp_Effect" + std::to_string(n) + ".png";
}

}  // namespace lodestar
