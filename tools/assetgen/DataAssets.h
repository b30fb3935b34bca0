#pragma once

#include <rapidjson/document.h>

#include <map>
#include <set>
#include <string>

namespace lodestar::assetgen {

// Reads the game's data files (roles, enemies, items, buffs, enchantments, the picture story,
// combat scripts, scenes) and adds to the manifest a fitting recipe for every picture, atlas frame,
// sound and tune they name that the manifest does not already provide: an item icon from the
// item's kind, skill icons for each skill, stance frames for each fighter in the atlas its role
// names, and so on. A name the manifest already has but in another atlas is added to that atlas.
// So the data may name whatever it needs and the generated tree always holds it.
class DataAssets {
  public:
    DataAssets(rapidjson::Document& manifest, std::string dataDir)
        : manifest_(manifest), dataDir_(std::move(dataDir)) {}

    // False with a message when a data file cannot be read or parsed.
    bool merge(std::string& error);
    // How many pictures and sounds the data added.
    int added() const { return added_; }

  private:
    bool load(const std::string& relative, rapidjson::Document& doc, std::string& error) const;
    // One recipe member: a number, a word or a flag.
    struct Param {
        Param(const char* k, int v) : key(k), kind(0), number(v) {}
        Param(const char* k, bool v) : key(k), kind(1), number(v) {}
        Param(const char* k, std::string v) : key(k), kind(2), word(std::move(v)) {}
        Param(const char* k, const char* v) : key(k), kind(2), word(v) {}
        const char* key;
        int kind;
        int number = 0;
        std::string word;
    };
    // Adds a picture unless the manifest holds the name; then only makes sure it is in the atlas
    // ("" for a texture of its own).
    void picture(const std::string& name, const std::string& atlas, int w, int h,
                 std::initializer_list<Param> recipe);
    // Adds a sound named by the data, unless the manifest has it, varied from a manifest sound
    // of the same recipe ("sfx" or "tune").
    void sound(const std::string& name, const char* recipe);

    void roles(const rapidjson::Value& list);
    void items(const rapidjson::Value& items, const rapidjson::Value& market);
    void buffs(const rapidjson::Value& list);
    void enchantments(const rapidjson::Value& list);
    void pictureStory(const rapidjson::Value& root);
    bool scripts(std::string& error);
    // Sounds and tunes named anywhere below `node`: "music" members, Music and SoundEffect entries.
    void sounds(const rapidjson::Value& node);

    rapidjson::Document& manifest_;
    std::string dataDir_;
    std::map<std::string, rapidjson::SizeType> pictures_;  // manifest picture name -> index
    std::set<std::string> sounds_;
    std::string error_;  // the first name that could not be made
    int added_ = 0;
};

}  // namespace lodestar::assetgen
