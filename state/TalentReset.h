#pragma once

#include "state/Character.h"

namespace lodestar {

// Resetting a hero's talents for diamonds of the account.
namespace TalentReset {

constexpr int DiamondCost = 50;

enum class Result { Done, TooFewDiamonds };

// With DiamondCost diamonds on the account: the diamonds are taken, every talent of the hero goes
// back to level 0 (Character::resetTalent), and the account and then the current saved game are
// stored at once. Otherwise nothing changes.
Result resetForDiamonds(Character& hero);

}  // namespace TalentReset
}  // namespace lodestar
