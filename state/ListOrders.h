#pragma once

#include "models/SkillModel.h"
#include "platform/Ref.h"
#include "state/CombatRole.h"
#include "state/UserItem.h"

namespace lodestar {

// The orders the menus list things in. Each answers whether a is listed before b.

// Lower item kind first, then lower item id: medicines before pet food whatever their ids.
bool UserItem_SystemCompare(const UserItem& a, const UserItem& b);
// Higher piece level first, then lower kind, more stars, enchanted before plain, and of two
// enchanted pieces an odd enchantment id before an even one.
bool Equipment_SystemCompare(const UserEquipment& a, const UserEquipment& b);
// Lower category first, then lower skill id.
bool Skill_SystemCompare(const SkillModel& a, const SkillModel& b);
// Lower role id first: the party runs hero 1, 2, 3.
bool Character_SystemCompare(const CombatRole& a, const CombatRole& b);

// The same orders on held references, for sorting lists of them.
template <class T, bool (*Before)(const T&, const T&)>
struct PtrOrder {
    template <class U>
    bool operator()(const Ptr<U>& a, const Ptr<U>& b) const {
        return Before(*a, *b);
    }
};
using UserItemOrder = PtrOrder<UserItem, UserItem_SystemCompare>;
using EquipmentOrder = PtrOrder<UserEquipment, Equipment_SystemCompare>;
using SkillOrder = PtrOrder<SkillModel, Skill_SystemCompare>;
using CharacterOrder = PtrOrder<CombatRole, Character_SystemCompare>;

}  // namespace lodestar
