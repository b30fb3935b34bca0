/*
 * Reads XML property lists into a tree of PlistValue and offers forgiving lookups on it.
 * parsePlist() lets tinyxml2 parse the text, then parseElement() converts the elements
 * recursively; one bad element rejects the whole document, so callers never get a partial tree.
 * The getters fall back when a key is missing and convert between types where they can. The
 * parsePlistNumbers() family reads geometry written as strings.
 */
#include "platform/Plist.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace lodestar {

// The pointer refers into this value's dict, so it lasts only as long as that entry.
const PlistValue* PlistValue::find(const std::string& key) const {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

// The fallback covers only a missing key. Numbers return their text as written in the file.
std::string PlistValue::getString(const std::string& key, const std::string& fallback) const {
    const PlistValue* v = find(key);
    return v ? v->text : fallback;
}

double PlistValue::getNumber(const std::string& key, double fallback) const {
    const PlistValue* v = find(key);
    if (!v) return fallback;
    if (v->type == Type::Integer || v->type == Type::Real) return v->number;
    if (v->type == Type::Boolean) return v->boolean ? 1 : 0;
    char* end = nullptr;
    double d = std::strtod(v->text.c_str(), &end);
    // Text with a leading number counts: "12px" gives 12, while "abc" converts nothing and gives
    // the fallback.
    return end == v->text.c_str() ? fallback : d;
}

bool PlistValue::getBool(const std::string& key, bool fallback) const {
    const PlistValue* v = find(key);
    if (!v) return fallback;
    if (v->type == Type::Boolean) return v->boolean;
    if (v->type == Type::Integer || v->type == Type::Real) return v->number != 0;
    // Other text, such as "yes", is false rather than the fallback.
    return v->text == "true" || v->text == "1";
}

namespace {
std::optional<PlistValue> parseElement(const tinyxml2::XMLElement* e, int depth) {
    // The root is depth 0, so values down to depth 64 are accepted; this bounds the recursion.
    if (depth > 64) return std::nullopt;  // hostile nesting
    PlistValue v;
    const char* name = e->Name();
    const char* text = e->GetText();
    if (std::strcmp(name, "dict") == 0) {
        v.type = PlistValue::Type::Dict;
        // Children must alternate key and value. Each pass takes both, and k = val lets the loop
        // step on to the next key. A repeated key keeps its last value.
        for (auto* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) return std::nullopt;
            auto* val = k->NextSiblingElement();
            if (!val) return std::nullopt;
            auto parsed = parseElement(val, depth + 1);
            if (!parsed) return std::nullopt;
            v.dict[k->GetText() ? k->GetText() : ""] = std::move(*parsed);
            k = val;
        }
    } else if (std::strcmp(name, "array") == 0) {
        v.type = PlistValue::Type::Array;
        for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            auto parsed = parseElement(c, depth + 1);
            if (!parsed) return std::nullopt;
            v.array.push_back(std::move(*parsed));
        }
    } else if (std::strcmp(name, "string") == 0) {
        v.text = text ? text : "";
    } else if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0) {
        v.type = name[0] == 'i' ? PlistValue::Type::Integer : PlistValue::Type::Real;
        // The text is kept beside the number for getString(). Text that is not a number gives 0
        // instead of an error.
        v.text = text ? text : "0";
        v.number = std::strtod(v.text.c_str(), nullptr);
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        v.type = PlistValue::Type::Boolean;
        v.boolean = name[0] == 't';
    } else if (std::strcmp(name, "data") == 0 || std::strcmp(name, "date") == 0) {
        // Both names begin with "dat", so the last letter decides. The content stays as raw text;
        // data is not decoded.
        v.type = name[1] == 'a' && name[2] == 't' && name[3] == 'a' ? PlistValue::Type::Data
                                                                    : PlistValue::Type::Date;
        v.text = text ? text : "";
    } else {
        return std::nullopt;
    }
    return v;
}
}  // namespace

std::optional<PlistValue> parsePlist(std::string_view xml, std::string* error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        if (error) *error = std::string("malformed property list: ") + doc.ErrorStr();
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The plist wrapper is optional, and only its first child element is read.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root) {
        if (error) *error = "property list without a value";
        return std::nullopt;
    }
    auto v = parseElement(root, 0);
    if (!v && error) *error = "property list with an unknown or unbalanced element";
    return v;
}

// Collects the numbers in order and skips everything else: "{{2,3},{10,20}}" gives 2, 3, 10, 20.
std::vector<float> parsePlistNumbers(std::string_view text) {
    std::vector<float> out;
    // strtof needs a terminated string, which a string_view does not promise.
    std::string s(text);
    const char* p = s.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float f = std::strtof(p, &end);
            // A lone sign or dot is no number; stepping past it keeps the loop from standing
            // still.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(f);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// Fewer than four numbers give the zero rectangle; extra ones are ignored. Points and sizes do the
// same with two.
Rect parsePlistRect(std::string_view text) {
    auto n = parsePlistNumbers(text);
    if (n.size() < 4) return Rect::ZERO;
    return Rect(n[0], n[1], n[2], n[3]);
}

Vec2 parsePlistPoint(std::string_view text) {
    auto n = parsePlistNumbers(text);
    if (n.size() < 2) return Vec2::ZERO;
    return Vec2(n[0], n[1]);
}

Size parsePlistSize(std::string_view text) {
    auto n = parsePlistNumbers(text);
    if (n.size() < 2) return Size::ZERO;
    return Size(n[0], n[1]);
}

}  // namespace lodestar
