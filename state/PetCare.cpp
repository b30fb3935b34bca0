/*
 * Decides whether a pet may eat or join the fight, and feeds it; Pet::addAttribute turns the
 * experience into levels.
 */
#include "state/PetCare.h"

namespace lodestar {

int foodExperience(const ItemModel& food) {
    auto* usable = dynamic_cast<const CanUseItemModel*>(&food);
    if (!usable || usable->getEffects().empty()) return 0;
    const auto& factors = usable->getEffects().front()->getFactors();
    auto constant = factors.find(CharacterAttr::Constant);
    return constant == factors.end() ? 0 : int(constant->second);
}

bool canFeed(const Pet& pet, const UserItem* food) {
    // Refused at the level cap, where addAttribute would discard the experience and the food be
    // wasted.
    return food && food->getType() == ItemType::PetFood && food->getAmount() > 0 &&
           pet.getAttribute(CharacterAttr::Level) < pet.calculateMaxLevel();
}

bool feedPet(Archive& archive, Pet& pet, UserItem& food) {
    if (!canFeed(pet, &food)) return false;
    // Read before loseItem, which may release the food and its record.
    int experience = foodExperience(*food.getRecord());
    if (!archive.loseItem(&food, 1)) return false;
    pet.addAttribute(CharacterAttr::Exp, experience);
    return true;
}

bool canJoinWar(const Archive& archive, const Pet& pet) {
    return !pet.isInWar() && archive.getPetsInWarCount() < archive.getAttribute(ArchiveAttr::PetMaxInWar);
}

}  // namespace lodestar
