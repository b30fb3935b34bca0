// Store throughput: set + flush of a 4 KiB value (a saved game), and get.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/KeyValueStore.h"

using namespace lodestar;

namespace {

// Times a store of 4 KiB values under six rotating keys, writing with a flush per round or reading
// back. Each benchmark opens its store in a directory emptied first, so no earlier data counts.
std::string benchStorePath() {
    auto dir = std::filesystem::temp_directory_path() / "lodestar-bench-store";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return (dir / "store.db").string();
}

void BM_SetAndFlush4KiB(benchmark::State& state) {
    auto store = KeyValueStore::open(benchStorePath());
    std::string value(4096, 's');
    int i = 0;
    for (auto _ : state) {
        // One more byte changes each round, so a key receives a value different from the one it
        // got six rounds before.
        value[i % value.size()] = static_cast<char>('a' + i % 26);
        store->setString(std::to_string(i % 6), value);
        store->flush();
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetAndFlush4KiB)->Unit(benchmark::kMicrosecond);

void BM_Get4KiB(benchmark::State& state) {
    auto store = KeyValueStore::open(benchStorePath());
    // Fills all six keys the loop asks for, so every read finds a value.
    for (int k = 0; k < 6; ++k) store->setString(std::to_string(k), std::string(4096, 'g'));
    store->flush();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->get(std::to_string(i++ % 6)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Get4KiB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
