/*
 * Draws each number from a generator seeded afresh with platform entropy.
 */
#include "core/GameRand.h"

#include <random>
#include <utility>

#include "platform/Entropy.h"

namespace lodestar {

int gameRand(int low, int high) {
    if (low > high) std::swap(low, high);
    uint32_t seed = platformEntropy32() % 2147483647u;
    // A purely multiplicative generator started at zero would stay there.
    if (seed == 0) seed = 1;
    std::minstd_rand0 generator(seed);  // multiplier 16807, modulus 2^31 - 1
    std::uniform_int_distribution<int> distribution(low, high);
    return distribution(generator);
}

}  // namespace lodestar
