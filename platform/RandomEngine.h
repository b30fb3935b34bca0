#pragma once

#include <cstdint>
#include <random>

namespace lodestar {

// The process's one random engine (32-bit Mersenne Twister): every roll of the game draws from
// it. Seeded on first use from platformEntropy32(), so a test that made the entropy deterministic
// (setDeterministicEntropy) and then reseeds gets the same rolls every run. Main thread only.
std::mt19937& randomEngine();

// Seeds the engine again from platformEntropy32(); answers the seed used.
uint32_t reseedRandomEngine();

}  // namespace lodestar
