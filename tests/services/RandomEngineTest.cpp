#include <gtest/gtest.h>

#include <vector>

#include "platform/Entropy.h"
#include "platform/RandomEngine.h"

using namespace lodestar;

namespace {

std::vector<uint32_t> draw(int n) {
    std::vector<uint32_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(randomEngine()());
    return v;
}

}  // namespace

TEST(RandomEngine, OneSharedEngineDeterministicUnderDeterministicEntropy) {
    EXPECT_EQ(&randomEngine(), &randomEngine());

    setDeterministicEntropy(42);
    uint32_t seed = reseedRandomEngine();
    std::vector<uint32_t> first = draw(8);
    setDeterministicEntropy(42);
    EXPECT_EQ(reseedRandomEngine(), seed);
    EXPECT_EQ(draw(8), first);
    // The engine is a plain mt19937 of that seed, so rolls match any other mt19937 of it.
    std::mt19937 reference(seed);
    EXPECT_EQ(first[0], reference());

    setDeterministicEntropy(43);
    reseedRandomEngine();
    EXPECT_NE(draw(8), first);
    clearDeterministicEntropy();
}
