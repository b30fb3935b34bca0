#pragma once

#include <vector>

#include "platform/Ref.h"

namespace lodestar {

class Combat;
class CombatUnit;
class UserSkill;

// The choices of computer-controlled fighters. The battle asks it on every enemy and pet turn;
// boss and pet logic override it. Targets it leaves empty are chosen by the battle.
class CombatAI : public Ref {
  public:
    static Ptr<CombatAI> create() { return make<CombatAI>(); }

    // The skill of an enemy's turn, or null when it finds none (the enemy then passes).
    // Base: the weighted draw over the enemy record's skills.
    virtual Ptr<UserSkill> enemySkill(Combat& combat, CombatUnit& actor,
                                      std::vector<Ptr<CombatUnit>>& targets);
    // The skill of a pet's turn, or null to pass. Base: pets without logic of their own pass.
    virtual Ptr<UserSkill> petSkill(Combat& combat, CombatUnit& actor, std::vector<Ptr<CombatUnit>>& targets);
};

}  // namespace lodestar
