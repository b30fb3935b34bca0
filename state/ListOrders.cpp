/*
 * Strict orders for sorting: keys are compared in turn, and two equal entries answer false both
 * ways.
 */
#include "state/ListOrders.h"

namespace lodestar {

bool UserItem_SystemCompare(const UserItem& a, const UserItem& b) {
    if (a.getType() != b.getType()) return a.getType() < b.getType();
    return a.getId() < b.getId();
}

bool Equipment_SystemCompare(const UserEquipment& a, const UserEquipment& b) {
    if (a.getLevel() != b.getLevel()) return a.getLevel() > b.getLevel();
    if (a.getType() != b.getType()) return a.getType() < b.getType();
    if (a.getStar() != b.getStar()) return a.getStar() > b.getStar();
    const UserEnchant* ea = a.getEnchant();
    const UserEnchant* eb = b.getEnchant();
    // With at most one piece enchanted, a comes first only if it is that one; two plain pieces
    // tie.
    if (!ea || !eb) return ea && !eb;
    // Only odd against even decides, so ids 3 and 5 tie.
    return ea->getId() % 2 != 0 && eb->getId() % 2 == 0;
}

bool Skill_SystemCompare(const SkillModel& a, const SkillModel& b) {
    if (a.getCategory() != b.getCategory()) return a.getCategory() < b.getCategory();
    return a.getId() < b.getId();
}

bool Character_SystemCompare(const CombatRole& a, const CombatRole& b) {
    return a.getRoleId() < b.getRoleId();
}

}  // namespace lodestar
