/*
 * Tests the store for durability: what survives reopening, a killed writer, a failed group of
 * changes, a damaged file and read-only use. Values set on a store are visible through it at once,
 * and flush or a successful group makes them durable. Most tests therefore write in an inner
 * scope, let the store close, then open the same path again to see what really reached the disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
        // Set and removed before any flush, so the reopened store must know nothing of this key.
        store->remove("gone");
        ASSERT_TRUE(store->flush());
    }
    auto store = KeyValueStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getString("1"), "slot one again");
    EXPECT_EQ(store->getString("globalData").size(), 5000u);
    EXPECT_FALSE(store->get("gone"));
    // Comparing whole vectors fixes the order of the keys too, and shows that overwriting "1" did
    // not list it twice.
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"1", "globalData"}));
    EXPECT_TRUE(store->movedAsidePath().empty());
}

TEST(KeyValueStore, DamagedFileIsMovedAsideNotOverwritten) {
    test::TempDir dir;
    std::string path = dir.file("store.db");
    std::string garbage(8192, '\0');
    // A fixed seed gives the same damaged bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (char& c : garbage)
        c = static_cast<char>(rng());
    { std::ofstream(path, std::ios::binary) << garbage; }

    testing::internal::CaptureStderr();
    auto store = KeyValueStore::open(path);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store);
    ASSERT_FALSE(store->movedAsidePath().empty());
    EXPECT_NE(err.find("moved it to"), std::string::npos) << err;
    // The moved file must match byte for byte, so that whatever it held can still be recovered by
    // hand.
    EXPECT_EQ(FileUtils::readFile(store->movedAsidePath()).value_or(""), garbage);
    // The path is free again after the move, and the store opened there must be fully usable.
    EXPECT_TRUE(store->setString("k", "v") && store->flush());
    EXPECT_EQ(store->getString("k"), "v");
}

// A child writes bursts of values and flushes; it is killed at a random moment. Every key must
// then hold one of the values written to it, complete. LODESTAR_KILLS sets the number of kills
// (25 by default, kept short for ./check; a long run is e.g. LODESTAR_KILLS=1000).
TEST(KeyValueStore, KilledWriterNeverLeavesATornValue) {
    int kills = 25;
    // Text that isn't a number reads as 0 and is raised to 1, so the loop runs at least once.
    if (const char* text = std::getenv("LODESTAR_KILLS")) kills = std::max(1, std::atoi(text));
    test::TempDir dir;
    std::string path = dir.file("store.db");
    // The length depends on the key alone and the letter on the round: key 2 has 1074 characters
    // in every round, all 'b' in round 1 and again in round 27. A wrong length or mixed letters
    // thus reveals a torn value without knowing which round was stored.
    auto valueFor = [](int key, int round) {
        return std::string(1000 + key * 37, static_cast<char>('a' + round % 26));
    };
    const int keys = 8;
    std::mt19937 rng(12345);
    int torn = 0, lost = 0;
    // Kept across attempts, since all of them use the same file: a key seen after one kill must
    // still be there after the next.
    std::vector<bool> stored(keys, false);
    for (int attempt = 0; attempt < kills; ++attempt) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child opens its own store after the fork. The parent's store from the previous
            // attempt was closed at the end of that loop pass, so no open handle is inherited.
            auto store = KeyValueStore::open(path);
            // _exit leaves at once, without running the exit handlers or flushing the stdio
            // buffers copied from the parent test process. The code 3 then appears in the parent's
            // failure message.
            if (!store) _exit(3);
            for (int round = 0;; ++round) {
                for (int k = 0; k < keys; ++k)
                    store->setString(std::to_string(k), valueFor(k, round));
                // Flushing in rounds 0, 3, 6 and so on leaves unflushed rounds in between, so a
                // kill can land inside a flush, between flushes or before the first one.
                if (round % 3 == 0) store->flush();
            }
        }
        // Waits from 2 ms to just under 32 ms. The seed repeats the delays, but where the child is
        // at that moment still varies with scheduling.
        usleep(2000 + rng() % 30000);
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before the parent opens the file, and leaves no
        // zombie process behind.
        waitpid(pid, &status, 0);
        // The child's loop has no end, so leaving by itself means that its open failed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited on its own with " << WEXITSTATUS(status);

        auto store = KeyValueStore::open(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->movedAsidePath().empty()) << "store was damaged on attempt " << attempt;
        for (int k = 0; k < keys; ++k) {
            auto v = store->get(std::to_string(k));
            if (!v) {
                // A writer may be killed before its first flush; a key once stored never vanishes.
                if (stored[k]) ++lost;
                continue;
            }
            stored[k] = true;
            // The length is compared first, so the first character is not read from an empty
            // value. The rest must then repeat that character.
            if (v->size() != valueFor(k, 0).size() || *v != std::string(v->size(), (*v)[0])) ++torn;
        }
    }
    std::printf("%d kills: %d torn, %d lost values\n", kills, torn, lost);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(lost, 0);
}

TEST(KeyValueStore, ValuesChangedTogetherAreStoredTogetherOrNotAtAll) {
    test::TempDir dir;
    std::string path = dir.file("store.db");
    {
        auto store = KeyValueStore::open(path);
        ASSERT_TRUE(store);
        store->setString("account", "old account");
        store->setString("1", "old slot");
        ASSERT_TRUE(store->flush());
        // A step failing after the first value was set drops that value too.
        EXPECT_FALSE(store->together([&] { return store->setString("account", "new account") && false; }));
        // The group did set the new value, but its false result undid it, in the open store as
        // well as on disk.
        EXPECT_EQ(store->getString("account"), "old account");
        EXPECT_TRUE(store->together([&] {
            // The inner group joins the outer one: nothing is durable before the outer commit.
            return store->setString("account", "new account") &&
                   store->together([&] { return store->setString("1", "new slot"); });
        }));
        store->setString("pending", "set before the group");
        EXPECT_FALSE(store->together([&] { return store->setString("1", "lost slot") && false; }));
        EXPECT_EQ(store->getString("pending"), "set before the group");  // flushed before it began
    }
    // Nothing was flushed explicitly after the groups, so what is found now was made durable by
    // the groups themselves.
    auto store = KeyValueStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getString("account"), "new account");
    EXPECT_EQ(store->getString("1"), "new slot");
    EXPECT_EQ(store->getString("pending"), "set before the group");

    // A store that cannot be written changes nothing.
    store.reset();
    // The writing store is closed first, so the read-only one is the sole user of the file.
    auto readOnly = KeyValueStore::openReadOnly(path);
    ASSERT_TRUE(readOnly);
    // Capturing keeps whatever the refused write reports out of the test output; the text itself
    // is not checked.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readOnly->together([&] { return readOnly->setString("account", "x"); }));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readOnly->getString("account"), "new account");
}

TEST(KeyValueStore, ReadOnlyOpeningNeverCreatesOrMovesAFile) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(KeyValueStore::openReadOnly(dir.file("absent.db"), &error));
    EXPECT_FALSE(std::filesystem::exists(dir.file("absent.db")));

    std::string path = dir.file("store.db");
    { std::ofstream(path, std::ios::binary) << std::string(4096, 'x'); }
    // Cleared so that the message checked below can only come from the second opening.
    error.clear();
    EXPECT_FALSE(KeyValueStore::openReadOnly(path, &error));
    EXPECT_NE(error.find("not a readable store"), std::string::npos) << error;
    EXPECT_EQ(FileUtils::readFile(path).value_or(""), std::string(4096, 'x'));
    // Counts the directory entries: one means that no store was created for "absent.db" and no
    // copy of the damaged file was set aside.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(KeyValueStore, DamagedFilesMovedAsideWithinOneSecondKeepDistinctNames) {
    test::TempDir dir;
    std::string path = dir.file("store.db");
    std::vector<std::string> asides;
    testing::internal::CaptureStderr();
    // Each pass damages the same path again, overwriting the new store that the previous pass left
    // there. Were an aside name reused, an earlier file would be replaced and its fill letter
    // would no longer match below.
    for (char fill : {'a', 'b', 'c'}) {
        { std::ofstream(path, std::ios::binary) << std::string(4096, fill); }
        auto store = KeyValueStore::open(path);
        ASSERT_TRUE(store);
        asides.push_back(store->movedAsidePath());
    }
    testing::internal::GetCapturedStderr();
    // Each damaged file is kept whole under its own name, even when the clock shows the same second.
    for (size_t i = 0; i < asides.size(); ++i)
        EXPECT_EQ(FileUtils::readFile(asides[i]).value_or(""), std::string(4096, char('a' + i))) << asides[i];
}
