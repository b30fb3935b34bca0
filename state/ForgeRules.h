#pragma once

#include "state/Archive.h"
#include "state/UserItem.h"

namespace lodestar {

// The forge's materials: strengthening stones of grades 1 to 5, then the blessing scroll.
constexpr int FirstStoneId = 50001;
constexpr int LastStoneId = 50005;
constexpr int BlessingScrollId = 50006;
constexpr int MaxForgeStar = 10;

// What breaking a piece gives.
struct DecomposeYield {
    int stoneId = FirstStoneId;
    int amount = 1;
};

// A piece of level v gives the stone of grade 1 + v / 20, never above the top grade; two of them
// when its enchantment is of grade 3 or 4.
DecomposeYield calculateDecompose(const UserEquipment& piece);
// A worn piece, or one not in the package, cannot be broken.
bool canDecompose(const Archive& archive, const UserEquipment& piece);
// Takes the piece out of the package, then adds its stones. False, changing nothing, when refused.
bool decompose(Archive& archive, UserEquipment& piece);

// Coins a fusion of `stoneId` costs.
int calculateSynthesisCost(int stoneId);
// The stones one fusion takes (the saved game's ForgeSynthesisCost).
int synthesisStonesNeeded(const Archive& archive);
// Below the top grade, with enough stones and coins.
bool canSynthesize(const Archive& archive, int stoneId);
// Takes the coins and the stones; only when both were taken, adds one stone of the next grade.
bool synthesize(Archive& archive, int stoneId);

// A stone owned, at most 9 stars, a scroll owned when one is asked for, and the coins to pay.
bool canStrengthen(const Archive& archive, const UserEquipment& piece, const UserItem* stone,
                   const UserItem* scroll);
// Takes the coins first; forges (spending the stone and the scroll) only once they were taken.
// NoMaterial, changing nothing, when refused.
ForgeResult strengthen(Archive& archive, UserEquipment& piece, UserItem* stone, UserItem* scroll);

}  // namespace lodestar
