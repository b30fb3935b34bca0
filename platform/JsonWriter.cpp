/*
 * Builds JSON text with a RapidJSON writer that appends to a string buffer in the same private
 * struct. Each call passes one event on and returns the object, so calls can be chained, and str()
 * copies what the buffer holds so far. RapidJSON places commas and colons from the nesting it has
 * seen, so begin and end calls must pair up and key() must come before each value inside an
 * object.
 */
#include "platform/JsonWriter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace lodestar {

struct JsonWriter::Impl {
    rapidjson::StringBuffer buf;
    // Holds a reference to buf, so buf must be declared first.
    rapidjson::Writer<rapidjson::StringBuffer> w{buf};
};

JsonWriter::JsonWriter() : impl_(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

JsonWriter& JsonWriter::beginObject() {
    impl_->w.StartObject();
    return *this;
}
JsonWriter& JsonWriter::endObject() {
    impl_->w.EndObject();
    return *this;
}
JsonWriter& JsonWriter::beginArray() {
    impl_->w.StartArray();
    return *this;
}
JsonWriter& JsonWriter::endArray() {
    impl_->w.EndArray();
    return *this;
}
JsonWriter& JsonWriter::key(std::string_view name) {
    impl_->w.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()), true);
    return *this;
}
JsonWriter& JsonWriter::value(int v) {
    impl_->w.Int(v);
    return *this;
}
JsonWriter& JsonWriter::value(int64_t v) {
    impl_->w.Int64(v);
    return *this;
}
JsonWriter& JsonWriter::value(double v) {
    impl_->w.Double(v);
    return *this;
}
JsonWriter& JsonWriter::value(bool v) {
    impl_->w.Bool(v);
    return *this;
}
JsonWriter& JsonWriter::value(std::string_view v) {
    impl_->w.String(v.data(), static_cast<rapidjson::SizeType>(v.size()), true);
    return *this;
}
JsonWriter& JsonWriter::null() {
    impl_->w.Null();
    return *this;
}
JsonWriter& JsonWriter::raw(std::string_view json) {
    impl_->w.RawValue(json.data(), json.size(), rapidjson::kObjectType);
    return *this;
}

std::string JsonWriter::str() const { return std::string(impl_->buf.GetString(), impl_->buf.GetSize()); }

std::string JsonWriter::quote(std::string_view text) {
    JsonWriter w;
    w.value(text);
    return w.str();
}

}  // namespace lodestar
