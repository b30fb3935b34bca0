#include <benchmark/benchmark.h>

#include <string>

#include "core/CryptoUtils.h"

using namespace lodestar;

// A saved game is a few kilobytes of JSON; every save and load passes it through the codec once.
static void BM_EncodeDecodeSavedGame(benchmark::State& state) {
    CryptoUtils::installDefaultKey();
    std::string save = "{\"slot\":1,\"characters\":[";
    for (int i = 0; save.size() < 4096 - 40; ++i)
        save += "{\"id\":" + std::to_string(i) + ",\"name\":\"侠客\"},";
    save.resize(4095);
    save += "}";
    for (auto _ : state) {
        std::string encoded = CryptoUtils::encodeWithBase64(save);
        std::string decoded = CryptoUtils::decodeWithBase64(encoded);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(save.size()));
}
BENCHMARK(BM_EncodeDecodeSavedGame);

BENCHMARK_MAIN();
