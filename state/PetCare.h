#pragma once

#include "models/ItemModel.h"
#include "state/Archive.h"
#include "state/Pet.h"

namespace lodestar {

// The pet foods, in the order the food chooser shows them.
constexpr int FirstPetFoodId = 50101;
constexpr int PetFoodCount = 5;

// The experience one food gives: the Constant factor of its record's first effect, truncated
// (0 for a record without one).
int foodExperience(const ItemModel& food);
// A food owned (amount above 0) and the pet below its level cap.
bool canFeed(const Pet& pet, const UserItem* food);
// Takes one food first; the pet gains its experience only once it was taken. False, changing
// nothing, when refused.
bool feedPet(Archive& archive, Pet& pet, UserItem& food);
// Whether the pet may join the fight: it is out of it and fewer than PetMaxInWar pets fight.
bool canJoinWar(const Archive& archive, const Pet& pet);

}  // namespace lodestar
