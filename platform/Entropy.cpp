#include "platform/Entropy.h"

#include <atomic>
#include <mutex>
#include <random>

namespace lodestar {

namespace {

constexpr uint64_t Golden = 0x9E3779B97F4A7C15ull;

// The deterministic stream is read without a lock: a headless battle draws hundreds of numbers,
// and the mutex was a tenth of a draw. splitmix64's state only ever advances by a constant, so an
// atomic add gives every caller its own step of the same sequence. The device keeps its lock.
struct EntropySource {
    std::atomic<bool> deterministic{false};
    std::atomic<uint64_t> state{0};
    std::mutex deviceMutex;
    std::random_device device;
};

EntropySource& source() {
    static EntropySource s;
    return s;
}

// splitmix64's output for the state after a step: a well-mixed deterministic stream from any seed.
uint64_t splitmixOutput(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

uint32_t platformEntropy32() {
    EntropySource& s = source();
    if (s.deterministic.load(std::memory_order_acquire)) {
        const uint64_t stepped = s.state.fetch_add(Golden, std::memory_order_relaxed) + Golden;
        return static_cast<uint32_t>(splitmixOutput(stepped) >> 32);
    }
    std::lock_guard<std::mutex> lock(s.deviceMutex);
    return static_cast<uint32_t>(s.device());
}

void setDeterministicEntropy(uint64_t seed) {
    EntropySource& s = source();
    s.state.store(seed, std::memory_order_relaxed);
    s.deterministic.store(true, std::memory_order_release);
}

void clearDeterministicEntropy() {
    source().deterministic.store(false, std::memory_order_release);
}

bool isEntropyDeterministic() {
    return source().deterministic.load(std::memory_order_acquire);
}

}  // namespace lodestar
