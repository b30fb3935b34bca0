#pragma once

// How the shipped maps join (docs/maps.md): each way out of a map and the entry point of the map
// it leads to. Some open only with the story (chapter two's boat and waterway).

#include <string>
#include <vector>

namespace lodestar::test {

struct MapLink {
    std::string fromMap;  // map names without folder and ".tmx"
    int exitId;           // the way out's trigger id
    std::string toMap;
    int entryId;
};

inline const std::vector<MapLink>& mapLinks() {
    static const std::vector<MapLink> links = {
        {"qingshi_smithy", 401, "qingshi_town", 1},
        {"qingshi_town", 401, "qingshi_smithy", 2},
        {"qingshi_town", 411, "qingshi_backhill", 1},
        {"qingshi_backhill", 401, "qingshi_town", 2},
        {"qingshi_town", 412, "heifeng_forest", 1},
        {"heifeng_forest", 401, "qingshi_town", 3},
        {"heifeng_forest", 402, "heifeng_forest_deep", 1},
        {"heifeng_forest_deep", 401, "heifeng_forest", 2},
        {"heifeng_forest", 403, "heifeng_stronghold", 1},
        {"heifeng_stronghold", 401, "heifeng_forest", 3},
        {"heifeng_stronghold", 402, "heifeng_secret", 1},
        {"heifeng_secret", 401, "heifeng_stronghold", 2},
        {"zongtan_gate", 401, "zongtan_tianchi", 1},
        {"zongtan_tianchi", 402, "zongtan_gate", 2},
        {"zongtan_tianchi", 401, "zongtan_hall", 1},
        {"zongtan_hall", 401, "zongtan_tianchi", 2},
        {"saibei_town", 402, "saibei_steppe", 1},
        {"saibei_steppe", 401, "saibei_town", 2},
        {"saibei_steppe", 402, "saibei_camp", 1},
        {"saibei_camp", 401, "saibei_steppe", 2},
        {"kunlun_foot", 401, "kunlun_path", 1},
        {"kunlun_path", 401, "kunlun_foot", 2},
        {"kunlun_path", 402, "kunlun_sect", 1},
        {"kunlun_sect", 401, "kunlun_path", 2},
        {"miaojiang_village", 402, "miaojiang_jungle", 1},
        {"miaojiang_jungle", 401, "miaojiang_village", 2},
        {"miaojiang_jungle", 402, "miaojiang_cave", 1},
        {"miaojiang_cave", 401, "miaojiang_jungle", 2},
        {"jiangnan_town", 402, "jiangnan_marsh", 1},
        {"jiangnan_marsh", 401, "jiangnan_town", 2},
        {"jiangnan_marsh", 402, "jiangnan_altar", 1},
        {"jiangnan_altar", 401, "jiangnan_marsh", 2},
    };
    return links;
}

}  // namespace lodestar::test
