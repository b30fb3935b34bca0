/*
 * Reads named #rrggbb colours from a JSON file and hands them to the picture recipes by name.
 * Colours must be loaded before they are looked up; a miss still yields a colour, so callers ask
 * missing() afterwards.
 */
#include "tools/assetgen/Palette.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

namespace lodestar::assetgen {

bool Palette::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read palette " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(ss.str().c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("colours") || !doc["colours"].IsObject()) {
        error = "palette " + path + " is not an object with \"colours\"";
        return false;
    }
    for (auto& m : doc["colours"].GetObject()) {
        std::string hex = m.value.IsString() ? m.value.GetString() : "";
        unsigned v = 0;
        if (hex.size() != 7 || hex[0] != '#' || std::sscanf(hex.c_str() + 1, "%x", &v) != 1) {
            error = "palette colour " + std::string(m.name.GetString()) + " is not #rrggbb";
            return false;
        }
        // Shifts pick red, green and blue out of v: #ff8000 becomes 1, 0.502 and 0, with alpha 1.
        colours_[m.name.GetString()] = {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f,
                                        (v & 255) / 255.0f, 1};
    }
    return true;
}

Rgba Palette::operator()(std::string_view name) const {
    auto it = colours_.find(name);
    if (it != colours_.end()) return it->second;
    // Keeps the first missing name and ignores later ones; the member is mutable because this
    // lookup is const.
    if (missing_.empty()) missing_ = std::string(name);
    return {1, 0, 1, 1};
}

}  // namespace lodestar::assetgen
