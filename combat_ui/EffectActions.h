#pragma once

#include "platform/Action.h"
#include "platform/Geometry.h"

namespace lodestar {

class CombatSprite;
class Node;

// An effect beside a fighter: added to the fighter's parent at the fighter's position + offset and
// drawing order + zOrder, runs its action, and is removed. Lasts as long as its action.
class AddEffectAction : public ActionInterval {
  public:
    // A null effect is a new empty sprite (the action usually plays frames on it).
    static Ptr<AddEffectAction> create(Ptr<Node> fighter, Ptr<Node> effect, Ptr<FiniteTimeAction> action,
                                       const Vec2& offset = Vec2(), const Vec2& anchor = Vec2(0.5f, 0.5f),
                                       int zOrder = 0, float scale = 1);
    void startWithTarget(Node* target) override;
    void update(float t) override { inner_->update(t); }
    void stop() override;

  private:
    Ptr<Node> effect_;
    Ptr<FiniteTimeAction> inner_;
};

// An effect that stays on a fighter: a child of its sprite at the centre + offset, kept as one of
// its buff animations, running its action forever. Takes no time.
class AddForeverEffectAction : public ActionInstant {
  public:
    static Ptr<AddForeverEffectAction> create(Ptr<CombatSprite> fighter, Ptr<FiniteTimeAction> action,
                                              const Vec2& offset = Vec2(),
                                              const Vec2& anchor = Vec2(0.5f, 0.5f), int zOrder = 0,
                                              float scale = 1);
    void update(float t) override;

  private:
    Ptr<CombatSprite> fighter_;
    Ptr<FiniteTimeAction> action_;
    Vec2 offset_, anchor_;
    int zOrder_ = 0;
    float scale_ = 1;
};

}  // namespace lodestar
