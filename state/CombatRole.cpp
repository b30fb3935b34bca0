/*
 * Ties a role to its Config record, keeping the id even when the cast yields null.
 */
#include "state/CombatRole.h"

#include "core/Config.h"

namespace lodestar {

bool CombatRole::init(const JsonValue& json) {
    bindRoleModel(json.getInt("id"));
    return true;
}

void CombatRole::bindRoleModel(int id) {
    roleId_ = id;
    roleModel_ = dynamicPtrCast<CombatRoleModel>(Config::getInstance()->getRole(id));
}

}  // namespace lodestar
