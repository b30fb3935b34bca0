#pragma once

#include <functional>
#include <vector>

#include "menus/PopupPanel.h"

namespace lodestar {

class Combat;
class CombatItem;
class CombatResult;

// The sweep result: the battle is won without fighting (its rewards are granted when the window
// is made) and the window shows each member's experience bar counting up, the won items, energy
// and money. Closing it lets the battle's starter go on as after a victory.
class CombatRushLayer : public PopupPanel {
  public:
    enum Tag : int { WindowTag = 1, CloseTag, EnergyTag, MoneyTag, FirstMemberTag = 10, FirstItemTag = 20 };
    // On a member's head.
    enum MemberTag : int { LevelTag = 1, BarTag };
    static constexpr float BarDelay = 0.6f, BarWidth = 104;

    // Over the running scene. `closed` runs after the starter's success path (for tools).
    static CombatRushLayer* show(Ptr<Combat> combat, std::function<void()> closed = nullptr);
    bool init(Ptr<Combat> combat, std::function<void()> closed);

    const CombatResult& getResult() const { return *result_; }
    void closeWindow();
    void rebuild() override {}
    void onBack() override { closeWindow(); }
    void onEnter() override;

  private:
    Ptr<Combat> combat_;
    Ptr<CombatResult> result_;
    std::vector<Ptr<CombatItem>> snapshots_;
    std::function<void()> afterClose_;
    bool closing_ = false;
    Ptr<EventListenerInput> input_;
};

}  // namespace lodestar
