// Whole launches of the game, headless, to its first frame and out: the first launch on a fresh
// writable directory (goal 300 ms) and a later one (goal 100 ms). The game is the lodestar
// program built beside the benchmarks; each launch is a process of its own, timed from fork to
// exit, so the figures include what a player waits for: start-up, the first frame and the exit.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileUtils.h"

extern char** environ;

using namespace lodestar;

namespace {

namespace fs = std::filesystem;

std::string gamePath() {
    return (fs::path(FileUtils::executableDir()).parent_path() / "lodestar").string();
}

// Runs one headless launch with `home` as its writable directory; answers the seconds it took and
// the child's peak resident memory in bytes (0 when it failed).
double launch(const std::string& home, long& peakBytes) {
    std::vector<std::string> args = {gamePath(), "--headless", "--frames", "1", "--home", home};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakBytes = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss * 1024L : 0;
    return seconds;
}

fs::path scratch() {
    fs::path dir = fs::temp_directory_path() / "lodestar-bench-launch";
    fs::create_directories(dir);
    return dir;
}

void BM_FirstLaunch(benchmark::State& state) {
    long peak = 0;
    int n = 0;
    for (auto _ : state) {
        fs::path home = scratch() / ("first-" + std::to_string(n++));
        fs::remove_all(home);
        double seconds = launch(home.string(), peak);
        if (peak == 0) state.SkipWithError("the game did not launch");
        state.SetIterationTime(seconds);
        fs::remove_all(home);
    }
    state.counters["peak_MB"] = double(peak) / 1e6;
}
BENCHMARK(BM_FirstLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LaterLaunch(benchmark::State& state) {
    fs::path home = scratch() / "later";
    fs::remove_all(home);
    long peak = 0;
    launch(home.string(), peak);  // the first launch installs what it installs
    for (auto _ : state) {
        double seconds = launch(home.string(), peak);
        if (peak == 0) state.SkipWithError("the game did not launch");
        state.SetIterationTime(seconds);
    }
    state.counters["peak_MB"] = double(peak) / 1e6;
    fs::remove_all(home);
}
BENCHMARK(BM_LaterLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
