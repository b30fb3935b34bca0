/*
 * Picks the skill a pet uses on its turn, with the rule set chosen by the pet's role id. For ids
 * 11 to 14 a buff that someone in the party lacks comes first; otherwise one usable skill is drawn
 * at random, and a heal joins that draw only when the party is hurt. Id 15 has the draw alone.
 * Only pet1AI writes to the targets, and only for its single heal.
 */
#include "combat/PetAI.h"

#include <algorithm>

#include "combat/CombatItem.h"
#include "combat/CombatUnit.h"
#include "core/GameEnums.h"
#include "core/GameRand.h"
#include "state/Pet.h"
#include "state/UserSkill.h"

namespace lodestar {

namespace {

// The pet's skill when it has learnt it and the player left it switched on.
Ptr<UserSkill> switchedOn(const CombatUnit& pet, int skillId) {
    // A missing pet role, an unlearnt skill and a switched-off one all end as null, so callers
    // have one pointer to test.
    const auto* role = pet.getFighter().getPet();
    PetSkill* skill = role ? role->getSkill(skillId) : nullptr;
    return skill && skill->isInUse() ? Ptr<UserSkill>(skill) : nullptr;
}

// An empty party lacks nothing, so the buff is not cast for it.
bool anyLacks(const PetAI::Fighters& party, BuffFlag key) {
    return std::any_of(party.begin(), party.end(),
                       [&](const Ptr<CombatItem>& m) { return !m->containsBuff(static_cast<int>(key)); });
}

// The comparison is strict: 49 of 100 HP counts as below half, 50 does not.
bool belowHalf(const CombatItem& member) {
    return static_cast<float>(member.getAttribute(CharacterAttr::HP)) <
           static_cast<float>(member.getAttribute(CharacterAttr::MaxHP)) * 0.5f;
}

// The party's life as a share of its full life.
float lifeShare(const PetAI::Fighters& party) {
    // Life is pooled, not averaged per member: 100 of 1000 and 100 of 100 give 200 / 1100, about
    // 0.18, where the mean of the two shares would be 0.55. An empty party counts as full and so
    // never calls for a heal.
    long long hp = 0, maxHP = 0;
    for (const Ptr<CombatItem>& m : party) {
        hp += m->getAttribute(CharacterAttr::HP);
        maxHP += m->getAttribute(CharacterAttr::MaxHP);
    }
    return maxHP > 0 ? static_cast<float>(static_cast<double>(hp) / static_cast<double>(maxHP)) : 1.0f;
}

// A uniformly random candidate; null for none.
Ptr<UserSkill> randomOf(const std::vector<Ptr<UserSkill>>& candidates) {
    // Without this return the upper bound of the draw would be -1.
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<size_t>(gameRand(0, static_cast<int>(candidates.size()) - 1))];
}

// The support pets: spread a buff key over the party while someone lacks it, else a heal of
// the whole party when it is below 70 % of its life, or one of two other skills.
Ptr<UserSkill> supportAI(const CombatUnit& pet, const PetAI::Fighters& party, BuffFlag key, int spreadId,
                         int healId, int firstId, int secondId) {
    Ptr<UserSkill> spread = switchedOn(pet, spreadId);
    // The spread skill is never a candidate below, so it is not cast while the whole party holds
    // the key.
    if (spread && anyLacks(party, key)) return spread;
    std::vector<Ptr<UserSkill>> candidates;
    Ptr<UserSkill> heal = switchedOn(pet, healId);
    // The heal gets no priority: with both other skills switched on it is one of three equal
    // chances.
    if (heal && lifeShare(party) < 0.7f) candidates.push_back(heal);
    for (int id : {firstId, secondId})
        if (Ptr<UserSkill> skill = switchedOn(pet, id)) candidates.push_back(skill);
    return randomOf(candidates);
}

}  // namespace

Ptr<UserSkill> PetAI::choose(CombatUnit& pet, const Fighters& party, const Fighters& enemies,
                             Targets& targets) {
    switch (pet.getFighter().getRoleId()) {
        case 11:
            return pet1AI(pet, party, enemies, targets);
        case 12:
            return pet2AI(pet, party, enemies, targets);
        case 13:
            return pet3AI(pet, party, enemies, targets);
        case 14:
            return pet4AI(pet, party, enemies, targets);
        case 15:
            return pet5AI(pet, party, enemies, targets);
        default:
            return nullptr;
    }
}

Ptr<UserSkill> PetAI::pet1AI(CombatUnit& pet, const Fighters& party, const Fighters&, Targets& targets) {
    Ptr<UserSkill> haste = switchedOn(pet, 4104);
    if (haste && anyLacks(party, BuffFlag::Speed)) return haste;
    std::vector<Ptr<UserSkill>> candidates;
    // This finds the first member below half in party order, not the one worst off.
    auto wounded =
        std::find_if(party.begin(), party.end(), [](const Ptr<CombatItem>& m) { return belowHalf(*m); });
    Ptr<UserSkill> heal = switchedOn(pet, 4102);
    if (heal && wounded != party.end()) candidates.push_back(heal);
    for (int id : {4101, 4103})
        if (Ptr<UserSkill> skill = switchedOn(pet, id)) candidates.push_back(skill);
    Ptr<UserSkill> chosen = randomOf(candidates);
    // A null draw must be ruled out first, as it would equal a null heal. The heal is a candidate
    // only when someone was found, so the iterator is not end() here.
    if (chosen && chosen == heal) targets.push_back(CombatUnit::create(*wounded));
    return chosen;
}

Ptr<UserSkill> PetAI::pet2AI(CombatUnit& pet, const Fighters& party, const Fighters&, Targets&) {
    // The ids go spread, heal, then the two unconditional skills; the heal ends in 3 here but in 4
    // for the next two pets.
    return supportAI(pet, party, BuffFlag::AllDefense, 4202, 4203, 4201, 4204);
}

Ptr<UserSkill> PetAI::pet3AI(CombatUnit& pet, const Fighters& party, const Fighters&, Targets&) {
    return supportAI(pet, party, BuffFlag::MagicAttack, 4302, 4304, 4301, 4303);
}

Ptr<UserSkill> PetAI::pet4AI(CombatUnit& pet, const Fighters& party, const Fighters&, Targets&) {
    return supportAI(pet, party, BuffFlag::PhysicalAttack, 4402, 4404, 4401, 4403);
}

Ptr<UserSkill> PetAI::pet5AI(CombatUnit& pet, const Fighters&, const Fighters&, Targets&) {
    std::vector<Ptr<UserSkill>> candidates;
    for (int id : {4501, 4502})
        if (Ptr<UserSkill> skill = switchedOn(pet, id)) candidates.push_back(skill);
    return randomOf(candidates);
}

}  // namespace lodestar
