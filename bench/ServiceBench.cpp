#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sched.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "core/CryptoUtils.h"
#include "core/HttpUtils.h"
#include "service/GameService.h"

using namespace lodestar;

// Requests per second of the title screen's device report, with the service and its client on one
// core (every thread is pinned to the first core this process may use). Each request is a fresh
// device, so every one writes a row through to disk.
static void BM_RegisterOnOneCore(benchmark::State& state) {
    cpu_set_t allowed;
    sched_getaffinity(0, sizeof allowed, &allowed);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
        break;
    }
    CryptoUtils::installDefaultKey();
    std::string dir = (std::filesystem::temp_directory_path() / "lodestar-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    GameService::Options options;
    options.port = 0;
    options.database = dir + "/service.db";
    std::string error;
    Ptr<GameService> service = GameService::create(options, &error);
    if (!service || !service->bind(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::thread server([&] { service->run(); });
    while (!service->isRunning())
        std::this_thread::yield();

    httplib::Client client("127.0.0.1", service->port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);  // as the game's client does
    int64_t n = 0;
    for (auto _ : state) {
        std::string body =
            CryptoUtils::encodeWithBase64(HttpUtils::registerBody("device-" + std::to_string(n++)));
        auto res = client.Post(HttpUtils::path(HttpUtils::Endpoint::Register), body, "application/json");
        if (!res || res->status != 200) {
            state.SkipWithError("a request failed");
            break;
        }
    }
    state.counters["requests/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    client.stop();
    service->stop();
    server.join();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RegisterOnOneCore)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
