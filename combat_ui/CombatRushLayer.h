#pragma once

#include <functional>
#include <vector>

#include "menus/PopupPanel.h"

namespace lodestar {

class BattleStarter;
class Combat;
class CombatItem;
class CombatResult;

// The sweep result: the battle is won without fighting (its rewards are granted when the window
// is made) and the window shows each member's experience bar counting up, the won items, energy
// and money. Closing it lets the battle's starter go on as after a victory. The tower's sweep
// window is the same in pictures of its own (TowerRushLayer).
class CombatRushLayer : public PopupPanel {
  public:
    enum Tag : int { WindowTag = 1, CloseTag, EnergyTag, MoneyTag, FirstMemberTag = 10, FirstItemTag = 20 };
    // On a member's head.
    enum MemberTag : int { LevelTag = 1, BarTag };
    static constexpr float BarDelay = 0.6f, BarWidth = 104;

    // Over the running scene. `closed` runs after the starter's success path (for tools).
    static CombatRushLayer* show(Ptr<Combat> combat, std::function<void()> closed = nullptr);
    bool init(Ptr<Combat> combat, std::function<void()> closed);

    // The pictures of a sweep window; `head` names a hero's head picture by character id.
    struct Look {
        const char* atlas;
        const char* window;
        const char* close;
        const char* barBackground;
        const char* bar;
        const char* itemBox;
        std::string (*head)(int characterId);
    };

    const CombatResult& getResult() const { return *result_; }
    void closeWindow();
    void rebuild() override {}
    void onBack() override { closeWindow(); }
    void onEnter() override;

  protected:
    // Takes a snapshot of the party, grants the starter's rewards and builds the window in `look`;
    // `closed` runs once the window has gone.
    bool initWindow(BattleStarter& starter, const Look& look, std::function<void()> closed);

  private:
    Ptr<CombatResult> result_;
    std::vector<Ptr<CombatItem>> snapshots_;
    std::function<void()> afterClose_;
    bool closing_ = false;
    Ptr<EventListenerInput> input_;
};

}  // namespace lodestar
