/*
 * Decides who may wear a piece, which slot it goes to and whom a medicine reaches, and applies
 * medicines. The wearing functions only answer and leave the change to the caller; useMedicine
 * alone alters the archive and the heroes.
 */
#include "state/PackageUse.h"

namespace lodestar {

bool suitsHero(ItemType type, int heroId) {
    switch (type) {
        case ItemType::Broadsword:
        case ItemType::Armor_Man:
            return heroId == 1;
        case ItemType::Flute:
            return heroId == 2;
        case ItemType::Sword:
            return heroId == 3;
        case ItemType::Armor_Woman:
            return heroId == 2 || heroId == 3;
        case ItemType::Shoes:
        case ItemType::Accessories:
            return true;
        // A kind not listed suits no hero, so canWear refuses it.
        default:
            return false;
    }
}

bool canWear(const Character& hero, const UserEquipment& piece) {
    return suitsHero(piece.getType(), hero.getId()) &&
           hero.getAttribute(CharacterAttr::Level) >= piece.getLevel();
}

int wearSlotFor(const Character& hero, const UserEquipment& piece) {
    const EquipmentModel* record = piece.getEquipmentRecord();
    if (record->isWeapon()) return WeaponSlot;
    if (record->isClothes()) return ClothesSlot;
    if (record->isShoes()) return ShoesSlot;
    // What is not a weapon, clothes or shoes is treated as an accessory, filling the first slot
    // before the second.
    if (!hero.getEquipment(FirstAccessorySlot)) return FirstAccessorySlot;
    if (!hero.getEquipment(SecondAccessorySlot)) return SecondAccessorySlot;
    return ChooseAccessorySlot;
}

bool canUseFromPackage(const UserItem& item) {
    return item.getRecord()->isMedicine() && item.getAmount() > 0;
}

std::vector<Character*> medicineTargets(const Archive& archive, const UserItem& item, Character& hero) {
    auto* record = dynamic_cast<const CanUseItemModel*>(item.getRecord());
    // A record that is not a usable item also falls back to the hero alone.
    if (!record || !record->isTargetAll()) return {&hero};
    std::vector<Character*> targets;
    for (const auto& member : archive.getParty())
        targets.push_back(member.get());
    return targets;
}

bool useMedicine(Archive& archive, UserItem& item, Character& hero) {
    auto* record = dynamic_cast<CanUseItemModel*>(item.getRecord());
    if (!record || !canUseFromPackage(item)) return false;
    // Losing the last one may release the item and its record with it, while the effects are still
    // read below.
    Ptr<CanUseItemModel> keepRecord(record);
    std::vector<Character*> targets = medicineTargets(archive, item, hero);
    if (!archive.loseItem(&item, 1)) return false;
    for (Character* target : targets)
        for (const auto& effect : record->getEffects()) {
            // Worked out again for every target and effect, so what the hero has already received
            // can enter into later values.
            int value = effect->calculateIntValue(hero);
            if (effect->getTargetAttribute() == CharacterAttr::Exp)
                target->gainExp(value);
            else
                target->addAttribute(effect->getTargetAttribute(), value);
        }
    return true;
}

}  // namespace lodestar
