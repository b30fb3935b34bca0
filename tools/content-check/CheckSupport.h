#pragma once

#include <string>
#include <string_view>

namespace lodestar {

// Places in the data and its JSON trees, as the validator's messages name them.

// A path below the asset root ("data/...") as the data folder holds it; others stay as written.
inline std::string inDataFolder(const std::string& path) {
    return path.rfind("data/", 0) == 0 ? path.substr(5) : path;
}
// "list[2]" and "child.list": an element and a member of a JSON path.
inline std::string at(std::string_view base, size_t index) {
    return std::string(base) + "[" + std::to_string(index) + "]";
}
inline std::string dot(std::string_view base, std::string_view key) {
    return base.empty() ? std::string(key) : std::string(base) + "." + std::string(key);
}

inline constexpr const char* kDefaultFile = "default.dat";

// Missions whose statuses only mark things (guides seen, gift packs bought): never records.
inline bool isMarkerMission(int id) {
    return id == 89003 || id == 89004 || id == 89006 || id == 89007;
}

}  // namespace lodestar
