#include <gtest/gtest.h>

#include "core/Monkey.h"

namespace lodestar {
namespace {

constexpr double Step = 1.0 / 6;  // how often the soak looks
constexpr size_t MiB = 1024 * 1024;

// Feeds `seconds` of identical measurements; answers the first verdict that is not Playing.
MonkeyWatch::Verdict feed(MonkeyWatch& watch, double seconds, bool heard, bool running, size_t resident) {
    for (double t = 0; t < seconds - 1e-9; t += Step)
        if (auto v = watch.observe(Step, heard, running, resident); v != MonkeyWatch::Verdict::Playing)
            return v;
    return MonkeyWatch::Verdict::Playing;
}

TEST(MonkeyWatchTest, ControlIsLostAfterAMinuteDeafWithNothingRunning) {
    using V = MonkeyWatch::Verdict;
    struct Case {
        const char* what;
        bool heard, running;
        V after61;
    } cases[] = {
        {"deaf and idle", false, false, V::LostControl},
        {"deaf while something runs (a battle, a fade)", false, true, V::Playing},
        {"heard and idle (a menu waiting)", true, false, V::Playing},
    };
    for (const Case& c : cases) {
        MonkeyWatch watch;
        EXPECT_EQ(feed(watch, 59.5, c.heard, c.running, 0), V::Playing) << c.what;
        EXPECT_EQ(feed(watch, 1.5, c.heard, c.running, 0), c.after61) << c.what;
    }
    // A moment of running or of listening starts the minute again.
    MonkeyWatch watch;
    EXPECT_EQ(feed(watch, 50, false, false, 0), V::Playing);
    EXPECT_EQ(watch.observe(Step, false, true, 0), V::Playing);
    EXPECT_EQ(watch.deafSeconds(), 0);
    EXPECT_EQ(feed(watch, 50, false, false, 0), V::Playing);
    EXPECT_EQ(watch.observe(Step, true, false, 0), V::Playing);
    EXPECT_EQ(feed(watch, 59.5, false, false, 0), V::Playing);
    EXPECT_EQ(feed(watch, 1, false, false, 0), V::LostControl);
}

TEST(MonkeyWatchTest, MemoryMayNotGrowMoreThanATenthOverItsPeakOfTheFirstFiveMinutes) {
    using V = MonkeyWatch::Verdict;
    MonkeyWatch watch;
    // Within the first five minutes anything goes: it only sets the peak (0 is "not measured").
    EXPECT_EQ(feed(watch, 100, true, false, 100 * MiB), V::Playing);
    EXPECT_EQ(watch.observe(Step, true, false, 200 * MiB), V::Playing);
    EXPECT_EQ(feed(watch, 199, true, false, 0), V::Playing);
    EXPECT_EQ(feed(watch, 1.5, true, false, 150 * MiB), V::Playing);
    EXPECT_EQ(watch.startPeak(), 200 * MiB);
    EXPECT_GT(watch.gameSeconds(), MonkeyWatch::StartSeconds);
    // After them: up to 10 % above that peak is allowed, more is growth.
    EXPECT_EQ(feed(watch, 60, true, false, 220 * MiB), V::Playing);
    EXPECT_EQ(watch.laterPeak(), 220 * MiB);
    EXPECT_EQ(watch.observe(Step, true, false, 221 * MiB), V::MemoryGrowth);
    EXPECT_EQ(watch.lastResident(), 221 * MiB);
}

TEST(MonkeyWatchTest, TheResidentSizeOfThisProcessIsRead) {
    size_t resident = Monkey::residentBytes();
    EXPECT_GT(resident, 1 * MiB);
    EXPECT_LT(resident, size_t(64) * 1024 * MiB);
}

}  // namespace
}  // namespace lodestar
