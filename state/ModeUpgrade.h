#pragma once

namespace lodestar {

// Turning the current normal-mode game into a hell-mode one for diamonds of the account.
namespace ModeUpgrade {

constexpr int DiamondCost = 50;

enum class Result { Done, TooFewDiamonds, NoGame };

// With a game in normal mode and DiamondCost diamonds on the account: the game's mode becomes
// hell mode, the diamonds are taken, and the account and then the saved game are stored together.
// Otherwise nothing changes (a game already in hell mode stays as it is: NoGame).
Result upgrade();

}  // namespace ModeUpgrade
}  // namespace lodestar
