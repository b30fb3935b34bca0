#pragma once

#include <map>
#include <string>
#include <vector>

#include "combat/BattleStarter.h"
#include "combat/CombatAI.h"
#include "combat/CombatCommand.h"
#include "combat/CombatPresenter.h"
#include "core/GameEnums.h"
#include "platform/Ref.h"

namespace lodestar {

class CombatItem;
class CombatQueue;
class CombatUnit;
class QueueItem;
class UserCanUseItem;
class UserSkill;

// State of the turn loop.
enum class CombatStatus {
    Created = 0,      // not started
    Ready = 1,        // ready for the next turn
    TurnStarted = 2,  // the buffs of a turn start
    Acting = 3,       // an action is being chosen or played
    RoundOver = 4,    // an action has finished, the outcome is to be checked
    Over = 5,         // the battle is over
};

// One battle between the party of the current saved game and the starter's enemies. The screen
// (or a headless presenter) calls roundSchedule every frame; the numbers of every action are
// decided before it is shown, and the end of its showing lets the loop go on.
class Combat : public Ref {
  public:
    static constexpr int BossRageBuffId = 100010;
    static constexpr int AbsorbBuffId = 100005;
    static constexpr int HardModeBuffId = 900001;
    static constexpr int AndroidModeBuffId = 900002;

    // Forms both sides from the saved game and the starter. A null presenter shows nothing and
    // completes every step at once; a null AI uses the game's (bosses, pets and the weighted draw).
    static Ptr<Combat> create(StarterHandle starter, Ptr<CombatPresenter> presenter = nullptr,
                              Ptr<CombatAI> ai = nullptr);

    Combat();
    ~Combat() override;

    // The start banner has passed: the first turn may begin.
    void begin();
    void roundSchedule();

    // The player's choice: the command first, then the targets.
    void setCommand(CombatCommand command) { command_ = std::move(command); }
    const CombatCommand& getCommand() const { return command_; }
    void processRound(const Ptr<CombatItem>& actor, const std::vector<Ptr<CombatItem>>& targets);
    void processRound(const Ptr<CombatUnit>& actor, const std::vector<Ptr<CombatUnit>>& targets);

    void skill(const Ptr<CombatUnit>& actor, const std::vector<Ptr<CombatUnit>>& targets,
               const UserSkill& skill);
    // The item is held by the caller while the package may drop its last unit.
    void item(const Ptr<CombatUnit>& actor, const std::vector<Ptr<CombatUnit>>& targets,
              const Ptr<UserCanUseItem>& item);

    // A skill's or item's add list (buff id -> percent) and remove list (flag -> percent).
    void addBuffs(const CombatItem& caster, CombatItem& target, CombatUnit& targetUnit,
                  const std::map<int, int>& buffs);
    void removeBuffs(CombatItem& target, CombatUnit& targetUnit, const std::map<BuffFlag, int>& flags);

    void combatantDead(const CombatItem& fighter);
    CombatStatus getCombatStatus() const { return status_; }
    CombatOutcome getOutcome() const { return outcome_; }
    bool isEscaped() const { return escaped_; }
    // False for a battle whose starter gave no enemy that exists: it is won without a fight and
    // without the chest offer.
    bool hasEnemiesAtStart() const { return hadEnemies_; }
    // The battle has changed the saved game it is fought from: an item used up, or a flight's
    // HP, MP and AP written back to the heroes.
    bool hasChangedGame() const { return changedGame_; }

    CombatQueue& getQueue() const { return *queue_; }
    BattleStarter& getStarter() const { return *starter_; }
    CombatPresenter& getPresenter() const { return *presenter_; }
    CombatAI& getAI() const { return *ai_; }
    const std::vector<Ptr<CombatItem>>& getEnemies() const { return enemies_; }
    const std::vector<Ptr<CombatItem>>& getDeadEnemies() const { return deadEnemies_; }
    const std::vector<Ptr<CombatItem>>& getParty() const { return party_; }
    const std::vector<Ptr<CombatItem>>& getDeadParty() const { return deadParty_; }
    const std::vector<Ptr<CombatItem>>& getPets() const { return pets_; }
    // Living then dead enemies.
    std::vector<Ptr<CombatItem>> getAllEnemyList() const;
    // Living and dead party members in the menus' character order.
    std::vector<Ptr<CombatItem>> getAllCharacterList() const;
    // Counted actions (one per played turn), for tools and statistics.
    int getActionCount() const { return actionCount_; }

  private:
    bool init(StarterHandle starter, Ptr<CombatPresenter> presenter, Ptr<CombatAI> ai);
    // The turn loop: a turn's start, the choice of its action, its end.
    void runRound(const Ptr<CombatItem>& fighter);
    void processBuffs(const Ptr<CombatItem>& fighter);
    void enemyAI(const Ptr<CombatUnit>& unit);
    void petAI(const Ptr<CombatUnit>& unit);
    std::vector<Ptr<CombatItem>> generateEnemyTarget(const CombatItem& actor, const UserSkill& skill);
    void escape();
    void playerRevive(CombatItem& fighter);
    void roundPost(bool removeFront);
    // After the turn start has been shown: the fallen fighter's turn ends, a sleeping or paralysed
    // one passes, any other acts.
    void continueTurn();
    void roundEnd();
    // A summoned enemy; null when the role is not an enemy the registry holds.
    Ptr<CombatItem> addEnemy(int roleId, int position);
    void formParty();
    void formEnemies();
    void giveModeBuffs(CombatItem& enemy);
    void passTurn(int cost);
    // Plays the skill an AI chose on its targets (the skill's own targets when it named none); no
    // skill passes the turn.
    void playChosenSkill(const Ptr<CombatUnit>& unit, const Ptr<UserSkill>& chosen,
                         std::vector<Ptr<CombatUnit>> targets);
    void playAction(std::string script, std::string externScript, const Ptr<CombatUnit>& actor,
                    std::vector<Ptr<CombatUnit>> targets);
    bool attack(CombatUnit& actor, CombatUnit& target, const UserSkill& skill, bool& lifeStolen);
    void heal(CombatUnit& actor, CombatUnit& target, const UserSkill& skill);
    void summon(const UserSkill& skill);
    void endBattle(CombatOutcome outcome);
    std::string actionScript(const UserSkill& skill) const;

    Ptr<CombatQueue> queue_;
    std::vector<Ptr<CombatItem>> enemies_;
    std::vector<Ptr<CombatItem>> deadEnemies_;
    std::vector<Ptr<CombatItem>> party_;
    std::vector<Ptr<CombatItem>> deadParty_;
    std::vector<Ptr<CombatItem>> pets_;
    CombatCommand command_;
    CombatStatus status_ = CombatStatus::Created;
    CombatOutcome outcome_ = CombatOutcome::None;
    Ptr<QueueItem> turnEntry_;  // the queue entry of the turn being played
    enum class AfterTurnStart { Fallen, Pass, Act } afterTurnStart_ = AfterTurnStart::Act;
    bool escaped_ = false;
    bool hadEnemies_ = true;
    bool changedGame_ = false;
    int actionCount_ = 0;
    StarterHandle starter_;
    Ptr<CombatPresenter> presenter_;
    Ptr<CombatAI> ai_;
};

}  // namespace lodestar
