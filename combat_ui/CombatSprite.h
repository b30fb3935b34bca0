#pragma once

#include <set>
#include <vector>

#include "core/GameEnums.h"
#include "platform/Action.h"
#include "platform/Sprite.h"

namespace lodestar {

class BuffGroupWidget;
class CombatItem;
class CombatStatusGroup;
class CombatUnit;
class StatusBar;

// A fighter on the field: its stance, its buff icons and the animations of its buffs, and how it
// reacts at the end of an action. Pets are plain CombatSprites.
class CombatSprite : public Sprite {
  public:
    static constexpr int IdleTag = 7001;
    static constexpr int SignTag = 7002;
    static constexpr float ReviveFrameSeconds = 0.1f;

    static Ptr<CombatSprite> create(Ptr<CombatItem> fighter);
    bool init(Ptr<CombatItem> fighter);

    CombatItem& getFighter() const { return *fighter_; }
    const Ptr<CombatItem>& getFighterPtr() const { return fighter_; }

    // The stance animation, repeated until an action or death stops it.
    void playIdle();
    void stopIdle();

    virtual void setBuffGroupVisible(bool visible);
    virtual void initBuffWidget();
    // The fighter's HP, MP or AP display now shows `value`.
    virtual void refreshStatus(CharacterAttr attr, int value) {}
    // The fall of the fighter; null when it shows nothing.
    virtual Ptr<FiniteTimeAction> dead();
    virtual Ptr<FiniteTimeAction> playerRevive();

    // The bouncing sign of a target candidate.
    void addSign();
    void removeSign();
    // The actor's animation is over: stance, buff icons and buff animations again.
    void initiatorRoundEnd();
    // The last hit of the fighter's record has been shown: buff icons, then death or revival.
    Ptr<FiniteTimeAction> targetRoundEnd(const CombatUnit& unit);
    void refreshBuffGroup(const std::set<int>& keys);
    void addBuffAnimation(Node* node);
    void removeBuffAnimation();
    void setBuffAnimationGroupVisible(bool visible);
    BuffGroupWidget* getBuffGroup() const { return buffGroup_.get(); }
    size_t getBuffAnimationCount() const { return buffAnimations_.size(); }

  protected:
    Ptr<CombatItem> fighter_;
    Ptr<BuffGroupWidget> buffGroup_;
    std::vector<Node*> buffAnimations_;  // children
};

// A party member: its status panel carries the bars and the buff icons.
class CombatCharacterSprite : public CombatSprite {
  public:
    static constexpr float DeathFrameSeconds = 0.1f;

    static Ptr<CombatCharacterSprite> create(Ptr<CombatItem> fighter, Ptr<CombatStatusGroup> status);
    void initBuffWidget() override;
    void refreshStatus(CharacterAttr attr, int value) override;
    Ptr<FiniteTimeAction> dead() override;
    Ptr<FiniteTimeAction> playerRevive() override;
    CombatStatusGroup* getStatusGroup() const { return status_.get(); }

  private:
    Ptr<FiniteTimeAction> deathFrames(bool backwards) const;

    Ptr<CombatStatusGroup> status_;
};

// An opponent: a small HP bar over its head and its level and name under its feet.
class CombatEnemySprite : public CombatSprite {
  public:
    static constexpr float HpBarWidth = 64, HpBarSeconds = 0.2f, NameTextSize = 18;
    static constexpr float FadeSeconds = 0.2f, DeathFrameSeconds = 0.1f;

    static Ptr<CombatEnemySprite> create(Ptr<CombatItem> fighter);
    void refreshStatus(CharacterAttr attr, int value) override;
    Ptr<FiniteTimeAction> dead() override;
    StatusBar* getHpBar() const { return hpBar_; }

  private:
    StatusBar* hpBar_ = nullptr;  // child
};

}  // namespace lodestar
