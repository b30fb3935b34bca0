/*
 * Builds an opponent from an enemy id and answers for its attributes, buffs and skills from the
 * bound record. Without an enemy record, attributes read 0 and the buff list and skills are empty.
 */
#include "combat/Enemy.h"

#include "models/RoleModel.h"
#include "state/UserSkill.h"

namespace lodestar {

Ptr<Enemy> Enemy::create(int id) {
    Ptr<Enemy> enemy = make<Enemy>();
    enemy->bindRoleModel(id);
    if (const EnemyModel* model = enemy->getEnemyModel()) {
        for (const EnemyModel::WeightedSkill& entry : model->getSkills()) {
            // Skills are keyed by id, so if a record lists one twice the later weight wins.
            if (entry.skill)
                enemy->skills_[entry.skill->getId()] = EnemySkill::create(entry.skill, entry.weight);
        }
    }
    return enemy;
}

EnemyModel* Enemy::getEnemyModel() const {
    CombatRoleModel* model = getRoleModel();
    // The cast is repeated only when the bound model changes; a failed cast is remembered as null
    // too.
    if (model != castFrom_) {
        castFrom_ = model;
        enemyModel_ = dynamic_cast<EnemyModel*>(model);
    }
    return enemyModel_;
}

int Enemy::getRoleAttribute(CharacterAttr attr) const {
    const EnemyModel* model = getEnemyModel();
    return model ? model->getAttribute(attr) : 0;
}

std::vector<int> Enemy::getOwnBuffList() const {
    const EnemyModel* model = getEnemyModel();
    return model ? model->getOwnBuffs() : std::vector<int>();
}

Ptr<EnemySkill> Enemy::getSkill(int skillId) const {
    auto it = skills_.find(skillId);
    return it == skills_.end() ? nullptr : it->second;
}

}  // namespace lodestar
