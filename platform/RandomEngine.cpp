/*
 * Keeps the generator in a function-local static; reseeding replaces its state in place, so held
 * references stay valid.
 */
#include "platform/RandomEngine.h"

#include "platform/Entropy.h"

namespace lodestar {

std::mt19937& randomEngine() {
    static std::mt19937 engine(platformEntropy32());
    return engine;
}

uint32_t reseedRandomEngine() {
    uint32_t seed = platformEntropy32();
    randomEngine().seed(seed);
    return seed;
}

}  // namespace lodestar
