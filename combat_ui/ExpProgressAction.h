#pragma once

#include <string>

#include "platform/Action.h"
#include "platform/Ref.h"

namespace lodestar {

class Character;
class CombatItem;
class Label;
class Node;
class StatusBar;

// Runs an experience bar from a fighter snapshot's Level and Exp (the values before the reward) to
// its character's new ones, one second per bar fill, filling again at every level gained: the
// level label counts up and the level-up effect plays on the head each time.
class ExpProgressAction : public ActionInterval {
  public:
    static constexpr int EffectTag = 7301;
    static constexpr int EffectFrames = 5, LastFrameRepeats = 3;
    static constexpr float EffectFrameSeconds = 0.1f;
    // The last level-up may come a little early, so that rounding never loses it.
    static constexpr float LastLevelRatio = 0.98f;

    // Null without a bar, or when the snapshot's role is no character.
    static Ptr<ExpProgressAction> create(Ptr<StatusBar> bar, float fullWidth, Ptr<Node> headSprite,
                                         Ptr<Label> levelLabel, Ptr<CombatItem> fighter);
    // Bar fills from the snapshot's experience to the character's.
    static float fillsBetween(int oldLevel, int oldExp, int oldMaxExp, int newLevel, int newExp,
                              int newMaxExp);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    float getRatio() const { return ratio_; }

  protected:
    bool init(Ptr<StatusBar> bar, float fullWidth, Ptr<Node> headSprite, Ptr<Label> levelLabel,
              Ptr<CombatItem> fighter);
    virtual std::string levelText(int level) const;
    virtual std::string effectFrame(int n) const;
    virtual float effectDrop() const { return 0; }

  private:
    void levelUp();
    float finalRatio() const;

    Ptr<StatusBar> bar_;
    float fullWidth_ = 0;
    Ptr<Node> head_;
    Ptr<Label> levelLabel_;
    Ptr<CombatItem> fighter_;
    Ptr<Character> character_;
    float ratio_ = 0;
    float lastT_ = 0;
};

// The sweep windows' bar: "Lv." before the level, the tower's level-up frames 20 points lower.
class TowerExpProgressAction : public ExpProgressAction {
  public:
    static constexpr float EffectDrop = 20;
    static Ptr<TowerExpProgressAction> create(Ptr<StatusBar> bar, float fullWidth, Ptr<Node> headSprite,
                                              Ptr<Label> levelLabel, Ptr<CombatItem> fighter);

  protected:
    std::string levelText(int level) const override;
    std::string effectFrame(int n) const override;
    float effectDrop() const override { return EffectDrop; }
};

}  // namespace lodestar
