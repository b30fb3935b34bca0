#include "platform/Entropy.h"

#include <mutex>
#include <random>

namespace lodestar {

namespace {

struct EntropySource {
    std::mutex mutex;
    bool deterministic = false;
    uint64_t state = 0;
    std::random_device device;
};

EntropySource& source() {
    static EntropySource s;
    return s;
}

// splitmix64: a well-mixed deterministic stream from any seed.
uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

uint32_t platformEntropy32() {
    EntropySource& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.deterministic) return static_cast<uint32_t>(splitmix(s.state) >> 32);
    return static_cast<uint32_t>(s.device());
}

void setDeterministicEntropy(uint64_t seed) {
    EntropySource& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.deterministic = true;
    s.state = seed;
}

void clearDeterministicEntropy() {
    EntropySource& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.deterministic = false;
}

bool isEntropyDeterministic() {
    EntropySource& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.deterministic;
}

}  // namespace lodestar
