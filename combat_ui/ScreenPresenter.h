#pragma once

#include "combat/BattleStarter.h"
#include "combat/CombatAI.h"
#include "combat/CombatPresenter.h"

namespace lodestar {

class CombatLayer;

// The presenter of every battle the player sees. The battle holds it from its creation; the battle
// screen, made afterwards from the battle, attaches itself while it is on the scene. While no
// screen is attached every step completes at once.
class ScreenPresenter : public CombatPresenter {
  public:
    // The one way the game makes a battle: with a presenter the battle screen can attach to.
    static Ptr<Combat> createCombat(StarterHandle starter, Ptr<CombatAI> ai = nullptr);

    void attach(CombatLayer* layer) { layer_ = layer; }
    void detach(CombatLayer* layer) {
        if (layer_ == layer) layer_ = nullptr;
    }

    void commandNeeded(Combat& combat, const Ptr<CombatItem>& actor) override;
    void actionChosen(const CombatItem& actor, const CombatCommand& command) override;
    void playTurnStart(const Ptr<CombatUnit>& unit, std::function<void()> then) override;
    void playAction(const CombatAction& action, std::function<void()> then) override;
    void statusChanged(const CombatItem& fighter, CharacterAttr attr, int value) override;
    void buffsChanged(const CombatItem& fighter, const std::set<int>& keys) override;
    void enemyAdded(const Ptr<CombatItem>& fighter) override;
    void showMessage(const std::string& text, std::function<void()> then) override;
    void speak(const CombatItem& speaker, const std::string& line, std::function<void()> then) override;
    void showQueue(const std::vector<Ptr<QueueItem>>& entries) override;
    void refreshQueue(const std::vector<Ptr<QueueItem>>& entries, const std::vector<Ptr<QueueItem>>& changes,
                      std::function<void()> then) override;
    void battleEnded(Combat& combat, CombatOutcome outcome) override;

  private:
    CombatLayer* layer_ = nullptr;  // the attached screen, which detaches before it goes
};

}  // namespace lodestar
