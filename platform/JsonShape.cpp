/*
 * Describes the form JSON data should have as a tree of shapes, and checks values against it. The
 * static functions build the shapes, setting the fields their kind uses; check then walks value
 * and shape together, passing the path down. It stops at the first mismatch and returns a message
 * that says where it is, or an empty string when the value fits.
 */
#include "platform/JsonShape.h"

#include <cmath>

namespace lodestar {

namespace {

// "items[2]" and "star" give "items[2].star"; at the top the name stands alone.
std::string join(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

std::string where(const std::string& path) {
    return path.empty() ? "the top" : path;
}

}  // namespace

JsonShape JsonShape::integer(int64_t low, int64_t high) {
    JsonShape s;
    s.kind = Kind::Integer;
    s.low = low;
    s.high = high;
    return s;
}

JsonShape JsonShape::number() {
    JsonShape s;
    s.kind = Kind::Number;
    return s;
}

JsonShape JsonShape::string(size_t maxBytes) {
    JsonShape s;
    s.kind = Kind::String;
    s.maxSize = maxBytes;
    return s;
}

// The limit applies to texts; a number passes whatever its length.
JsonShape JsonShape::stringOrNumber(size_t maxBytes) {
    JsonShape s = string(maxBytes);
    s.kind = Kind::StringOrNumber;
    return s;
}

JsonShape JsonShape::array(JsonShape element, size_t maxSize) {
    JsonShape s;
    s.kind = Kind::Array;
    s.maxSize = maxSize;
    // check reads element.front() for each entry, so a list shape must hold exactly this one
    // element.
    s.element.push_back(std::move(element));
    return s;
}

// Leaves element empty, and check then lets members that are not listed pass.
JsonShape JsonShape::object(std::vector<Member> members) {
    JsonShape s;
    s.kind = Kind::Object;
    s.members = std::move(members);
    return s;
}

JsonShape JsonShape::object(std::vector<Member> members, JsonShape others) {
    JsonShape s = object(std::move(members));
    s.element.push_back(std::move(others));
    return s;
}

std::string JsonShape::check(const JsonValue& value, const std::string& path) const {
    switch (kind) {
        case Kind::Integer: {
            if (!value.isNumber()) return where(path) + ": not a whole number";
            double d = value.asDouble();
            // Goes by value and not by spelling: 3.0 passes as whole, 3.5 does not.
            if (!std::isfinite(d) || d != std::floor(d)) return where(path) + ": not a whole number";
            // Both bounds are allowed. With 1 to 5, a member "star" of 5 passes and 6 gives "star:
            // 6 is outside 1 to 5".
            if (d < double(low) || d > double(high))
                return where(path) + ": " + value.toJson().value_or("the number") + " is outside " +
                       std::to_string(low) + " to " + std::to_string(high);
            return {};
        }
        case Kind::Number:
            if (!value.isNumber() || !std::isfinite(value.asDouble())) return where(path) + ": not a number";
            return {};
        case Kind::String:
        case Kind::StringOrNumber:
            if (kind == Kind::StringOrNumber && value.isNumber()) return {};
            if (!value.isString())
                return where(path) +
                       (kind == Kind::String ? ": not a text" : ": neither a text nor a number");
            // Counts bytes of UTF-8, so an accented letter can take two or more.
            if (value.asString().size() > maxSize)
                return where(path) + ": a text of " + std::to_string(value.asString().size()) +
                       " bytes, longer than " + std::to_string(maxSize);
            return {};
        case Kind::Array: {
            if (!value.isArray()) return where(path) + ": not a list";
            if (value.size() > maxSize)
                return where(path) + ": " + std::to_string(value.size()) + " entries, more than " +
                       std::to_string(maxSize);
            size_t i = 0;
            for (JsonValue e : value) {
                // where() names the top here, so the first entry of a top-level list is reported
                // as "the top[0]".
                std::string error = element.front().check(e, where(path) + "[" + std::to_string(i++) + "]");
                if (!error.empty()) return error;
            }
            return {};
        }
        case Kind::Object:
            if (!value.isObject()) return where(path) + ": not an object";
            for (const Member& m : members) {
                JsonValue v = value.member(m.name);
                // A member that is present but null is treated like an absent one: an error if
                // required, otherwise skipped without checking its shape. Names match with letter
                // case ignored, as member() does.
                if (v.isNull()) {
                    if (m.required) return join(path, m.name) + ": missing";
                    continue;
                }
                std::string error = m.shape.check(v, join(path, m.name));
                if (!error.empty()) return error;
            }
            if (!element.empty()) {
                for (JsonValue v : value) {
                    std::string error = element.front().check(v, join(path, v.name()));
                    if (!error.empty()) return error;
                }
            }
            return {};
    }
    return {};
}

}  // namespace lodestar
