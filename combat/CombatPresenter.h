#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "combat/CombatCommand.h"
#include "core/GameEnums.h"
#include "platform/Ref.h"

namespace lodestar {

class Combat;
class CombatItem;
class CombatUnit;
class QueueItem;

enum class CombatOutcome { None, Victory, Defeat, Flight };

// One resolved action as it is to be shown: the numbers are already applied, the animation
// only plays them. `script` names the animation file under data/animations/combat/ (an
// animation id n is the file "n.dat"); `externScript`, when not empty, is the script the main
// one inserts where it asks for its extern effect (the effect of the item used).
struct CombatAction {
    CombatCommand command;
    std::string script;
    std::string externScript;
    Ptr<CombatUnit> actor;
    std::vector<Ptr<CombatUnit>> targets;
};

// Everything the battle shows goes through here. The battle screen and its animation scripts
// implement it; this base completes every step at once, which is how tests and the simulator
// run a battle headless. Each `then` must be called exactly once, when the step has been shown.
class CombatPresenter : public Ref {
  public:
    // A party member's turn: show the commands. The player's choice comes back through
    // Combat::setCommand and Combat::processRound; until then the battle waits.
    virtual void commandNeeded(Combat& combat, const Ptr<CombatItem>& actor) {}
    // The action tip of a computer-controlled fighter, shown before its action plays.
    virtual void actionChosen(const CombatItem& actor, const CombatCommand& command) {}
    // The start of a fighter's turn: periodic numbers of its buffs, death or the end-of-turn refresh.
    virtual void playTurnStart(const Ptr<CombatUnit>& unit, std::function<void()> then) { then(); }
    // A fighter's turn passed without an action (asleep, paralysed, or nothing to do).
    virtual void turnPassed(const CombatItem& fighter) {}
    // The animation of an action, then the actor's end of action.
    virtual void playAction(const CombatAction& action, std::function<void()> then) { then(); }
    // A bar of the acting fighter changed outside an animation (the costs of a skill).
    virtual void statusChanged(const CombatItem& fighter, CharacterAttr attr, int value) {}
    // Buff icons of a fighter changed outside an action (keys as in CombatUnit).
    virtual void buffsChanged(const CombatItem& fighter, const std::set<int>& keys) {}
    // A summoned enemy joined the field.
    virtual void enemyAdded(const Ptr<CombatItem>& fighter) {}
    // A message box (the escape result), closed by the player.
    virtual void showMessage(const std::string& text, std::function<void()> then) { then(); }
    // A line spoken by a fighter in the middle of the battle.
    virtual void speak(const CombatItem& speaker, const std::string& line, std::function<void()> then) {
        then();
    }
    // The turn order: every entry once, then the changes (removed, moved and added entries)
    // since the last refresh, animated before `then`.
    virtual void showQueue(const std::vector<Ptr<QueueItem>>& entries) {}
    virtual void refreshQueue(const std::vector<Ptr<QueueItem>>& entries,
                              const std::vector<Ptr<QueueItem>>& changes, std::function<void()> then) {
        if (then) then();
    }
    // The battle is over: victory, defeat or flight.
    virtual void battleEnded(Combat& combat, CombatOutcome outcome) {}
};

}  // namespace lodestar
