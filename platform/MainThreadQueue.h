#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace lodestar {

// Work handed to the main thread from background threads (HTTP answers, purchase results). Any
// thread may post; the frame loop drains the queue once per frame on the main thread, so game code
// only ever runs on the main thread.
class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();

    void post(std::function<void()> task);
    // Runs every task posted so far, in posting order; tasks posted while draining run next time.
    // Answers the number of tasks run.
    size_t drain();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace lodestar
