/*
 * Loads limits on mission statuses and tests them against the running game. Each "mission:status"
 * string is parsed into one of two maps, and check compares every limit with the status the source
 * gives. The source is a single static pointer that is only borrowed, so whoever sets it must
 * clear it before the object dies.
 */
#include "models/HasCondition.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "models/DataContext.h"

namespace lodestar {

namespace {

const MissionStatusSource*& currentSource() {
    static const MissionStatusSource* source = nullptr;
    return source;
}

// "2001:3": an integer, one separator character (whatever it is), an integer.
std::optional<std::pair<int, int>> parseEntry(const std::string& text) {
    const char* p = text.data();
    const char* end = p + text.size();
    // from_chars does not skip leading whitespace, so it is skipped by hand before each number.
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    int mission = 0;
    auto first = std::from_chars(p, end, mission);
    // A number that ends the text has no separator after it, so "2001" alone is rejected here,
    // before the step past the separator could leave the buffer.
    if (first.ec != std::errc() || first.ptr >= end) return std::nullopt;
    // Exactly one character is dropped unread: "2001-3" gives status 3, not -3, while "2001 : 3"
    // fails because the space counts as the separator and ":" is not a number.
    p = first.ptr + 1;
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    int status = 0;
    auto second = std::from_chars(p, end, status);
    // Text after the second number is not looked at, so "2001:3 x" still reads as status 3.
    if (second.ec != std::errc()) return std::nullopt;
    return std::make_pair(mission, status);
}

void readTable(const JsonValue& json, std::string_view key, std::map<int, int>& table) {
    for (JsonValue entry : json.member(key)) {
        std::string text = entry.asString();
        if (auto parsed = parseEntry(text))
            table[parsed->first] = parsed->second;
        else
            DataContext::report(key, "entry \"" + text + "\" is not \"mission:status\"; it is left out");
    }
}

}  // namespace

void MissionStatusSource::setCurrent(const MissionStatusSource* source) {
    currentSource() = source;
}
const MissionStatusSource* MissionStatusSource::current() {
    return currentSource();
}

void HasCondition::initCondition(const JsonValue& json) {
    readTable(json, "greaterCondition", greater_);
    readTable(json, "lessCondition", less_);
}

int HasCondition::check() const {
    return check(MissionStatusSource::current());
}

int HasCondition::check(const MissionStatusSource* statuses) const {
    auto status = [statuses](int mission) { return statuses ? statuses->getMissionStatus(mission) : 0; };
    // Both limits are inclusive: with "2001:3" here, status 3 passes and 4 returns 0. In the loop
    // below, the same entry lets 3 pass and 2 returns -1.
    for (const auto& [mission, highest] : less_)
        if (status(mission) > highest) return 0;
    for (const auto& [mission, lowest] : greater_)
        if (status(mission) < lowest) return -1;
    return 1;
}

}  // namespace lodestar
