/*
 * Checks that tasks posted from a worker run in order on the thread that calls drain, and that a
 * task posted mid-drain waits for the next one.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/MainThreadQueue.h"

using namespace lodestar;

TEST(MainThreadQueue, RunsPostedTasksOnTheDrainingThreadInOrder) {
    MainThreadQueue& q = MainThreadQueue::getInstance();
    // The queue is a shared singleton, so leftovers would upset the counts below.
    q.drain();
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) q.post([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    auto self = std::this_thread::get_id();
    bool onMain = false;
    q.post([&] {
        onMain = std::this_thread::get_id() == self;
        q.post([&] { seen.push_back(-1); });  // posted while draining: runs next time
    });
    // 100 from the worker plus the outer task; the nested one stays pending.
    EXPECT_EQ(q.drain(), 101u);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(q.pending(), 1u);
    // Also empties the queue before seen, captured by reference, goes out of scope.
    q.drain();
    EXPECT_EQ(seen.back(), -1);
}
