#pragma once

#include "platform/Action.h"
#include "platform/Geometry.h"

namespace lodestar {

class CombatSprite;
class CombatUnit;
class Node;

// The hit mark of one hit of a fighter's record: miss and critical words, damage, healing and
// mana numbers, the bars, and after the record's last hit the shake and the fighter's end-of-turn
// refresh. Takes no time; the marks run on the fighter's sprite.
class HMAAction : public ActionInstant {
  public:
    static constexpr const char* DamageFont = "data/fonts/numberlist01.png";
    static constexpr const char* ManaFont = "data/fonts/numberlist02.png";
    static constexpr const char* HealFont = "data/fonts/numberlist03.png";
    static constexpr int GlyphWidth = 28, GlyphHeight = 40;
    static constexpr float ManaDelay = 0.5f;
    static constexpr int MarkZOrder = 1000;

    static Ptr<HMAAction> create(Ptr<CombatSprite> sprite, Ptr<CombatUnit> unit, int index,
                                 const Vec2& offset);
    void update(float t) override;

    // The number's rise: up 20 points in 1 s, fading out from 0.5 s for 0.2 s.
    static Ptr<FiniteTimeAction> riseAction();
    // The pop of a miss or a critical hit: out, back, and up while fading.
    static Ptr<FiniteTimeAction> popAction();

  private:
    void showMark(Ptr<Node> mark, Ptr<FiniteTimeAction> motion, float delay);

    Ptr<CombatSprite> sprite_;
    Ptr<CombatUnit> unit_;
    int index_ = 0;
    Vec2 offset_;
};

}  // namespace lodestar
