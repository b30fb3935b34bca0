#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Ref.h"

namespace rapidjson {
class CrtAllocator;
template <typename BaseAllocator>
class MemoryPoolAllocator;
template <typename Encoding, typename Allocator>
class GenericValue;
template <typename CharType>
struct UTF8;
}  // namespace rapidjson

namespace lodestar {

class JsonDocument;

// A read-only view of one value in a parsed document: a tree with first child and next sibling,
// members found by name with letter case ignored (the first match wins), and integer / float /
// string readers that take a default. A view of nothing (absent member, end of siblings) is
// "null": every reader on it answers its default, so data code can read without checks.
class JsonValue {
  public:
    using RawValue = rapidjson::GenericValue<rapidjson::UTF8<char>,
                                             rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>>;

    JsonValue() = default;

    bool isNull() const;  // absent, or a JSON null
    explicit operator bool() const { return !isNull(); }
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isNumber() const;
    bool isBool() const;
    bool isContainer() const { return isObject() || isArray(); }

    // Member name when this value is a member of an object, "" otherwise.
    std::string_view name() const;

    // Tree walk over object members and array elements in document order.
    JsonValue firstChild() const;
    JsonValue nextSibling() const;
    size_t size() const;                           // number of children, 0 for a scalar
    JsonValue at(size_t i) const;                  // i-th child, null when out of range
    JsonValue member(std::string_view key) const;  // letter case ignored, first match wins
    bool hasMember(std::string_view key) const { return !member(key).isNull(); }

    // This value as a scalar. Booleans are integers (true = 1); numbers convert between integer
    // and float, truncating toward zero and clamping to the 32-bit range.
    int asInt(int def = 0) const;
    int64_t asInt64(int64_t def = 0) const;
    float asFloat(float def = 0.f) const;
    double asDouble(double def = 0.0) const;
    bool asBool(bool def = false) const { return asInt(def ? 1 : 0) != 0; }
    std::string asString(std::string_view def = {}) const;

    // The same for a member of this object.
    int getInt(std::string_view key, int def = 0) const { return member(key).asInt(def); }
    int64_t getInt64(std::string_view key, int64_t def = 0) const { return member(key).asInt64(def); }
    float getFloat(std::string_view key, float def = 0.f) const { return member(key).asFloat(def); }
    double getDouble(std::string_view key, double def = 0.0) const { return member(key).asDouble(def); }
    bool getBool(std::string_view key, bool def = false) const { return member(key).asBool(def); }
    std::string getString(std::string_view key, std::string_view def = {}) const {
        return member(key).asString(def);
    }

    // Writes this value back as compact JSON text ("" for null); nullopt when it cannot be
    // written whole (a number JSON cannot express).
    std::optional<std::string> toJson() const;

    // Iteration over children: for (JsonValue child : value) ...
    class Iterator;
    Iterator begin() const;
    Iterator end() const;

    const RawValue* raw() const { return value_; }

  private:
    friend class JsonDocument;
    JsonValue(const RawValue* value, const RawValue* parent, size_t index)
        : value_(value), parent_(parent), index_(index) {}

    const RawValue* value_ = nullptr;
    const RawValue* parent_ = nullptr;  // the container holding this value, for nextSibling
    size_t index_ = 0;
};

class JsonValue::Iterator {
  public:
    explicit Iterator(JsonValue v) : v_(v) {}
    JsonValue operator*() const { return v_; }
    Iterator& operator++() {
        v_ = v_.nextSibling();
        return *this;
    }
    bool operator!=(const Iterator& o) const { return v_.value_ != o.v_.value_; }

  private:
    JsonValue v_;
};

inline JsonValue::Iterator JsonValue::begin() const {
    return Iterator(firstChild());
}
inline JsonValue::Iterator JsonValue::end() const {
    return Iterator(JsonValue());
}

// A parsed JSON document. Malformed text yields a document with a null root, and the error with
// its source name and byte offset is reported once on stderr and kept for tools.
class JsonDocument : public Ref {
  public:
    // `source` names the text in error reports (usually the file path).
    static Ptr<JsonDocument> parse(std::string_view text, std::string_view source = "<text>");
    // Reads an asset (path relative to the asset root) and parses it; a missing file reports too.
    static Ptr<JsonDocument> parseAsset(const std::string& path);

    JsonValue root() const;
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }  // "file: offset N: message"

    JsonDocument();
    ~JsonDocument() override;

  private:
    friend struct JsonParseAccess;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

// Parses quietly (no report on stderr): for probing text that may not be JSON, such as a decoded
// stored value. Answers null on failure.
Ptr<JsonDocument> parseJsonQuietly(std::string_view text);

}  // namespace lodestar
