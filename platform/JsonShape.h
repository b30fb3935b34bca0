#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace lodestar {

// What a JSON value must look like to be read: types, whole-number ranges, required members and
// sizes. check() names the first place that does not fit by its path ("roles[0].attributes.HP").
// Members are found as JsonValue::member finds them (letter case ignored); members not listed are
// allowed (unless `others` gives the shape of every member); a null optional member counts as absent.
struct JsonShape {
    enum class Kind { Object, Array, Integer, Number, String, StringOrNumber };
    struct Member;

    Kind kind = Kind::Object;
    int64_t low = 0, high = 0;       // Integer: the range of the value
    size_t maxSize = 0;              // String: most bytes; Array: most elements
    std::vector<Member> members;     // Object: the named members
    std::vector<JsonShape> element;  // Array: every element; Object: every member, when given

    static JsonShape integer(int64_t low, int64_t high);
    static JsonShape number();
    static JsonShape string(size_t maxBytes);
    // A string of at most `maxBytes` or a number (times, stored either way).
    static JsonShape stringOrNumber(size_t maxBytes);
    static JsonShape array(JsonShape element, size_t maxSize);
    static JsonShape object(std::vector<Member> members);
    static JsonShape object(std::vector<Member> members, JsonShape others);

    // "" when `value` fits; otherwise "PATH: what is wrong" (the root's path is `path`).
    std::string check(const JsonValue& value, const std::string& path = {}) const;
};

struct JsonShape::Member {
    std::string name;
    bool required = false;
    JsonShape shape;
};

}  // namespace lodestar
