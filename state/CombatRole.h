#pragma once

#include <vector>

#include "core/GameEnums.h"
#include "models/RoleModel.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

class Character;
class Pet;

// A role that can fight: a hero, a pet or an enemy, bound to its combat role record.
class CombatRole : public Ref {
  public:
    // The role's own value of an attribute outside combat.
    virtual int getRoleAttribute(CharacterAttr attr) const = 0;
    // Buffs the role always carries into combat.
    virtual std::vector<int> getOwnBuffList() const = 0;
    // Binds the record named by "id"; a record that is not a combat role binds nothing.
    virtual bool init(const JsonValue& json);
    // The role as a hero or a pet, else null: a battle asks at every turn, where a dynamic_cast
    // cost more than the turn's own choice.
    virtual Character* asCharacter() { return nullptr; }
    virtual Pet* asPet() { return nullptr; }
    const Character* asCharacter() const { return const_cast<CombatRole*>(this)->asCharacter(); }
    const Pet* asPet() const { return const_cast<CombatRole*>(this)->asPet(); }

    CombatRoleModel* getRoleModel() const { return roleModel_.get(); }
    int getRoleId() const { return roleId_; }

  protected:
    void bindRoleModel(int id);

    Ptr<CombatRoleModel> roleModel_;
    int roleId_ = 0;
};

}  // namespace lodestar
