/*
 * Routes each choice of a skill: an enemy whose role id has boss logic goes to the battle's own
 * BossAI object, other enemies fall back to CombatAI, and pets go to PetAI, which keeps no state.
 */
#include "combat/GameAI.h"

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat/CombatUnit.h"
#include "combat/PetAI.h"
#include "state/UserSkill.h"

namespace lodestar {

Ptr<GameAI> GameAI::create() {
    return make<GameAI>();
}

Ptr<UserSkill> GameAI::enemySkill(Combat& combat, CombatUnit& actor, std::vector<Ptr<CombatUnit>>& targets) {
    if (!BossAI::hasLogic(actor.getFighter().getRoleId()))
        return CombatAI::enemySkill(combat, actor, targets);
    // The enemy side comes before the party here, the reverse of PetAI::choose.
    return bosses_->choose(actor, combat.getEnemies(), combat.getParty(), targets);
}

Ptr<UserSkill> GameAI::petSkill(Combat& combat, CombatUnit& actor, std::vector<Ptr<CombatUnit>>& targets) {
    return PetAI::choose(actor, combat.getParty(), combat.getEnemies(), targets);
}

}  // namespace lodestar
