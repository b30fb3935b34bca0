#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"

namespace lodestar {

// A value of an XML property list (atlases, particle files).
struct PlistValue {
    enum class Type { String, Integer, Real, Boolean, Dict, Array, Data, Date };
    Type type = Type::String;
    std::string text;  // string, data and date contents; numbers as written
    double number = 0;
    bool boolean = false;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    const PlistValue* find(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    double getNumber(const std::string& key, double fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
};

// Parses a property list; nothing when the XML is malformed or has no plist root value.
std::optional<PlistValue> parsePlist(std::string_view xml, std::string* error = nullptr);

// The numbers of "{{1,2},{3,4}}" / "{1,2}" in order.
std::vector<float> parsePlistNumbers(std::string_view text);
Rect parsePlistRect(std::string_view text);
Vec2 parsePlistPoint(std::string_view text);
Size parsePlistSize(std::string_view text);

}  // namespace lodestar
