#pragma once

#include <vector>

#include "platform/Ref.h"

namespace lodestar {

class CombatItem;
class CombatUnit;
class UserSkill;

// The small rule sets of the pets in war (pet model ids 11-15). Only the skills the player left
// switched on count; a skill the pet has not learnt counts as switched off. Each returns null
// when the pet has nothing to do (it then passes its turn).
class PetAI {
  public:
    using Fighters = std::vector<Ptr<CombatItem>>;
    using Targets = std::vector<Ptr<CombatUnit>>;

    // The logic of the pet's model id, or null for a pet without one.
    static Ptr<UserSkill> choose(CombatUnit& pet, const Fighters& party, const Fighters& enemies,
                                 Targets& targets);

    static Ptr<UserSkill> pet1AI(CombatUnit& pet, const Fighters& party, const Fighters& enemies,
                                 Targets& targets);
    static Ptr<UserSkill> pet2AI(CombatUnit& pet, const Fighters& party, const Fighters& enemies,
                                 Targets& targets);
    static Ptr<UserSkill> pet3AI(CombatUnit& pet, const Fighters& party, const Fighters& enemies,
                                 Targets& targets);
    static Ptr<UserSkill> pet4AI(CombatUnit& pet, const Fighters& party, const Fighters& enemies,
                                 Targets& targets);
    static Ptr<UserSkill> pet5AI(CombatUnit& pet, const Fighters& party, const Fighters& enemies,
                                 Targets& targets);
};

}  // namespace lodestar
