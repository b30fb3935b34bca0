/*
 * Reads the game's data files and adds a manifest entry for each picture or sound they name that
 * the manifest lacks. merge first indexes the existing entries, then parses the config files and
 * walks them, the combat scripts and the scenes. The walkers end in picture and sound, which
 * append to the manifest and use pictures_ and sounds_ to keep names unique. Whoever names a
 * picture first fixes its size and recipe, so the order of the walk matters. Variations come from
 * ids and name hashes, not from chance, so the same data gives the same manifest.
 */
#include "tools/assetgen/DataAssets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace lodestar::assetgen {

namespace fs = std::filesystem;
using rapidjson::SizeType;
using rapidjson::Value;

namespace {

// A missing key, or a parent that is not an object, yields a shared null value. Lookups can
// therefore be chained without checks: str and num on that null give "" and 0. The reference
// points into the document, so it must not outlive it.
const Value& member(const Value& v, const char* key) {
    static const Value none;
    if (!v.IsObject()) return none;
    auto it = v.FindMember(key);
    return it != v.MemberEnd() ? it->value : none;
}

std::string str(const Value& v, const char* key) {
    const Value& m = member(v, key);
    return m.IsString() ? m.GetString() : "";
}

// Only a JSON integer counts: "7" in quotes or 7.5 gives 0, the same as a missing key.
int num(const Value& v, const char* key) {
    const Value& m = member(v, key);
    return m.IsInt() ? m.GetInt() : 0;
}

// The names of the .dat files directly in `folder`, sorted; none when there is no such folder.
std::vector<std::string> datFiles(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".dat")
            files.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the order of the added entries, and the
    // choices in sound that depend on it, repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// The first character of a UTF-8 name, for seals that carry it.
std::string firstChar(const std::string& s) {
    if (s.empty()) return "";
    unsigned char c = s[0];
    // The lead byte tells the length of the character: "狼" starts with 0xE7, so three bytes are
    // taken. The min below covers a name cut off in the middle of one.
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return s.substr(0, std::min(n, s.size()));
}

// The first two characters, for the enchantment plates.
std::string firstTwo(const std::string& s) {
    std::string a = firstChar(s);
    // For a one-character name substr starts exactly at the end, which is allowed and adds
    // nothing.
    return a + firstChar(s.substr(a.size()));
}

// The number after the last '_' of a frame name ("x_3.png" -> 3), 1 when there is none.
int frameIndex(const std::string& name) {
    size_t us = name.rfind('_'), dot = name.rfind('.');
    // The digits must fill the whole space between '_' and the last dot: "x_12.png" gives 12,
    // while "x_.png" and "x_3b.png" give 1. "x_0.png" is raised to 1, as frames count from 1.
    if (us == std::string::npos || dot == std::string::npos || dot <= us + 1) return 1;
    int n = 0;
    for (size_t i = us + 1; i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9') return 1;
        n = n * 10 + (name[i] - '0');
    }
    return std::max(1, n);
}

// The three heroes keep their own looks; everyone else borrows a face by id.
int heroOf(int id) {
    // Id 2 stays 2; 4 becomes 1 + 4 % 3 = 2 and 6 becomes 1.
    return id >= 1 && id <= 3 ? id : 1 + id % 3;
}

const std::array<const char*, 4> kSealStyles = {"red", "ink", "bronze", "jade"};
const std::array<const char*, 6> kRobes = {"inkSoft",  "bronzeDark", "lacquerDark",
                                           "jadeDark", "inkWash",    "sealDark"};
const std::array<const char*, 6> kEffects = {"burst", "spark", "smoke", "ring", "success", "revive"};

// Enemies whose names say they are animals get a beast's shape instead of a fighter's.
bool beastName(const std::string& name) {
    for (const char* animal :
         {"狼", "虎", "豹", "熊", "蛇", "狐", "鹤", "鹰", "猿", "蛛", "蝎", "蝠", "獾", "豺", "蟒"})
        if (name.find(animal) != std::string::npos) return true;
    return false;
}

// The shape and coat a beast's name says it has ("小白狐": a white hound-shaped fox, "玄龟": a dark
// turtle, "火凤": a red bird); empty where the name says nothing, so the variant decides.
struct BeastLook {
    std::string shape, coat;
};
BeastLook beastLook(const std::string& name) {
    auto has = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (name.find(w) != std::string::npos) return true;
        return false;
    };
    BeastLook look;
    // Shape and coat are chosen separately, and in each chain the first match wins, so the order
    // of the tests is part of the result.
    if (has({"龟", "鳖"}))
        look.shape = "turtle";
    else if (has({"鹤", "鹰", "凤", "鸾", "雀", "鸟"}))
        look.shape = "bird";
    else if (has({"虎", "豹", "猊", "狮"}))
        look.shape = "tiger";
    else if (has({"狐", "狼", "豺", "獾", "熊", "猿", "犬"}))
        look.shape = "hound";
    // "白狼" is white because 白 is tested before 狼, while "金凤" gets sealLight, not ap, because 凤 is
    // tested before 金.
    if (has({"白", "雪"}))
        look.coat = "white";
    else if (has({"玄", "黑", "灰", "狼"}))
        look.coat = "inkSoft";
    else if (has({"火", "赤", "红", "凤"}))
        look.coat = "sealLight";
    else if (has({"青", "碧", "鸾"}))
        look.coat = "jadeLight";
    else if (has({"金", "黄"}))
        look.coat = "ap";
    return look;
}

// Types not in the table, and items without a type, become a "ticket".
std::string itemKind(const std::string& type) {
    static const std::map<std::string, std::string> kinds = {
        {"Broadsword", "broadsword"}, {"Flute", "flute"},       {"Sword", "sword"},
        {"Armor_Man", "armor"},       {"Armor_Woman", "dress"}, {"Shoes", "shoes"},
        {"Accessories", "ring"},      {"Medicine", "pill"},     {"RemoveDebuffMedicine", "pill"},
        {"ForgeMaterial", "stone"},   {"PetFood", "food"},      {"Stone", "stone"}};
    auto it = kinds.find(type);
    return it != kinds.end() ? it->second : "ticket";
}

}  // namespace

// A file that cannot be opened leaves a null document and still succeeds; the walkers find nothing
// in it. A file that opens but is empty or malformed is an error, and the caller should stop.
bool DataAssets::load(const std::string& relative, rapidjson::Document& doc, std::string& error) const {
    std::ifstream in(fs::path(dataDir_) / relative, std::ios::binary);
    if (!in) {
        doc.SetNull();
        return true;  // a file the data does not have names nothing
    }
    std::stringstream ss;
    ss << in.rdbuf();
    doc.Parse(ss.str().c_str());
    if (doc.HasParseError()) {
        error = "data file " + relative + " does not parse";
        return false;
    }
    return true;
}

// Adds the picture, or, if the name is known, only makes sure it is listed in `atlas`; the size
// and recipe given then are ignored. An empty name is skipped, so callers pass optional fields
// straight from the data. An empty `atlas` means the picture belongs to no atlas.
void DataAssets::picture(const std::string& name, const std::string& atlas, int w, int h,
                         std::initializer_list<Param> recipe) {
    if (name.empty()) return;
    auto& alloc = manifest_.GetAllocator();
    Value& list = manifest_["pictures"];
    auto known = pictures_.find(name);
    if (known != pictures_.end()) {
        Value& e = list[known->second];
        if (atlas.empty()) return;
        if (!e.HasMember("atlases") || !e["atlases"].IsArray())
            e.AddMember("atlases", Value(rapidjson::kArrayType), alloc);
        Value& atlases = e["atlases"];
        for (auto& a : atlases.GetArray())
            if (a.IsString() && atlas == a.GetString()) return;
        // A texture picture stays one; the same drawing also goes into the atlas under its name.
        if (atlases.Size() == 0 && name.rfind("data/", 0) == 0) return;
        // Reached when the atlas is new to this picture. An entry with no atlas whose name starts
        // with "data/" has already returned above; one with another kind of name gains its first
        // atlas here.
        atlases.PushBack(Value(atlas.c_str(), alloc), alloc);
        return;
    }
    Value e(rapidjson::kObjectType);
    e.AddMember("name", Value(name.c_str(), alloc), alloc);
    Value atlases(rapidjson::kArrayType);
    if (!atlas.empty()) atlases.PushBack(Value(atlas.c_str(), alloc), alloc);
    e.AddMember("atlases", atlases, alloc);
    Value size(rapidjson::kArrayType);
    size.PushBack(w, alloc).PushBack(h, alloc);
    e.AddMember("size", size, alloc);
    for (const Param& p : recipe) {
        // Kind 0 is a number, 1 a flag held as zero or non-zero, and anything else a word. Words
        // and keys are copied into the manifest's allocator, as the recipe is gone after the call.
        Value v = p.kind == 0   ? Value(p.number)
                  : p.kind == 1 ? Value(p.number != 0)
                                : Value(p.word.c_str(), alloc);
        e.AddMember(Value(p.key, alloc), v, alloc);
    }
    // Size before the push is the index the new entry will have. Indices are kept rather than
    // pointers because PushBack may move the array's elements.
    pictures_[name] = list.Size();
    list.PushBack(e, alloc);
    ++added_;
}

// Makes an entry for a new name by copying an existing one with the same recipe and altering its
// pitch. The models include copies added by earlier calls, so the pick depends on the order of
// calls as well as on the name: with 3 models a hash of 10 takes index 1, with 4 it takes index 2.
void DataAssets::sound(const std::string& name, const char* recipe) {
    if (name.empty() || sounds_.count(name)) return;
    auto& alloc = manifest_.GetAllocator();
    Value& list = manifest_["sounds"];
    std::vector<SizeType> models;
    for (SizeType i = 0; i < list.Size(); ++i)
        if (str(list[i], "recipe") == recipe) models.push_back(i);
    if (models.empty()) {
        // The walk goes on after this, and merge reports the message at its end. A later failure
        // replaces it, so only the last such name is shown.
        error_ = name + " is named by the data, but the manifest has no " + recipe + " to make it from";
        return;
    }
    uint32_t h = hashName(name);
    // A deep copy, so the changes below leave the model alone. The model must have a "name", since
    // operator[] expects the member to exist.
    Value copy(list[models[h % models.size()]], alloc);
    copy["name"].SetString(name.c_str(), alloc);
    // A tune in another key and a sound played a little higher or lower, so that no two names
    // sound the same.
    if (std::string(recipe) == "tune" && copy.HasMember("root")) {
        static const std::array<const char*, 5> roots = {"C4", "D4", "E4", "G4", "A4"};
        // The hash is shifted so that the key does not simply follow the choice of model, which
        // uses the unshifted value.
        copy["root"].SetString(roots[(h >> 8) % roots.size()], alloc);
    } else if (copy.HasMember("notes") && copy["notes"].IsArray()) {
        static const std::array<const char*, 5> octaves = {"3", "4", "5", "6", "7"};
        // The shift is -1, 0 or 1 octave and is the same for all notes, so the intervals between
        // shifted notes are kept.
        int shift = int((h >> 8) % 3) - 1;
        for (auto& note : copy["notes"].GetArray()) {
            if (!note.IsArray() || note.Size() < 2 || !note[1].IsString()) continue;
            std::string pitch = note[1].GetString();
            // Only octaves 4 to 6 move, which keeps the index below within the table: '4' with -1
            // is 4 - 3 - 1 = 0, giving "3", and '6' with 1 is 4, giving "7". Other notes stay as
            // they are.
            if (pitch.size() < 2 || pitch.back() < '4' || pitch.back() > '6') continue;
            pitch.back() = octaves[pitch.back() - '3' + shift][0];
            note[1].SetString(pitch.c_str(), alloc);
        }
    }
    sounds_.insert(name);
    list.PushBack(copy, alloc);
    ++added_;
}

// Names the battle frames, queue head, portraits and skill icons of each role, for both the role
// and the enemy file. The look is drawn from the id's hash, so it survives a change of name,
// except that a beast's shape and coat and the text on a seal come from the name.
void DataAssets::roles(const Value& list) {
    if (!list.IsArray()) return;
    for (const Value& r : list.GetArray()) {
        int id = num(r, "id");
        std::string type = str(r, "type"), name = str(r, "name");
        uint32_t h = hashName(std::to_string(id));
        int variant = 1 + int(h % 15);
        // Pets are beasts whatever their name; enemies only when it contains an animal; other
        // types are drawn as fighters.
        bool beast = type == "Pet" || (type == "Enemy" && beastName(name));
        const BeastLook look = beastLook(name);
        const Value& fp = member(r, "fightPrepare");
        std::string atlas = str(fp, "path");
        const Value& frames = member(fp, "list");
        if (frames.IsArray()) {
            int n = int(frames.Size());
            for (int i = 0; i < n; ++i) {
                // A frame that is not a string is skipped but keeps its number, so the frames
                // after it hold their place in the cycle.
                if (!frames[SizeType(i)].IsString()) continue;
                std::string f = frames[SizeType(i)].GetString();
                if (beast)
                    picture(f, atlas, 96, 96,
                            {{"recipe", "beast"},
                             {"variant", variant},
                             {"frame", i + 1},
                             {"frames", n},
                             {"shape", look.shape},
                             {"coat", look.coat}});
                else if (type == "Player")
                    picture(f, atlas, 96, 120,
                            {{"recipe", "fighter"},
                             {"hero", heroOf(id)},
                             {"pose", "stand"},
                             {"frame", i + 1},
                             {"frames", n}});
                else
                    picture(f, atlas, 96, 120,
                            {{"recipe", "fighter"},
                             {"hero", heroOf(id)},
                             {"pose", "stand"},
                             {"frame", i + 1},
                             {"frames", n},
                             {"dir", "es"},
                             {"robe", kRobes[h % kRobes.size()]}});
            }
        }
        std::string head = str(r, "combatQueueHeadPath");
        if (type == "Player")
            picture(head, "data/images/battle_queue.plist", 56, 56,
                    {{"recipe", "head"}, {"hero", heroOf(id)}});
        else if (type == "Pet")
            picture(head, "data/images/battle_queue.plist", 56, 56,
                    {{"recipe", "beast"},
                     {"variant", variant},
                     {"frame", 1},
                     {"frames", 1},
                     {"backdrop", true},
                     {"shape", look.shape},
                     {"coat", look.coat}});
        else
            picture(head, "data/images/battle_queue.plist", 56, 56,
                    {{"recipe", "seal"},
                     {"text", firstChar(name)},
                     {"style", kSealStyles[h % kSealStyles.size()]}});
        // Portraits go in no atlas. A role without this field gives an empty name, which picture
        // ignores.
        picture(str(r, "avatarBig"), "", 300, 400,
                {{"recipe", "portrait"}, {"hero", heroOf(id)}, {"frame", false}});
        if (type == "Pet")
            picture(str(r, "photo"), "", 300, 380,
                    {{"recipe", "beast"},
                     {"variant", variant},
                     {"frame", 1},
                     {"frames", 1},
                     {"backdrop", true},
                     {"shape", look.shape},
                     {"coat", look.coat}});
        else
            picture(str(r, "photo"), "", 300, 380,
                    {{"recipe", "portrait"}, {"hero", heroOf(id)}, {"frame", true}});
        // The screens name skill icons by skill id: heroes' lists and chooser, pets' panel.
        const Value& skills = member(r, "skills");
        if (!skills.IsArray()) continue;
        for (const Value& s : skills.GetArray()) {
            int sid = num(s, "id");
            std::string n = std::to_string(sid);
            const char* atlas = "data/images/skill_icon.plist";
            // The three icons share one seed and differ in size only. When two heroes have the
            // same skill id, the first one listed sets the look, as picture keeps the first
            // recipe.
            if (type == "Player") {
                picture("system_skill_" + n + ".png", atlas, 70, 70,
                        {{"recipe", "skillicon"}, {"seed", sid}, {"hero", heroOf(id)}});
                picture("system_skill_" + n + "_s.png", atlas, 40, 40,
                        {{"recipe", "skillicon"}, {"seed", sid}, {"hero", heroOf(id)}});
                picture("combat_skill_" + n + ".png", atlas, 64, 64,
                        {{"recipe", "skillicon"}, {"seed", sid}, {"hero", heroOf(id)}});
            } else if (type == "Pet") {
                // Pet icons take the hero from the skill id, not the pet's id, so pets sharing a
                // skill agree on its icon.
                picture("pet_skill_" + n + ".png", atlas, 60, 60,
                        {{"recipe", "skillicon"}, {"seed", sid}, {"hero", heroOf(sid)}});
            }
        }
    }
}

void DataAssets::items(const Value& items, const Value& market) {
    std::map<std::string, std::string> kinds;  // icon name -> item kind
    if (items.IsObject())
        for (auto& m : items.GetObject()) {
            std::string icon = str(m.value, "imagePath");
            int id = std::atoi(m.name.GetString());
            // The tier is the tens digit of the id, held to 0 to 7: item 123 gives 12 % 10 = 2,
            // and 195 gives 9, cut to 7. Items sharing an icon keep the first one's kind and tier.
            picture(icon, "data/images/itemIcon.plist", 64, 64,
                    {{"recipe", "itemicon"},
                     {"kind", itemKind(str(m.value, "type"))},
                     {"tier", std::clamp(id / 10 % 10, 0, 7)}});
        }
    // The market shows goods by item icon too; coins, packs and pets have manifest pictures.
    if (!market.IsObject()) return;
    for (auto& tab : market.GetObject()) {
        if (!tab.value.IsArray()) continue;
        for (const Value& offer : tab.value.GetArray()) {
            std::string icon = str(offer, "imagePath");
            // Runs after the items on purpose: an icon they have named keeps its real kind, and
            // only one that is still unknown becomes a ticket.
            if (icon.rfind("item_", 0) == 0)
                picture(icon, "data/images/itemIcon.plist", 64, 64,
                        {{"recipe", "itemicon"}, {"kind", "ticket"}, {"tier", 0}});
        }
    }
}

void DataAssets::buffs(const Value& list) {
    if (!list.IsArray()) return;
    for (const Value& b : list.GetArray()) {
        int id = num(b, "id");
        // Buffs with the same path share one picture, which carries the first buff's character and
        // style.
        picture(str(b, "path"), "data/images/battle_common.plist", 24, 24,
                {{"recipe", "seal"},
                 {"text", firstChar(str(b, "name"))},
                 {"style", kSealStyles[hashName(std::to_string(id)) % 4]}});
    }
}

void DataAssets::enchantments(const Value& list) {
    if (!list.IsArray()) return;
    for (const Value& e : list.GetArray()) {
        int id = num(e, "id");
        // The name is built from the id, not read from the data. Styles follow the id in turn: 4
        // is "red", 5 "ink", 6 "bronze", 7 "jade".
        picture("title_affix_" + std::to_string(id) + ".png", "data/images/affix.plist", 72, 30,
                {{"recipe", "seal"}, {"text", firstTwo(str(e, "name"))}, {"style", kSealStyles[id % 4]}});
    }
}

void DataAssets::pictureStory(const Value& root) {
    const Value& list = member(root, "list");
    if (!list.IsArray()) return;
    int i = 0;
    // The seed advances for each entry, even one whose path is empty or already known, so the
    // third entry always gets 43.
    for (const Value& e : list.GetArray())
        picture(str(e, "path"), "", 1136, 640,
                {{"recipe", "backdrop"}, {"kind", "title"}, {"seed", 41 + i++}});
}

// Searches the whole tree, since sounds may be named at any depth. An object names one by its
// "path" when its type is Music or SoundEffect, or by a "music" string whatever its type. Names
// met again cost nothing, as sound skips them.
void DataAssets::sounds(const Value& node) {
    if (node.IsArray()) {
        for (const Value& v : node.GetArray())
            sounds(v);
        return;
    }
    if (!node.IsObject()) return;
    std::string type = str(node, "type");
    if (type == "Music") sound(str(node, "path"), "tune");
    if (type == "SoundEffect") sound(str(node, "path"), "sfx");
    sound(str(node, "music"), "tune");
    for (auto& m : node.GetObject())
        sounds(m.value);
}

bool DataAssets::scripts(std::string& error) {
    for (const std::string& file : datFiles(fs::path(dataDir_) / "animations/combat")) {
        rapidjson::Document doc;
        if (!load("animations/combat/" + file, doc, error)) return false;
        std::string atlas;
        const Value& paths = member(doc, "paths");
        if (paths.IsArray() && paths.Size() > 0 && paths[0].IsString()) atlas = paths[0].GetString();
        // Hashed from the file name, so all new frames of one script show the same kind of effect.
        const char* kind = kEffects[hashName(file) % kEffects.size()];
        // Frame animations anywhere in the script's tree: effect frames in the script's first atlas.
        std::vector<const Value*> stack = {&doc};
        // An explicit stack of pointers into doc, valid because doc is not changed during the
        // walk. The last child pushed is visited first, which affects only the order of the
        // entries.
        while (!stack.empty()) {
            const Value& n = *stack.back();
            stack.pop_back();
            if (n.IsArray())
                for (const Value& v : n.GetArray())
                    stack.push_back(&v);
            if (!n.IsObject()) continue;
            const Value& content = member(n, "content");
            if (str(n, "type") == "Animation" && content.IsObject() && !atlas.empty()) {
                // The keys of "content" are the frame names, so their count is the length of the
                // animation. A frame number above it is lowered to fit: "x_12.png" among 8 frames
                // becomes frame 8.
                int frames = int(content.MemberCount());
                for (auto& f : content.GetObject())
                    picture(f.name.GetString(), atlas, 160, 160,
                            {{"recipe", "effect"},
                             {"kind", kind},
                             {"frame", std::min(frameIndex(f.name.GetString()), frames)},
                             {"frames", frames}});
            }
            for (auto& m : n.GetObject())
                stack.push_back(&m.value);
        }
        // Outside the atlas check, so a script without an atlas still has its sounds added.
        sounds(doc);
    }
    return true;
}

// Needs "pictures" and "sounds" to be arrays in the manifest. Existing entries are indexed before
// anything is added, so those already in the manifest take precedence over what the data would
// generate.
bool DataAssets::merge(std::string& error) {
    Value& list = manifest_["pictures"];
    for (SizeType i = 0; i < list.Size(); ++i)
        if (list[i].IsObject() && list[i].HasMember("name") && list[i]["name"].IsString())
            pictures_[list[i]["name"].GetString()] = i;
    for (const Value& s : manifest_["sounds"].GetArray())
        sounds_.insert(str(s, "name"));

    rapidjson::Document role, enemy, item, market, buff, enchanting, cg, tower, mission, def;
    // All of these are parsed before the first entry is added, so a broken config file leaves the
    // manifest unchanged. A broken script or scene is met later, when entries have already gone
    // in.
    if (!load("config/role.dat", role, error) || !load("config/enemy.dat", enemy, error) ||
        !load("config/item.dat", item, error) || !load("config/market.dat", market, error) ||
        !load("config/buff.dat", buff, error) || !load("config/enchanting.dat", enchanting, error) ||
        !load("config/cg.dat", cg, error) || !load("config/tower.dat", tower, error) ||
        !load("config/mission.dat", mission, error) || !load("default.dat", def, error))
        return false;
    roles(role);
    roles(enemy);
    items(item, market);
    buffs(buff);
    enchantments(enchanting);
    pictureStory(cg);
    for (const Value* d : {&cg, &tower, &mission, &def})
        sounds(*d);
    if (!scripts(error)) return false;
    // Scenes name their tunes and sound effects in their entities.
    for (const std::string& file : datFiles(fs::path(dataDir_) / "scenes")) {
        rapidjson::Document doc;
        if (!load("scenes/" + file, doc, error)) return false;
        sounds(doc);
    }
    // Names with no model for their sound surface only here, after the walk has finished; the
    // result is then false although the other entries were added.
    error = error_;
    return error.empty();
}

}  // namespace lodestar::assetgen
