/*
 * Supplies the default choices for computer-controlled fighters: an enemy's skill is drawn from
 * its record and then looked up on the enemy itself, while a pet gets none. Neither method touches
 * the target list.
 */
#include "combat/CombatAI.h"

#include "combat/CombatItem.h"
#include "combat/CombatUnit.h"
#include "combat/Enemy.h"
#include "models/RoleModel.h"
#include "state/UserSkill.h"

namespace lodestar {

Ptr<UserSkill> CombatAI::enemySkill(Combat& combat, CombatUnit& actor,
                                    std::vector<Ptr<CombatUnit>>& targets) {
    const auto* enemy = dynamic_cast<const Enemy*>(actor.getFighter().getRole().get());
    const EnemyModel* model = enemy ? enemy->getEnemyModel() : nullptr;
    // An actor whose role is not an Enemy also ends here.
    if (!model) return nullptr;
    Ptr<SkillModel> drawn = model->generateAISkill();
    return drawn ? enemy->getSkill(drawn->getId()) : nullptr;
}

Ptr<UserSkill> CombatAI::petSkill(Combat& combat, CombatUnit& actor, std::vector<Ptr<CombatUnit>>& targets) {
    return nullptr;
}

}  // namespace lodestar
