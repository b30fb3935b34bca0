/*
 * Plays one entry of a unit's hit list in a single update. A dodge shows only the miss word; other
 * hits show their HP and MP changes as numbers and bring the HP, MP and AP displays to the values
 * recorded in the hit. Marks go through showMark, which runs them on the fighter's sprite. The
 * entry at the end of the list also starts the shake and the sprite's round-end action, so it
 * should run after the others.
 */
#include "combat_ui/HMAAction.h"

#include <cstdlib>

#include "combat/CombatUnit.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/EffectActions.h"
#include "combat_ui/ShakeAction.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "platform/LabelAtlas.h"

namespace lodestar {

namespace {
// The sign is dropped because the glyph strip starts at '0' and has no place for a minus; the font
// tells loss from healing. Cascading opacity lets an attached critical word fade with the number.
Ptr<Node> number(int amount, const char* font) {
    Ptr<LabelAtlas> label = LabelAtlas::create(std::to_string(std::abs(amount)), font, HMAAction::GlyphWidth,
                                               HMAAction::GlyphHeight, '0');
    if (!label) return nullptr;
    label->setCascadeOpacityEnabled(true);
    return label;
}
}  // namespace

Ptr<HMAAction> HMAAction::create(Ptr<CombatSprite> sprite, Ptr<CombatUnit> unit, int index,
                                 const Vec2& offset) {
    if (!unit) return nullptr;
    Ptr<HMAAction> a = make<HMAAction>();
    a->sprite_ = std::move(sprite);
    a->unit_ = std::move(unit);
    a->index_ = index;
    a->offset_ = offset;
    return a;
}

// The number is invisible after 0.7 s, though the rise goes on to 1 s.
Ptr<FiniteTimeAction> HMAAction::riseAction() {
    return Spawn::create(MoveBy::create(1.0f, Vec2(0, 20)),
                         Sequence::create(DelayTime::create(0.5f), FadeOut::create(0.2f)));
}

// The sideways moves cancel out, so in 1 s the mark ends 20 points above its start at normal
// scale.
Ptr<FiniteTimeAction> HMAAction::popAction() {
    return Sequence::create(Spawn::create(MoveBy::create(0.2f, Vec2(20, 5)), ScaleTo::create(0.2f, 1.4f)),
                            Spawn::create(MoveBy::create(0.2f, Vec2(-20, 5)), ScaleTo::create(0.2f, 1.0f)),
                            Spawn::create(MoveBy::create(0.6f, Vec2(0, 10)), FadeOut::create(0.6f)));
}

void HMAAction::showMark(Ptr<Node> mark, Ptr<FiniteTimeAction> motion, float delay) {
    // Lets callers pass the result of number() without checking it.
    if (!mark) return;
    Ptr<FiniteTimeAction> effect = AddEffectAction::create(sprite_, std::move(mark), std::move(motion),
                                                           offset_, Vec2(0.5f, 0.5f), MarkZOrder);
    sprite_->runAction(delay > 0 ? Ptr<Action>(Sequence::create(DelayTime::create(delay), effect))
                                 : Ptr<Action>(effect));
}

void HMAAction::update(float) {
    const auto& hits = unit_->getHits();
    if (!sprite_ || index_ < 0 || size_t(index_) >= hits.size()) return;
    const CombatSubUnit& hit = hits[size_t(index_)];
    bool hpShown = false;
    if (hit.kind == CombatSubUnit::Dodged) {
        if (Ptr<Sprite> miss = Sprite::createWithSpriteFrameName("battle_missWord.png"))
            showMark(miss, popAction(), 0);
    } else {
        const int hp = hit.changes.get(CharacterAttr::HP);
        if (hp != 0) {
            // Healing never counts as critical here: it keeps the heal font, the plain rise and no
            // word.
            const bool critical = hit.kind == CombatSubUnit::Critical && hp < 0;
            Ptr<Node> mark = number(hp, hp < 0 ? DamageFont : HealFont);
            if (mark && critical) {
                if (Ptr<Sprite> word = Sprite::createWithSpriteFrameName("battle_criticalWord.png")) {
                    // Anchored at its right edge, the word ends where the number begins.
                    word->setAnchorPoint(Vec2(1, 0.5f));
                    word->setPosition(0, mark->getContentSize().height / 2);
                    mark->addChild(word);
                }
            }
            showMark(mark, critical ? popAction() : riseAction(), 0);
            sprite_->refreshStatus(CharacterAttr::HP, hit.values.get(CharacterAttr::HP));
            hpShown = true;
        }
        const int mp = hit.changes.get(CharacterAttr::MP);
        if (mp != 0) {
            // Waits 0.5 s after an HP number so that the two do not rise on top of each other.
            showMark(number(mp, ManaFont), riseAction(), hpShown ? ManaDelay : 0);
            sprite_->refreshStatus(CharacterAttr::MP, hit.values.get(CharacterAttr::MP));
        }
        if (hit.changes.get(CharacterAttr::AP) != 0)
            sprite_->refreshStatus(CharacterAttr::AP, hit.values.get(CharacterAttr::AP));
    }
    if (size_t(index_) + 1 != hits.size()) return;
    // Looks back over the whole list, so a loss of 30 followed by a dodge still shakes the sprite,
    // once.
    bool lostHp = false;
    for (size_t i = 0; i <= size_t(index_); ++i)
        lostHp |= hits[i].kind != CombatSubUnit::Dodged && hits[i].changes.get(CharacterAttr::HP) < 0;
    if (lostHp) sprite_->runAction(ShakeAction::create(sprite_));
    if (Ptr<FiniteTimeAction> end = sprite_->targetRoundEnd(*unit_)) sprite_->runAction(end);
}

}  // namespace lodestar
