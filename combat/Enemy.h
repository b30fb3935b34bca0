#pragma once

#include <map>
#include <vector>

#include "state/CombatRole.h"

namespace lodestar {

class EnemyModel;
class EnemySkill;

// An opponent made for one battle from an enemy id.
class Enemy : public CombatRole {
  public:
    // An id the registry does not hold (or that is no combat role) leaves the model empty.
    static Ptr<Enemy> create(int id);

    int getRoleAttribute(CharacterAttr attr) const override;
    std::vector<int> getOwnBuffList() const override;
    // The model's skill with that id, or null.
    Ptr<EnemySkill> getSkill(int skillId) const;
    // Null when the id named no enemy record.
    EnemyModel* getEnemyModel() const;

  private:
    std::map<int, Ptr<EnemySkill>> skills_;
    // The role model seen as an enemy record, worked out once per model: a fighter is made from
    // every attribute of it.
    mutable const CombatRoleModel* castFrom_ = nullptr;
    mutable EnemyModel* enemyModel_ = nullptr;
};

}  // namespace lodestar
