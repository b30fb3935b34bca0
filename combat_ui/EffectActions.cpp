/*
 * Wraps battle effects as actions, so they can be put into a sequence. The timed one packs adding,
 * playing and removing its node into an inner sequence and forwards start, update and stop to it.
 * The lasting one finishes at once and leaves a looping child with the fighter, which drops it
 * through its buff animation list.
 */
#include "combat_ui/EffectActions.h"

#include "combat_ui/CombatSprite.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"

namespace lodestar {

Ptr<AddEffectAction> AddEffectAction::create(Ptr<Node> fighter, Ptr<Node> effect,
                                             Ptr<FiniteTimeAction> action, const Vec2& offset,
                                             const Vec2& anchor, int zOrder, float scale) {
    if (!fighter) return nullptr;
    if (!effect) effect = Sprite::create();
    if (!action) action = DelayTime::create(0);
    Ptr<AddEffectAction> a = make<AddEffectAction>();
    a->effect_ = effect;
    effect->setAnchorPoint(anchor);
    effect->setScale(scale);
    auto add = CallFunc::create([fighter, effect, offset, zOrder] {
        Node* parent = fighter->getParent();
        // Runs when the action starts, so the fighter's position and parent are those of that
        // moment. A fighter off the field gets no effect.
        if (!parent || effect->getParent()) return;
        effect->setPosition(fighter->getPosition() + offset);
        parent->addChild(effect, fighter->getLocalZOrder() + zOrder);
    });
    auto remove = CallFunc::create([effect] { effect->removeFromParent(); });
    // The outer action runs on its own target, so TargetedAction is needed to play `action` on the
    // effect instead.
    a->inner_ = Sequence::create(add, TargetedAction::create(effect, std::move(action)), remove);
    a->initWithDuration(a->inner_->getDuration());
    return a;
}

void AddEffectAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void AddEffectAction::stop() {
    inner_->stop();
    // An effect cut short (its fighter's actions stopped) does not stay on the field.
    effect_->removeFromParent();
    ActionInterval::stop();
}

Ptr<AddForeverEffectAction> AddForeverEffectAction::create(Ptr<CombatSprite> fighter,
                                                           Ptr<FiniteTimeAction> action, const Vec2& offset,
                                                           const Vec2& anchor, int zOrder, float scale) {
    if (!fighter || !action) return nullptr;
    Ptr<AddForeverEffectAction> a = make<AddForeverEffectAction>();
    a->fighter_ = std::move(fighter);
    a->action_ = std::move(action);
    a->offset_ = offset;
    a->anchor_ = anchor;
    a->zOrder_ = zOrder;
    a->scale_ = scale;
    return a;
}

void AddForeverEffectAction::update(float) {
    Ptr<Sprite> effect = Sprite::create();
    const Size s = fighter_->getContentSize();
    effect->setAnchorPoint(anchor_);
    effect->setScale(scale_);
    // In the fighter's own coordinates: a sprite of 100 x 80 puts the effect at (50, 40) + offset.
    effect->setPosition(Vec2(s.width / 2, s.height / 2) + offset_);
    fighter_->addChild(effect, zOrder_);
    // Follows addChild, as the list holds a plain pointer and relies on the fighter owning the
    // node.
    fighter_->addBuffAnimation(effect.get());
    effect->runAction(RepeatForever::create(action_));
}

}  // namespace lodestar
