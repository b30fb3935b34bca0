#pragma once

#include <functional>

#include "menus/PopupPanel.h"

namespace lodestar {

class Combat;
class Label;

// The offer before a story battle the party outclasses: sweep it with one ticket, or fight it.
// The battle is made but not started. Fighting starts it on the game scene; sweeping shows the
// sweep result (CombatRushLayer). With no ticket the quick market opens on tickets and the offer
// stays. The arrows move the highlight between the two choices and "confirm" takes it.
class AutoCombatLayer : public PopupPanel {
  public:
    enum Tag : int { WindowTag = 1, SweepTag, FightTag, TicketTag };
    enum Choice : int { Sweep = 0, Fight = 1 };
    static constexpr const char* Atlas = "data/images/autoBattle.plist";
    static constexpr float ChoiceX = 145, TitleY = 190, TicketY = -165, TicketLabelX = 30;
    static constexpr float ShrinkSeconds = 0.2f, ShrinkScale = 0.8f, HighlightScale = 1.1f;

    using Starter = std::function<void(Ptr<Combat>)>;
    // Over the running scene. `fight` starts the battle (the game scene's startCombat when null).
    static AutoCombatLayer* show(Ptr<Combat> combat, Starter fight = nullptr);
    bool init(Ptr<Combat> combat, Starter fight);

    void sweep();
    void fight();
    int getHighlighted() const { return highlighted_; }
    void setHighlighted(int choice);
    void rebuild() override;
    void onBack() override {}
    void onEnter() override;

    // Shrinks the panel's window away, removes the panel, then calls `then`.
    static void closeWindow(PopupPanel& panel, int windowTag, std::function<void()> then);

  private:
    Ptr<Combat> combat_;
    Starter fight_;
    int highlighted_ = Sweep;
    bool choosing_ = true;
    Ptr<EventListenerInput> input_;
};

}  // namespace lodestar
