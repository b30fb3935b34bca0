#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/CryptoUtils.h"

using namespace lodestar;

// A saved game is a few kilobytes of JSON; every save and load passes it through the codec once.
static std::string savedGame() {
    std::string save = "{\"slot\":1,\"characters\":[";
    for (int i = 0; save.size() < 4096 - 40; ++i)
        save += "{\"id\":" + std::to_string(i) + ",\"name\":\"侠客\"},";
    save.resize(4095);
    return save + "}";
}

static void BM_EncodeDecodeSavedGame(benchmark::State& state) {
    CryptoUtils::installDefaultKey();
    const std::string save = savedGame();
    for (auto _ : state) {
        std::string encoded = CryptoUtils::encodeWithBase64(save);
        std::string decoded = CryptoUtils::decodeWithBase64(encoded);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(save.size()));
}
BENCHMARK(BM_EncodeDecodeSavedGame);

// The two halves on their own: Base64 both ways, and the cipher alone (decrypting whole blocks).
static void BM_Base64SavedGame(benchmark::State& state) {
    const std::string save = savedGame();
    std::string bytes;
    for (auto _ : state) {
        CryptoUtils::base64Decode(CryptoUtils::base64Encode(save), bytes);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(save.size()));
}
BENCHMARK(BM_Base64SavedGame);

static void BM_DecryptSavedGame(benchmark::State& state) {
    CryptoUtils::installDefaultKey();
    const std::string save = savedGame();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        CryptoUtils::decode(reinterpret_cast<const uint8_t*>(save.data()), int(save.size()), out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(save.size()));
}
BENCHMARK(BM_DecryptSavedGame);

BENCHMARK_MAIN();
