#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lodestar {

// Writes compact JSON in exactly the order the caller gives: the game's saved state is written by
// hand in a fixed key order. Commas and string escaping are handled here, so text from the player
// or from data can never break the document or add members.
class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);

    JsonWriter& value(int v);
    JsonWriter& value(int64_t v);
    JsonWriter& value(double v);
    JsonWriter& value(bool v);
    JsonWriter& value(std::string_view v);
    JsonWriter& value(const char* v) { return value(std::string_view(v)); }
    JsonWriter& null();
    // Inserts a complete JSON text as one value (a nested toJsonString result).
    JsonWriter& raw(std::string_view json);

    // key(name).value(v) in one call.
    template <class T>
    JsonWriter& member(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }

    // The text written so far; complete once every object and array is closed.
    std::string str() const;

    // A JSON string literal for `text`, quotes included.
    static std::string quote(std::string_view text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lodestar
