#include "core/GlobalData.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>

#include "core/EncodedStore.h"
#include "platform/Json.h"
#include "platform/JsonWriter.h"
#include "platform/KeyValueStore.h"

namespace lodestar {

namespace {

// Times are stored as quoted decimal strings; a plain number is accepted too.
int64_t readTime(const JsonValue& object, std::string_view key) {
    JsonValue v = object.member(key);
    if (v.isNumber()) return v.asInt64(0);
    std::string text = v.asString("0");
    int64_t out = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() ? out : 0;
}

// The local calendar day of a moment, as a day number, and its local midnight.
struct LocalDay {
    int64_t dayNumber;
    int64_t midnight;
};

LocalDay localDay(int64_t time) {
    std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    localtime_r(&t, &tm);
    using namespace std::chrono;
    int64_t dayNumber = sys_days(year_month_day(year(tm.tm_year + 1900), month(unsigned(tm.tm_mon + 1)),
                                                day(unsigned(tm.tm_mday))))
                            .time_since_epoch()
                            .count();
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;  // the zone decides whether midnight of that day is summer time
    return {dayNumber, int64_t(std::mktime(&tm))};
}

int saturatingAdd(int a, int b) {
    int64_t sum = int64_t(a) + b;
    return int(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

}  // namespace

GlobalData* GlobalData::getInstance() {
    static Ptr<GlobalData> instance = createWithInit<GlobalData>(&KeyValueStore::getInstance());
    return instance.get();
}

bool GlobalData::init(KeyValueStore* store) {
    if (!store) return false;
    store_.reset(store);
    bool failed = false;
    if (std::optional<std::string> text = EncodedStore::read(*store_, kStoreKey, &failed)) {
        init(*text);
        return true;
    }
    // An unreadable store may still hold the account: play on with defaults, store nothing.
    loadFailed_ = failed;
    if (!failed) save();
    return true;
}

void GlobalData::init(std::string_view json) {
    Ptr<JsonDocument> doc = parseJsonQuietly(json);
    JsonValue root = doc ? doc->root() : JsonValue();
    diamond_ = root.getInt("diamond", 0);
    // Out of range is a tampered or damaged value: the balance is read as empty.
    if (diamond_ > kMaxDiamond || diamond_ < 0) diamond_ = 0;
    rechargeAmount_ = root.getInt("RechargeAmount", 0);
    isShared_ = root.getInt("isShared", 0);
    pets_.clear();
    for (JsonValue pet : root.member("pets"))
        if (pet.isNumber()) pets_.push_back(pet.asInt());
    creditedCodes_.clear();
    for (JsonValue code : root.member("exchangedCodes"))
        if (code.isString()) creditedCodes_.push_back(code.asString());
    power_ = root.getInt("power", kDefaultPower);
    powerObtainTime_ = readTime(root, "powerObtainTime");
    currentContinuousDays_ = root.getInt("currentContinuousDays", 0);
    maxContinuousDays_ = root.getInt("maxContinuousDays", 0);
    totalDays_ = root.getInt("totalDays", 0);
    lastLogin_ = readTime(root, "lastLogin");
    continuousRewardObtainCount_ = root.getInt("continuousRewardObtainCount", 0);
    totalRewardObtainCount_ = root.getInt("totalRewardObtainCount", 0);
}

std::string GlobalData::toJsonString() const {
    JsonWriter w;
    w.beginObject();
    w.member("diamond", diamond_).member("RechargeAmount", rechargeAmount_).member("isShared", isShared_);
    w.key("pets").beginArray();
    for (int pet : pets_)
        w.value(pet);
    w.endArray();
    w.member("power", power_).member("powerObtainTime", std::to_string(powerObtainTime_));
    w.member("currentContinuousDays", currentContinuousDays_)
        .member("maxContinuousDays", maxContinuousDays_)
        .member("totalDays", totalDays_)
        .member("lastLogin", std::to_string(lastLogin_))
        .member("continuousRewardObtainCount", continuousRewardObtainCount_)
        .member("totalRewardObtainCount", totalRewardObtainCount_);
    // Written only once a code was redeemed, so an account that never did reads as before.
    if (!creditedCodes_.empty()) {
        w.key("exchangedCodes").beginArray();
        for (const std::string& code : creditedCodes_)
            w.value(code);
        w.endArray();
    }
    w.endObject();
    return w.str();
}

bool GlobalData::save() {
    return store_ && EncodedStore::writeIfRead(*store_, kStoreKey, toJsonString(), loadFailed_);
}

bool GlobalData::addDiamond(int delta) {
    int64_t result = int64_t(diamond_) + delta;
    if (result < 0) return false;
    if (result > kMaxDiamond) {
        // Stored, it would read back as 0 at the next launch.
        std::fprintf(stderr, "lodestar: a balance of %lld diamonds exceeds %d and is refused\n",
                     static_cast<long long>(result), kMaxDiamond);
        return false;
    }
    diamond_ = int(result);
    return true;
}

void GlobalData::recharge(int amount) {
    rechargeAmount_ = saturatingAdd(rechargeAmount_, amount);
}

bool GlobalData::hasCreditedCode(const std::string& code) const {
    return std::find(creditedCodes_.begin(), creditedCodes_.end(), code) != creditedCodes_.end();
}

void GlobalData::addCreditedCode(const std::string& code) {
    if (!hasCreditedCode(code)) creditedCodes_.push_back(code);
}

void GlobalData::addPet(int roleId) {
    if (std::find(pets_.begin(), pets_.end(), roleId) != pets_.end()) return;
    pets_.push_back(roleId);
    save();
}

bool GlobalData::addPower(int delta) {
    int64_t result = int64_t(power_) + delta;
    if (result < 0) return false;
    power_ = int(std::min<int64_t>(result, INT_MAX));
    return true;
}

bool GlobalData::login(int64_t serverTime) {
    // Calendar days, not 86400-second steps: a day with a daylight-saving change is 23 or 25
    // hours long, and the day after it must still count as the next day.
    LocalDay today = localDay(serverTime);
    int64_t lastDay = localDay(lastLogin_).dayNumber;
    int64_t days = today.dayNumber - lastDay;
    if (days < 1) return false;
    currentContinuousDays_ = days == 1 ? saturatingAdd(currentContinuousDays_, 1) : 1;
    maxContinuousDays_ = std::max(maxContinuousDays_, currentContinuousDays_);
    totalDays_ = saturatingAdd(totalDays_, 1);
    lastLogin_ = today.midnight;
    save();
    return true;
}

}  // namespace lodestar
