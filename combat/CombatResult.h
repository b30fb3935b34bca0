#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "state/UserItem.h"

namespace lodestar {

class BattleStarter;
class Character;
class Combat;
class EnemyModel;

// The rewards of a won battle, already written into the saved game when the result is made:
// experience shared by the party with a bonus or malus by level difference, money, energy,
// kill counts for the missions, the drops of every enemy kind and the rare drops of its level
// bracket, the HP, MP and AP the party leaves the battle with, and the tower floor.
class CombatResult : public Ref {
  public:
    // Id of the first rare drop of each bracket of 15 enemy levels.
    static constexpr int RareDropA = 50001;
    static constexpr int RareDropB = 50101;

    // After a fought battle: the killed enemies are the battle's dead ones. Null without a game.
    static Ptr<CombatResult> create(Combat& combat);
    // A battle won without fighting (auto combat, tower sweep): every enemy of the starter's list
    // counts once, the whole party shares the experience, nothing else of the party changes and
    // nothing is saved. Null without a game.
    static Ptr<CombatResult> create(BattleStarter& starter);

    bool init(Combat& combat);
    bool init(BattleStarter& starter);

    int getMoney() const { return money_; }
    int getEnergy() const { return energy_; }
    // Character id -> share before the account bonus.
    const std::map<int, int>& getExperience() const { return experience_; }
    // The items won: one stack per item kind, one entry per piece of equipment.
    const std::vector<Ptr<UserItem>>& getItems() const { return items_; }

    // The share of one character of `exp` won from enemies of `enemyLevel`, split among
    // `sharers`: a fifth to double by how far the levels lie apart.
    static int experienceShare(int exp, int sharers, int characterLevel, int enemyLevel);
    // The chance in percent (truncated) that exactly `i` of `n` kills drop an item of chance `p`.
    static int dropChance(int n, int i, double p);
    // One line per reward, for tools.
    std::string describe() const;

  private:
    // Killed enemy records, in the order they fell.
    void countKills(const std::vector<const EnemyModel*>& killed);
    void shareExperience(const std::vector<Character*>& sharers, std::map<Character*, int>& gained);
    void drawDrops();

    std::map<int, int> levelExp_;  // enemy level -> experience
    std::map<int, int> kills_;     // enemy id -> kills
    std::map<int, const EnemyModel*> records_;
    int money_ = 0;
    int energy_ = 0;
    std::map<int, int> experience_;
    std::vector<Ptr<UserItem>> items_;
};

}  // namespace lodestar
