#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "combat/BattleStarter.h"
#include "combat/CombatPresenter.h"
#include "platform/Ref.h"

namespace lodestar {

class CombatItem;

// How the simulated player chooses the party's commands.
enum class PartyPolicy {
    Attack,          // the plain attack on the weakest enemy
    StrongestSkill,  // the usable attack skill with the highest expected damage (the plain attack included)
    Careful          // as StrongestSkill, but first heals a hero below 40 % of MaxHP: a healing skill
                     // of the actor, else the medicine of the package that restores the most HP
};

// What one simulated battle ended with.
struct SimulatedBattle {
    CombatOutcome outcome = CombatOutcome::None;  // None when the turn limit was reached
    int turns = 0;
    // The party's HP and MaxHP summed over every hero, living or fallen, at the end.
    long long partyHp = 0, partyMaxHp = 0;
    // The battle changed the saved game (Combat::hasChangedGame): the next run must load it again.
    bool changedGame = false;
};

// Fights battles headless against the current saved game: every step completes at once, the
// party follows a policy, and with a log every action is written as one line. With the same
// entropy seed a battle replays identically.
class BattleSimulator {
  public:
    static constexpr int TurnLimit = 20000;

    BattleSimulator(PartyPolicy policy, std::ostream* log) : policy_(policy), log_(log) {}

    // One battle with the entropy source seeded by `seed`.
    SimulatedBattle run(const StarterHandle& starter, uint64_t seed) const;

    static bool parsePolicy(const std::string& text, PartyPolicy& policy);
    static const char* outcomeName(CombatOutcome outcome);

  private:
    PartyPolicy policy_;
    std::ostream* log_;
};

// The presenter of a simulated battle: chooses for the party and writes the log.
class SimulationPresenter : public CombatPresenter {
  public:
    SimulationPresenter(PartyPolicy policy, std::ostream* log) : policy_(policy), log_(log) {}

    void commandNeeded(Combat& combat, const Ptr<CombatItem>& actor) override;
    void turnPassed(const CombatItem& fighter) override;
    void playTurnStart(const Ptr<CombatUnit>& unit, std::function<void()> then) override;
    void playAction(const CombatAction& action, std::function<void()> then) override;
    void statusChanged(const CombatItem& fighter, CharacterAttr attr, int value) override;
    void enemyAdded(const Ptr<CombatItem>& fighter) override;
    void showMessage(const std::string& text, std::function<void()> then) override;
    void speak(const CombatItem& speaker, const std::string& line, std::function<void()> then) override;

    // The battle whose turns are counted in the log.
    void setCombat(const Combat* combat) { combat_ = combat; }
    static std::string label(const CombatItem& fighter);

  private:
    std::ostream* line();

    PartyPolicy policy_;
    std::ostream* log_;
    const Combat* combat_ = nullptr;
    std::string costs_;  // what the action being resolved cost its actor
};

}  // namespace lodestar
