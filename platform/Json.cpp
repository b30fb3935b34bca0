/*
 * Parses JSON with RapidJSON and offers light views into the result. Text from parse, parseAsset
 * and parseJsonQuietly goes through JsonParseAccess::run, which scans the nesting, parses, then
 * looks for numbers out of range; a failure at any step leaves a null root and an error text. A
 * JsonValue holds bare pointers into the document's tree, so the JsonDocument must outlive its
 * views and the names they return.
 */
#include "platform/Json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/FileUtils.h"

namespace lodestar {

using rapidjson::Value;

struct JsonDocument::Impl {
    rapidjson::Document doc;
};

// Constructor and destructor are defined here because unique_ptr needs the complete Impl, which
// the header only declares.
JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}
JsonDocument::~JsonDocument() = default;

namespace {

bool keyEquals(const Value& name, std::string_view key) {
    // Without the length test, strncasecmp would match the name "stars" to the key "star", as it
    // compares just key.size() bytes.
    if (name.GetStringLength() != key.size()) return false;
    return strncasecmp(name.GetString(), key.data(), key.size()) == 0;
}

// Converting a double outside the integer's range is undefined behaviour, so the limits are tested
// before the cast. For int, 3.9 gives 3, -3.9 gives -3 and 1e12 gives 2147483647. The int64_t
// maximum rounds up to 2^63 as a double, which is why equality must clamp as well.
template <class Int>
Int clampToInt(double d, Int def) {
    if (std::isnan(d)) return def;
    d = std::trunc(d);
    if (d <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (d >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(d);
}

// The reader and every walk over a document recurse once per level: text nested deeper than any
// of the game's files (a damaged store value, a hostile service answer) would overflow the stack.
constexpr size_t kMaxNesting = 512;

// The offset of the bracket that opens level kMaxNesting + 1, or npos.
size_t tooDeepAt(std::string_view text) {
    // A plain loop, so the scan itself cannot run out of stack. Brackets inside strings do not
    // count, and an escaped quote does not end a string. Mismatched brackets are left for the
    // parser to report.
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 test keeps a stray closing bracket from wrapping the unsigned depth
            // round to a huge value.
            --depth;
        }
    }
    return std::string_view::npos;
}

// The path of the first number that does not fit a double (RapidJSON reads 306E306 as infinity),
// such as "items[2].star"; nullopt when every number is finite. Recursion is bounded by kMaxNesting.
std::optional<std::string> nonFiniteAt(const Value& v, const std::string& path) {
    // When the whole document is one such number the path is empty, yet the optional still holds a
    // value, so callers must test the optional and not the text.
    if (v.IsNumber()) return std::isfinite(v.GetDouble()) ? std::nullopt : std::optional(path);
    if (v.IsObject()) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            std::string name(it->name.GetString(), it->name.GetStringLength());
            if (auto at = nonFiniteAt(it->value, path.empty() ? name : path + "." + name)) return at;
        }
    } else if (v.IsArray()) {
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
            if (auto at = nonFiniteAt(v[i], path + "[" + std::to_string(i) + "]")) return at;
    }
    return std::nullopt;
}

}  // namespace

struct JsonParseAccess {
    static Ptr<JsonDocument> run(std::string_view text, std::string_view source, bool report) {
        Ptr<JsonDocument> doc = make<JsonDocument>();
        auto& d = doc->impl_->doc;
        char buf[64];
        // Has to come before Parse, which is itself recursive.
        if (size_t deep = tooDeepAt(text); deep != std::string_view::npos) {
            // buf takes just the fixed words and the offset; the source name can be of any length
            // and is joined as a std::string.
            std::snprintf(buf, sizeof buf, ": offset %zu: ", deep);
            doc->error_ =
                std::string(source) + buf + "nested deeper than " + std::to_string(kMaxNesting) + " levels";
            if (report) std::fprintf(stderr, "lodestar: bad JSON in %s\n", doc->error_.c_str());
            return doc;
        }
        d.Parse(text.data(), text.size());
        if (d.HasParseError()) {
            std::snprintf(buf, sizeof buf, ": offset %zu: ", d.GetErrorOffset());
            doc->error_ = std::string(source) + buf + rapidjson::GetParseError_En(d.GetParseError());
            d.SetNull();
            if (report) std::fprintf(stderr, "lodestar: bad JSON in %s\n", doc->error_.c_str());
        } else if (auto at = nonFiniteAt(d, "")) {
            bool whole = d.IsNumber();  // a document that is just a number has no member path
            doc->error_ = std::string(source) + ": " + (whole ? "the document" : "member '" + *at + "'") +
                          ": number out of range";
            // Drops the whole tree, so that root() is null whenever ok() is false.
            d.SetNull();
            if (report) std::fprintf(stderr, "lodestar: bad JSON in %s\n", doc->error_.c_str());
        }
        return doc;
    }
};

Ptr<JsonDocument> JsonDocument::parse(std::string_view text, std::string_view source) {
    return JsonParseAccess::run(text, source, true);
}

Ptr<JsonDocument> parseJsonQuietly(std::string_view text) {
    Ptr<JsonDocument> doc = JsonParseAccess::run(text, "<text>", false);
    // Tested by ok() and not by the root: the text "null" is valid JSON and gives back a document
    // whose root is null.
    return doc->ok() ? doc : nullptr;
}

Ptr<JsonDocument> JsonDocument::parseAsset(const std::string& path) {
    std::string error;
    auto text = FileUtils::getInstance().readAsset(path, &error);
    if (!text) {
        Ptr<JsonDocument> doc = make<JsonDocument>();
        // ok() looks at error_ alone, so this document counts as failed only because readAsset
        // described the failure.
        doc->error_ = error;
        std::fprintf(stderr, "lodestar: %s\n", error.c_str());
        return doc;
    }
    return parse(*text, path);
}

JsonValue JsonDocument::root() const {
    const Value& v = impl_->doc;
    // The root has no parent, hence no name and no sibling.
    return JsonValue(&v, nullptr, 0);
}

bool JsonValue::isNull() const {
    return !value_ || value_->IsNull();
}
bool JsonValue::isObject() const {
    return value_ && value_->IsObject();
}
bool JsonValue::isArray() const {
    return value_ && value_->IsArray();
}
bool JsonValue::isString() const {
    return value_ && value_->IsString();
}
bool JsonValue::isNumber() const {
    return value_ && value_->IsNumber();
}
bool JsonValue::isBool() const {
    return value_ && value_->IsBool();
}

std::string_view JsonValue::name() const {
    if (!value_ || !parent_ || !parent_->IsObject()) return {};
    const auto& m = parent_->MemberBegin()[index_];
    return {m.name.GetString(), m.name.GetStringLength()};
}

size_t JsonValue::size() const {
    if (isObject()) return value_->MemberCount();
    if (isArray()) return value_->Size();
    return 0;
}

JsonValue JsonValue::at(size_t i) const {
    // The container and the index travel with each child; name() and nextSibling() work from them.
    if (isObject() && i < value_->MemberCount()) return JsonValue(&value_->MemberBegin()[i].value, value_, i);
    if (isArray() && i < value_->Size())
        return JsonValue(&(*value_)[static_cast<rapidjson::SizeType>(i)], value_, i);
    return {};
}

JsonValue JsonValue::firstChild() const {
    return at(0);
}

JsonValue JsonValue::nextSibling() const {
    if (!parent_) return {};
    JsonValue parent(parent_, nullptr, 0);
    // Past the last child, at() answers an empty view, and that ends a range-based for loop.
    return parent.at(index_ + 1);
}

JsonValue JsonValue::member(std::string_view key) const {
    if (!isObject()) return {};
    size_t i = 0;
    // A linear search in document order, so each lookup costs time in proportion to the number of
    // members.
    for (auto it = value_->MemberBegin(); it != value_->MemberEnd(); ++it, ++i) {
        if (keyEquals(it->name, key)) return JsonValue(&it->value, value_, i);
    }
    return {};
}

int JsonValue::asInt(int def) const {
    if (!value_) return def;
    if (value_->IsBool()) return value_->GetBool() ? 1 : 0;
    if (value_->IsInt()) return value_->GetInt();
    // Reached by fractions and by whole numbers too big for int: 3000000000 comes back as
    // 2147483647.
    if (value_->IsNumber()) return clampToInt<int>(value_->GetDouble(), def);
    return def;
}

int64_t JsonValue::asInt64(int64_t def) const {
    if (!value_) return def;
    if (value_->IsBool()) return value_->GetBool() ? 1 : 0;
    // Read directly, since a double holds every whole number exactly only up to 2^53.
    if (value_->IsInt64()) return value_->GetInt64();
    if (value_->IsNumber()) return clampToInt<int64_t>(value_->GetDouble(), def);
    return def;
}

double JsonValue::asDouble(double def) const {
    if (!value_) return def;
    if (value_->IsBool()) return value_->GetBool() ? 1.0 : 0.0;
    if (value_->IsNumber()) return value_->GetDouble();
    return def;
}

float JsonValue::asFloat(float def) const {
    return static_cast<float>(asDouble(def));
}

std::string JsonValue::asString(std::string_view def) const {
    // Numbers and booleans are not turned into text: they answer def.
    if (!value_ || !value_->IsString()) return std::string(def);
    return std::string(value_->GetString(), value_->GetStringLength());
}

std::optional<std::string> JsonValue::toJson() const {
    // A view of nothing gives "", while a JSON null that is present is written as "null".
    if (!value_) return std::string();
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    if (!value_->Accept(w)) return std::nullopt;  // the writer stopped part way: never keep a cut text
    return std::string(buf.GetString(), buf.GetSize());
}

}  // namespace lodestar
