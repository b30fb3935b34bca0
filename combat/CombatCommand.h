#pragma once

#include "platform/Ref.h"
#include "state/UserItem.h"
#include "state/UserSkill.h"

namespace lodestar {

// Operation codes of a command.
enum class CombatOperation { None = 0, Attack = 1, Item = 2, Magic = 3, Skill = 4, Escape = 5 };

// The command being played: the operation and, for item, magic and skill, what was chosen.
struct CombatCommand {
    CombatOperation operation = CombatOperation::None;
    Ptr<UserSkill> skill;
    Ptr<UserCanUseItem> item;
};

}  // namespace lodestar
