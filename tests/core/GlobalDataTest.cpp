/*
 * Checks how account data and settings are loaded from, changed in and saved to an encoded
 * key-value store in a temporary directory. Tests put JSON in with storeJson, build a GlobalData
 * or GlobalSettings on the store with createWithInit, change it, then compare its getters, the
 * stored JSON or a second object loaded from the same store. The encoding key belongs to the whole
 * process, so SetUp installs the default one before the store is used. The login test also depends
 * on the process's time zone, which ZoneScope sets before a local time is computed and puts back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>

#include "core/CryptoUtils.h"
#include "core/EncodedStore.h"
#include "core/GlobalData.h"
#include "core/GlobalSettings.h"
#include "platform/AudioEngine.h"
#include "platform/KeyValueStore.h"
#include "support/TestSupport.h"

#include <sqlite3.h>

using namespace lodestar;

namespace {

class AccountTest : public testing::Test {
  protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests can use the store without
    // checking it again.
    void SetUp() override {
        CryptoUtils::installDefaultKey();
        store = KeyValueStore::open(dir.file("store.db"));
        ASSERT_TRUE(store);
    }

    // Each call builds a new object from what the store holds now, so a second call shows what was
    // really saved rather than what the first object has in memory. The object gets a raw pointer,
    // so the store has to outlive it.
    Ptr<GlobalData> loadData() { return createWithInit<GlobalData>(store.get()); }
    // The placeholder turns a missing or undecodable entry into an ordinary mismatch with a
    // readable message.
    std::string storedJson(const char* key) { return EncodedStore::read(*store, key).value_or("<absent>"); }
    void storeJson(const char* key, std::string_view json) { EncodedStore::write(*store, key, json); }

    // Declared before the store because members are destroyed in reverse order: the store goes
    // first, then the directory that holds its file.
    test::TempDir dir;
    Ptr<KeyValueStore> store;
};

// Local wall-clock time in the zone of TZ (the zone decides summer time).
int64_t localTime(int y, int mon, int d, int h, int min) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so January 2026 becomes 126 and 0.
    tm.tm_year = y - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = min;
    // A negative value makes mktime work out from the zone's rules whether summer time applies; 0
    // would claim standard time and put summer dates one hour off.
    tm.tm_isdst = -1;
    return int64_t(std::mktime(&tm));
}

// Switches the process to another time zone for one scope. The destructor tells an unset TZ from
// an empty one, since the two can select different zones.
class ZoneScope {
  public:
    explicit ZoneScope(const char* zone) {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned.
        if (old) old_ = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the changed TZ; localtime_r, for one, is not required to
        // look at the variable again by itself.
        tzset();
    }
    ~ZoneScope() {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    bool hadOld_ = false;
    std::string old_;
};

}  // namespace

TEST_F(AccountTest, FirstLaunchStoresDefaultsInFixedOrder) {
    auto data = loadData();
    ASSERT_TRUE(data);
    // No save is called here: loading from an empty store already writes the defaults. The text is
    // compared whole, so the order of the fields counts, and so does the writing of both times as
    // strings.
    EXPECT_EQ(storedJson("globalData"),
              R"({"diamond":0,"RechargeAmount":0,"isShared":0,"pets":[],"power":12,"powerObtainTime":"0",)"
              R"("currentContinuousDays":0,"maxContinuousDays":0,"totalDays":0,"lastLogin":"0",)"
              R"("continuousRewardObtainCount":0,"totalRewardObtainCount":0})");
    // Neither the key nor the value is readable in the store.
    for (const std::string& key : store->keys()) {
        EXPECT_EQ(key.find("globalData"), std::string::npos);
        EXPECT_EQ(store->getString(key).find("diamond"), std::string::npos);
    }
}

// Each bad field falls back to its own default and leaves the others alone. A diamond count of
// 1000000 is over the limit and reads as 0, not as 999999; a time may be a string or a number, but
// "12ab" gives 0; in [1,"x",2] just the "x" is dropped, which leaves two pets.
TEST_F(AccountTest, StoredValuesReadBackWithDefaultsAndLimits) {
    struct Case {
        const char* json;
        int diamond;
        int power;
        int64_t powerTime;
        size_t pets;
    } cases[] = {
        {R"({"diamond":999999,"power":3,"powerObtainTime":"1766400000","pets":[3,5]})", 999999, 3, 1766400000,
         2},
        {R"({"diamond":1000000})", 0, 12, 0, 0},
        {R"({"diamond":-5,"powerObtainTime":1766400000})", 0, 12, 1766400000, 0},
        {R"({"powerObtainTime":"12ab","pets":[1,"x",2]})", 0, 12, 0, 2},
        {R"([1,2,3])", 0, 12, 0, 0},
        {"not json at all", 0, 12, 0, 0},
    };
    for (const auto& c : cases) {
        storeJson("globalData", c.json);
        auto data = loadData();
        EXPECT_EQ(data->getDiamond(), c.diamond) << c.json;
        EXPECT_EQ(data->getPower(), c.power) << c.json;
        EXPECT_EQ(data->getPowerObtainTime(), c.powerTime) << c.json;
        EXPECT_EQ(data->getPets().size(), c.pets) << c.json;
    }
    // A damaged or crafted value nested far deeper than any account: defaults, not a crash.
    storeJson("globalData", std::string(200000, '[') + std::string(200000, ']'));
    EXPECT_EQ(loadData()->getPower(), 12);
    // A value that does not decode at all: defaults, overwritten at the next save.
    store->setString(CryptoUtils::encodeWithBase64("globalData"), "%%% damaged %%%");
    auto data = loadData();
    EXPECT_EQ(data->getPower(), 12);
    // An entry that is present but does not decode does not block saving, unlike a store that
    // cannot be read at all, as in UnreadableStoreIsNeverOverwrittenWithDefaults.
    ASSERT_TRUE(data->addDiamond(7) && data->save());
    EXPECT_EQ(loadData()->getDiamond(), 7);
}

TEST_F(AccountTest, EverythingSurvivesASaveAndReload) {
    storeJson(
        "globalData",
        R"({"diamond":50,"RechargeAmount":6,"isShared":1,"pets":[20001],"power":5,)"
        R"("powerObtainTime":"1766400000","currentContinuousDays":2,"maxContinuousDays":4,"totalDays":9,)"
        R"("lastLogin":"1766300000","continuousRewardObtainCount":1,"totalRewardObtainCount":3})");
    auto data = loadData();
    std::string before = data->toJsonString();
    data->addPet(20002);  // saves
    auto again = loadData();
    EXPECT_EQ(again->getIsShared(), 1);
    EXPECT_EQ(again->getPets(), (std::vector<int>{20001, 20002}));
    EXPECT_EQ(again->getLastLogin(), 1766300000);
    again->addPet(20001);  // listed already
    EXPECT_EQ(again->getPets().size(), 2u);
    std::string expected = before;
    // "[20001]" is 7 characters long. The expected text is the old JSON with just the pet list
    // exchanged, so the comparison below also catches a change to any other field.
    expected.replace(expected.find("[20001]"), 7, "[20001,20002]");
    EXPECT_EQ(again->toJsonString(), expected);
}

TEST_F(AccountTest, DiamondsAndPowerNeverGoNegative) {
    auto data = loadData();
    // The steps build on one another: 50, back to 0, -1 refused, up to the limit of 999999, one
    // more refused, and down to 0 again. A refused step leaves the count as it was instead of
    // clamping it.
    struct Step {
        int diamondDelta;
        bool accepted;
        int diamonds;
    } steps[] = {{50, true, 50},     {-50, true, 0},     {-1, false, 0},     {999999, true, 999999},
                 {1, false, 999999}, {-999999, true, 0}, {INT_MIN, false, 0}};
    for (const auto& s : steps) {
        // The captured text is thrown away; it only keeps what a refused change may print out of
        // the test's output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(data->addDiamond(s.diamondDelta), s.accepted) << s.diamondDelta;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(data->getDiamond(), s.diamonds) << s.diamondDelta;
    }
    // Power starts at its default of 12, so this takes it to exactly 0, which is still allowed.
    EXPECT_TRUE(data->addPower(-12));
    EXPECT_EQ(data->getPower(), 0);
    EXPECT_FALSE(data->addPower(-1));
    EXPECT_EQ(data->getPower(), 0);
    data->recharge(INT_MAX);
    data->recharge(6);
    EXPECT_EQ(data->getRechargeAmount(), INT_MAX);  // saturates instead of wrapping
}

// Login days are local calendar days of the service's time: across midnight, and across the
// 23- and 25-hour days of summer time.
TEST_F(AccountTest, LoginCountsLocalCalendarDays) {
    // `counts` is what login should answer; the three numbers after it are the counters expected
    // once that login is done.
    struct Login {
        int y, mon, d, h, min;
        bool counts;
        int streak, longest, total;
    };
    // The summer time cases defeat counting by seconds. From 28 March 23:00 to 30 March 01:00 only
    // 25 hours pass, and the two midnights lie 47 hours apart, which divided by 24 gives 1; yet a
    // calendar day was skipped and the streak must restart at 1.
    struct Case {
        const char* zone;
        std::vector<Login> logins;
    } cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         {{2026, 1, 10, 23, 50, true, 1, 1, 1},
          {2026, 1, 11, 0, 10, true, 2, 2, 2},   // twenty minutes later, but the next day
          {2026, 1, 11, 21, 0, false, 2, 2, 2},  // same day
          {2026, 1, 11, 5, 0, false, 2, 2, 2},   // earlier than the last login
          {2026, 1, 13, 9, 0, true, 1, 2, 3}}},  // a day skipped: the streak starts again
        // 29 March 2026 is 23 hours long in central Europe.
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         {{2026, 3, 28, 12, 0, true, 1, 1, 1},
          {2026, 3, 29, 12, 0, true, 2, 2, 2},
          {2026, 3, 30, 0, 30, true, 3, 3, 3},
          {2026, 4, 1, 0, 5, true, 1, 3, 4}}},
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         {{2026, 3, 28, 23, 0, true, 1, 1, 1}, {2026, 3, 30, 1, 0, true, 1, 1, 2}}},
        // 25 October 2026 is 25 hours long.
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         {{2026, 10, 24, 23, 59, true, 1, 1, 1},
          {2026, 10, 25, 23, 59, true, 2, 2, 2},
          {2026, 10, 26, 0, 1, true, 3, 3, 3}}},
        // America: summer time starts 8 March 2026.
        {"EST5EDT,M3.2.0,M11.1.0",
         {{2026, 3, 7, 22, 0, true, 1, 1, 1},
          {2026, 3, 8, 23, 30, true, 2, 2, 2},
          {2026, 3, 9, 0, 30, true, 3, 3, 3}}},
        {"UTC0", {{2026, 12, 31, 23, 59, true, 1, 1, 1}, {2027, 1, 1, 0, 0, true, 2, 2, 2}}},
    };
    for (const auto& c : cases) {
        // Has to come before localTime and login, as both depend on the zone in force when they
        // run.
        ZoneScope zone(c.zone);
        // An empty object resets the account, so no counter carries over from the case before.
        storeJson("globalData", "{}");
        auto data = loadData();
        for (const Login& l : c.logins) {
            SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(l.mon) + "/" + std::to_string(l.d) + " " +
                         std::to_string(l.h) + ":" + std::to_string(l.min));
            int64_t before = data->getLastLogin();
            EXPECT_EQ(data->login(localTime(l.y, l.mon, l.d, l.h, l.min)), l.counts);
            EXPECT_EQ(data->getCurrentContinuousDays(), l.streak);
            EXPECT_EQ(data->getMaxContinuousDays(), l.longest);
            EXPECT_EQ(data->getTotalDays(), l.total);
            // A counted login is kept as the local midnight of its day: one at 23:50 on 10 January
            // stores 00:00 of that day. A login that does not count leaves the value untouched,
            // even when it is earlier.
            EXPECT_EQ(data->getLastLogin(), l.counts ? localTime(l.y, l.mon, l.d, 0, 0) : before);
        }
        // Counted logins are saved at once.
        EXPECT_EQ(loadData()->toJsonString(), data->toJsonString());
    }
}

TEST_F(AccountTest, SettingsStoreSwitchesAndApplyVolumes) {
    AudioEngine& audio = AudioEngine::getInstance();
    auto volumes = [&] { return std::make_pair(audio.getBackgroundMusicVolume(), audio.getEffectsVolume()); };
    // The audio engine is one shared instance, so both volumes are first set to a value the
    // settings do not use; finding 0.5 later then proves that loading applied them.
    audio.setBackgroundMusicVolume(1);
    audio.setEffectsVolume(1);
    auto settings = createWithInit<GlobalSettings>(store.get());
    ASSERT_TRUE(settings);
    EXPECT_EQ(storedJson("globalSettings"),
              R"({"MusicState":1,"SoundEffectState":1,"playtime":0,"combatcount":0})");
    EXPECT_EQ(volumes(), std::make_pair(0.5f, 0.5f));

    settings->changeMusicState();
    EXPECT_EQ(volumes(), std::make_pair(0.f, 0.5f));
    EXPECT_EQ(storedJson("globalSettings"),
              R"({"MusicState":0,"SoundEffectState":1,"playtime":0,"combatcount":0})");
    settings->changeMusicState();
    EXPECT_TRUE(settings->getMusicState());
    EXPECT_EQ(volumes(), std::make_pair(0.5f, 0.5f));
    EXPECT_EQ(storedJson("globalSettings"),
              R"({"MusicState":1,"SoundEffectState":1,"playtime":0,"combatcount":0})");

    // The combat count waits for the next save; the play time is kept as it was read.
    storeJson("globalSettings", R"({"MusicState":0,"SoundEffectState":true,"playtime":77,"combatcount":4})");
    // Loading applies the stored switches at once: music is off, and `true` is accepted for the
    // effects switch like 1.
    settings = createWithInit<GlobalSettings>(store.get());
    EXPECT_EQ(volumes(), std::make_pair(0.f, 0.5f));
    settings->addCombatCount();
    // The count is 5 in memory only. The stored text still has its `true`, so neither loading nor
    // counting has rewritten it.
    EXPECT_EQ(storedJson("globalSettings"),
              R"({"MusicState":0,"SoundEffectState":true,"playtime":77,"combatcount":4})");
    settings->changeSoundEffectState();
    EXPECT_EQ(volumes(), std::make_pair(0.f, 0.f));
    // Flipping a switch saves the whole object, which brings the waiting count along and writes
    // the switch as a number again.
    EXPECT_EQ(storedJson("globalSettings"),
              R"({"MusicState":0,"SoundEffectState":0,"playtime":77,"combatcount":5})");
}

// A store that cannot be read (here: its table hidden by another program) is told apart from an
// absent key, and the account data is left alone rather than replaced by defaults.
TEST_F(AccountTest, UnreadableStoreIsNeverOverwrittenWithDefaults) {
    storeJson("globalData", R"({"diamond":77})");
    storeJson("globalSettings", R"({"MusicState":0})");
    // Starts as true so that the check below proves that get clears the flag for a key that is
    // merely absent.
    bool failed = true;
    EXPECT_FALSE(store->get("absent", &failed));
    EXPECT_FALSE(failed);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("store.db").c_str(), &other), SQLITE_OK);
    // Renaming the table through a second connection makes the store's queries fail while its own
    // connection stays open and the data stays intact.
    ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE kv RENAME TO kv_hidden", nullptr, nullptr, nullptr), SQLITE_OK);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->get("anything", &failed));
    EXPECT_TRUE(failed);
    Ptr<GlobalData> data = loadData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getDiamond(), 0);  // this session plays with defaults
    Ptr<GlobalSettings> settings = createWithInit<GlobalSettings>(store.get());
    EXPECT_TRUE(settings);
    testing::internal::GetCapturedStderr();

    ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE kv_hidden RENAME TO kv", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The store is readable again, but these defaults never replace what it holds: the login of
    // the title screen and a flipped switch later in the session store nothing.
    testing::internal::CaptureStderr();
    data->login(1766400000);
    // Saving is refused although the table is back: what counts is that this object was loaded
    // while the store could not be read.
    EXPECT_FALSE(data->save());
    settings->changeMusicState();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(storedJson("globalData"), R"({"diamond":77})");
    EXPECT_EQ(storedJson("globalSettings"), R"({"MusicState":0})");
}
