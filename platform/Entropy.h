#pragma once

#include <cstdint>

namespace lodestar {

// 32 random bits from the platform's entropy source; the game seeds its generators from it.
uint32_t platformEntropy32();

// Tests and tools make the source deterministic: after this call the same seed yields the same
// sequence of values. The game itself never calls it.
void setDeterministicEntropy(uint64_t seed);
void clearDeterministicEntropy();
bool isEntropyDeterministic();

}  // namespace lodestar
