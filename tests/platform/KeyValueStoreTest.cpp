#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "support/TestSupport.h"

using namespace lodestar;

TEST(KeyValueStore, ValuesSurviveReopening) {
    test::TempDir dir;
    std::string path = dir.file("store.db");
    {
        auto store = KeyValueStore::open(path);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->get("1"));
        EXPECT_EQ(store->getString("1", "def"), "def");
        store->setString("1", "slot one");
        store->setString("globalData", std::string(5000, 'x'));
        store->setString("1", "slot one again");
        EXPECT_EQ(store->getString("1"), "slot one again");  // visible before flush
        store->setString("gone", "x");
        store->remove("gone");
        ASSERT_TRUE(store->flush());
    }
    auto store = KeyValueStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getString("1"), "slot one again");
    EXPECT_EQ(store->getString("globalData").size(), 5000u);
    EXPECT_FALSE(store->get("gone"));
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"1", "globalData"}));
    EXPECT_TRUE(store->movedAsidePath().empty());
}

TEST(KeyValueStore, DamagedFileIsMovedAsideNotOverwritten) {
    test::TempDir dir;
    std::string path = dir.file("store.db");
    std::string garbage(8192, '\0');
    std::mt19937 rng(7);
    for (char& c : garbage) c = static_cast<char>(rng());
    { std::ofstream(path, std::ios::binary) << garbage; }

    testing::internal::CaptureStderr();
    auto store = KeyValueStore::open(path);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store);
    ASSERT_FALSE(store->movedAsidePath().empty());
    EXPECT_NE(err.find("moved it to"), std::string::npos) << err;
    EXPECT_EQ(FileUtils::readFile(store->movedAsidePath()).value_or(""), garbage);
    EXPECT_TRUE(store->setString("k", "v") && store->flush());
    EXPECT_EQ(store->getString("k"), "v");
}

// A child writes bursts of values and flushes; it is killed at a random moment. Every key must
// then hold one of the values written to it, complete.
TEST(KeyValueStore, KilledWriterNeverLeavesATornValue) {
    test::TempDir dir;
    std::string path = dir.file("store.db");
    auto valueFor = [](int key, int round) { return std::string(1000 + key * 37, static_cast<char>('a' + round % 26)); };
    const int keys = 8;
    std::mt19937 rng(12345);
    for (int attempt = 0; attempt < 25; ++attempt) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto store = KeyValueStore::open(path);
            if (!store) _exit(3);
            for (int round = 0;; ++round) {
                for (int k = 0; k < keys; ++k) store->setString(std::to_string(k), valueFor(k, round));
                if (round % 3 == 0) store->flush();
            }
        }
        usleep(2000 + rng() % 30000);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited on its own with " << WEXITSTATUS(status);

        auto store = KeyValueStore::open(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->movedAsidePath().empty()) << "store was damaged on attempt " << attempt;
        for (int k = 0; k < keys; ++k) {
            auto v = store->get(std::to_string(k));
            if (!v) continue;  // killed before the first flush
            ASSERT_EQ(v->size(), valueFor(k, 0).size()) << "key " << k;
            ASSERT_EQ(*v, std::string(v->size(), (*v)[0])) << "torn value for key " << k;
        }
    }
}
