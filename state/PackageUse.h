#pragma once

#include <vector>

#include "state/Archive.h"
#include "state/Character.h"

namespace lodestar {

// Slots of a hero's equipment.
enum EquipmentSlot : int { WeaponSlot = 0, ClothesSlot, ShoesSlot, FirstAccessorySlot, SecondAccessorySlot };
// The slot answer when both accessory slots are taken and the player picks one.
constexpr int ChooseAccessorySlot = -1;

// Broadswords suit hero 1, flutes hero 2, swords hero 3; men's armour hero 1, women's dresses
// heroes 2 and 3; shoes and accessories everyone.
bool suitsHero(ItemType type, int heroId);
// The kind suits the hero and the hero's level reaches the piece's.
bool canWear(const Character& hero, const UserEquipment& piece);
// Where putting the piece on sends it: its kind's slot, for an accessory the first empty one, or
// ChooseAccessorySlot when both are taken.
int wearSlotFor(const Character& hero, const UserEquipment& piece);

// Medicines can be used from the package.
bool canUseFromPackage(const UserItem& item);
// Who a medicine used on `hero`'s screen reaches: the whole party when it targets all, else the hero.
std::vector<Character*> medicineTargets(const Archive& archive, const UserItem& item, Character& hero);
// Takes one of the item first; once taken, every effect of it, valued with `hero` as the source, is
// given to each target (experience through experience gain). False, changing nothing, when refused.
bool useMedicine(Archive& archive, UserItem& item, Character& hero);

}  // namespace lodestar
