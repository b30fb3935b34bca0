/*
 * Validates a game data folder and gathers every problem it reports, with file, record and
 * message, instead of stopping at the first. run() drives the checks in a fixed order, because
 * early ones fill tables of atlases, scripts, buffs, items, missions and roles in which later ones
 * look up ids. Blocks that several files share have one check each, called with a file name and a
 * JSON path so that a message leads to the exact member. The tables of constants hold ids the
 * rules demand by number, so the data is checked for missing records as well as for faulty ones.
 */
#include "tools/content-check/ContentChecker.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Config.h"
#include "core/GameEnums.h"
#include "models/DataContext.h"
#include "platform/FileUtils.h"
#include "tools/content-check/CheckSupport.h"

namespace fs = std::filesystem;

namespace lodestar {

namespace {

// A symbol is known when it parses to something other than the fallback, or is the fallback's own.
template <class E>
bool isSymbol(E (*parse)(std::string_view), std::string_view fallbackSymbol, const std::string& s) {
    // The parsers give a fallback value for words they do not know, so a result equal to the
    // fallback's is ambiguous until the text itself is compared. With the fallback "Level", the
    // word "Level" passes the first test, an attribute with another value passes the second, and a
    // misspelt word parses to Level's value and fails both. The symbol passed in must be the
    // parser's real fallback: with another one, every unknown word would count as known.
    return s == fallbackSymbol || parse(s) != parse(fallbackSymbol);
}
bool knownAttr(const std::string& s) {
    return isSymbol(getCharacterAttrFromSymbol, "Level", s);
}
bool knownItemType(const std::string& s) {
    return isSymbol(getItemTypeFromSymbol, "Broadsword", s);
}
bool knownRoleType(const std::string& s) {
    return isSymbol(getRoleTypeFromSymbol, "Player", s);
}
bool knownSkillType(const std::string& s) {
    return isSymbol(getSkillTypeFromSymbol, "Magic", s);
}
bool knownCategory(const std::string& s) {
    return isSymbol(getSkillCategoryFromSymbol, "Attack", s);
}
bool knownTalentType(const std::string& s) {
    return isSymbol(getTalentTypeFromSymbol, "Attribute", s);
}
bool knownFlag(const std::string& s) {
    return isSymbol(getBuffFlagFromSymbol, "PhysicalAttack", s);
}
bool knownMode(const std::string& s) {
    return isSymbol(getBuffExeModeFromSymbol, "Round", s);
}
bool knownArchiveAttr(const std::string& s) {
    return isSymbol(getArchiveAttrFromSymbol, "ForgeSynthesisCost", s);
}
// The flags of value buffs. checkBuffs uses this set in two directions: a buff with such a flag
// needs effects, and a buff that kFixedBuffs lists with an empty flag must not have one.
bool isValueFlag(const std::string& s) {
    return s == "PhysicalAttack" || s == "MagicAttack" || s == "AllDefense" || s == "Speed" || s == "Status";
}
// The types checkItems holds to the equipment rules and checkDefaultGame accepts in a hero's
// slots. A new equipment type has to be added here, or its attributes go unchecked, its level
// never reaches equipmentLevels_ and a hero wearing it is reported.
bool isEquipmentType(const std::string& s) {
    static const std::set<std::string> kinds = {"Broadsword",  "Flute", "Sword",      "Armor_Man",
                                                "Armor_Woman", "Shoes", "Accessories"};
    return kinds.count(s) > 0;
}
// Types whose targeting, effects and buffs checkItems looks through. An item in neither this set
// nor the equipment set gets just the common checks of type, name, price and icon.
bool isUsableType(const std::string& s) {
    static const std::set<std::string> kinds = {"Medicine",      "RemoveDebuffMedicine", "ConcealedWeapon",
                                                "ForgeMaterial", "EnchantMaterial",      "PetFood"};
    return kinds.count(s) > 0;
}

// The frame names of a sprite-frame atlas (.plist): the keys of its "frames" dictionary.
std::set<std::string> readPlistFrames(const std::string& text) {
    std::set<std::string> frames;
    size_t pos = text.find("<key>frames</key>");
    if (pos == std::string::npos) return frames;
    size_t open = text.find("<dict>", pos);
    if (open == std::string::npos) return frames;
    // depth counts the dictionaries open since the one after the frames key. For one frame a.png
    // the scan goes: outer dictionary opens (1), the key a.png is stored, its own dictionary opens
    // (2), the keys in it are passed over, it closes (1), the outer one closes (0) and the loop
    // ends. Whatever follows in the file, such as metadata, is therefore not read as frames.
    int depth = 0;
    size_t i = open;
    while (i < text.size()) {
        if (text.compare(i, 6, "<dict>") == 0) {
            ++depth;
            i += 6;
        } else if (text.compare(i, 7, "</dict>") == 0) {
            if (--depth == 0) break;
            i += 7;
        } else if (text.compare(i, 5, "<key>") == 0) {
            // A key without its closing tag ends the scan with the names found so far. A cut-off
            // atlas thus shows up later, when checkFrame misses its frames.
            size_t close = text.find("</key>", i);
            if (close == std::string::npos) break;
            // Keys at depth 1 are frame names. Deeper ones are the fields of a single frame, and
            // storing them would let a field name pass as a picture.
            if (depth == 1) frames.insert(text.substr(i + 5, close - i - 5));
            i = close + 6;
        } else {
            // Text, white space and other tags are passed one character at a time, so no tag of
            // interest can be jumped over.
            ++i;
        }
    }
    return frames;
}

// These names are relative to the data folder: load() joins them to dataDir_ and error() puts
// "data/" in front, so they must not begin with "data/" themselves.
const char* kBuffFile = "config/buff.dat";
const char* kItemFile = "config/item.dat";
const char* kEnchantFile = "config/enchanting.dat";
const char* kEnchantAttrFile = "config/enchantAttr.dat";
const char* kRoleFile = "config/role.dat";
const char* kEnemyFile = "config/enemy.dat";
const char* kMarketFile = "config/market.dat";
const char* kMissionFile = "config/mission.dat";
const char* kTowerFile = "config/tower.dat";
const char* kCgFile = "config/cg.dat";

// Skills each boss's turn logic names, by enemy id.
const std::map<int, std::vector<int>> kBossSkills = {
    {190001, {190001, 190003, 190004}},
    {191002, {190001, 190003, 190004}},
    {192001, {192001, 192002, 192003, 192004}},
    {291001, {291001, 291002, 291003}},
    {390001, {390004}},
    {491001, {491001, 491002, 491003, 491004, 491005}},
    {590001, {590001, 590002, 590003, 590004, 590005}},
    {690001, {690003}},
    {691001, {691001, 691002, 691003, 691004, 691005}},
    {700052, {700052}},
    {700061, {700061, 700064, 700065}},
    {700063, {700063}},
    {700073, {700073, 700074, 700075}},
    {700081, {700081, 700082, 700083, 700084, 700085, 700086, 700087, 700088, 700089}},
    {700091, {700091, 700092, 700093, 700094, 700095}},
};
// Enemies whose logic draws from their own skill table (so the weights must cover the draw).
const std::set<int> kOrdinaryDrawBosses = {390001, 690001, 700051, 700062};
// Roles the logic names besides the bosses: partners and summons.
const std::vector<int> kNamedEnemies = {700051, 700062, 700071, 710094};

// Buffs the combat code looks up by id: flag they must carry (empty: any non-value flag).
const std::map<int, std::string> kFixedBuffs = {
    {10001, "Death"},
    {69001, "Unique"},
    {69002, "Unique"},
    {100002, ""},
    {100003, ""},
    {100004, ""},
    {100005, "Unique"},
    {100006, "Unique"},
    {100007, "Unique"},
    {100008, ""},
    {100009, "Unique"},
    {100010, "Unique"},
    {100011, "Unique"},
    {100012, ""},
    {100013, "Unique"},
    {100014, ""},
    {100015, ""},
    {100016, "Unique"},
    {100017, ""},
    {100018, ""},
    {100019, "Unique"},
    {100020, ""},
    {100021, "Unique"},
    {100022, "AllDefense"},
    {100023, "PhysicalAttack"},
    {900001, "Unique"},
    {900002, "Unique"},
};
// Countdown buffs: they act through running out, so they need times and a Round run.
const std::set<int> kCountdownBuffs = {100006, 100011, 100013, 100017, 100019, 100021};

// Built once by a lambda that is called on the spot, which lets the table stay const although it
// is filled in steps.
const std::map<int, std::vector<int>> kTalentTrees = [] {
    std::map<int, std::vector<int>> trees;
    auto add = [&](int hero, std::vector<std::pair<int, int>> rows) {
        // Both ends of a range count, so {10021, 10026} gives six ids. Hero 1 gets 2 + 3 + 6 + 4 +
        // 5 = 20 talents, hero 2 gets 27 and hero 3 gets 24, and checkHero demands a record for
        // each.
        for (auto [first, last] : rows)
            for (int id = first; id <= last; ++id)
                trees[hero].push_back(id);
    };
    add(1, {{10001, 10002}, {10011, 10013}, {10021, 10026}, {10031, 10034}, {10041, 10045}});
    add(2, {{20001, 20002}, {20011, 20015}, {20021, 20027}, {20031, 20038}, {20041, 20045}});
    add(3, {{30001, 30002}, {30011, 30014}, {30021, 30026}, {30031, 30037}, {30041, 30045}});
    return trees;
}();

// Skills demanded of each pet, by pet id. checkRoles reports a pet of this table that does not
// exist, and checkPet a listed skill that an existing one lacks, so an entry added here asks for
// both in the data.
const std::map<int, std::vector<int>> kPetSkills = {{11, {4101, 4102, 4103, 4104}},
                                                    {12, {4201, 4202, 4203, 4204}},
                                                    {13, {4301, 4302, 4303, 4304}},
                                                    {14, {4401, 4402, 4403, 4404}},
                                                    {15, {4501, 4502}}};

}  // namespace

// Takes the data folder itself or the folder above it: given "build" where build/data/config
// exists, dataDir_ becomes "build/data". Any other path is kept as it is, and a wrong one shows up
// in run() as files that cannot be read. The error_code overload makes a failing file system query
// count as no folder instead of throwing.
ContentChecker::ContentChecker(std::string dir) : dataDir_(std::move(dir)) {
    std::error_code ec;
    if (fs::is_directory(fs::path(dataDir_) / "data" / "config", ec))
        dataDir_ = (fs::path(dataDir_) / "data").string();
}

// Records the problem and returns, so one run can show many. The caller itself has to leave out
// whatever depends on the faulty value, which is why many checks go on with the next record after
// calling this.
void ContentChecker::error(std::string_view file, std::string_view member, std::string_view message) {
    // Files are named as the game names its assets.
    problems_.push_back({"data/" + std::string(file), std::string(member), std::string(message)});
}

// The path is relative to dataDir_. One taken from the data, such as "data/images/a.png", has to
// pass through inDataFolder() first, or "data/" would be in it twice. A folder of that name does
// not count, and a file system error gives false.
bool ContentChecker::exists(const std::string& relative) const {
    std::error_code ec;
    return fs::is_regular_file(fs::path(dataDir_) / relative, ec);
}

bool ContentChecker::dirExists(const std::string& relative) const {
    std::error_code ec;
    return fs::is_directory(fs::path(dataDir_) / relative, ec);
}

// Gives the root of the file, or an empty value once the reason has been reported. Callers mostly
// go on with the empty value, so the records they demand are then reported as missing as well.
JsonValue ContentChecker::load(const std::string& file) {
    std::string readError;
    auto text = FileUtils::readFile((fs::path(dataDir_) / file).string(), &readError);
    if (!text) {
        error(file, "", "file missing or unreadable");
        return {};
    }
    // The quiet parse decides. Only after a failure is the text parsed a second time, to get the
    // message for the report. A file that holds nothing but null takes this branch too.
    Ptr<JsonDocument> doc = parseJsonQuietly(*text);
    if (!doc || doc->root().isNull()) {
        Ptr<JsonDocument> loud = JsonDocument::parse(*text, file);
        error(file, "", "JSON does not parse: " + (loud ? loud->error() : std::string("unknown error")));
        return {};
    }
    // Values from this root stay in tables such as items_ and roles_ long after the call, so the
    // document is kept for as long as the checker lives.
    documents_.push_back(doc);
    return doc->root();
}

// ---------------------------------------------------------------------------------------------
// Assets: atlases, scripts.

void ContentChecker::loadAtlases() {
    // With no images folder haveAtlases_ stays false, and checkFrame and checkPicture let
    // everything pass. run() notes the missing folder once instead of having each picture
    // reported.
    if (!dirExists("images")) return;
    haveAtlases_ = true;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(dataDir_) / "images")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".plist") continue;
        auto text = FileUtils::readFile(entry.path().string());
        // The key is spelt the way the data names an atlas: images/itemIcon.plist in the data
        // folder becomes "data/images/itemIcon.plist". generic_string() gives forward slashes on
        // Windows as well, without which the lookup in checkFrame would miss.
        std::string key = "data/" + fs::relative(entry.path(), dataDir_).generic_string();
        // An atlas that cannot be read gets an empty set, so it counts as existing and each frame
        // asked of it is reported.
        atlases_[key] = text ? readPlistFrames(*text) : std::set<std::string>{};
    }
}

void ContentChecker::checkFrame(std::string_view file, std::string_view member, const std::string& atlas,
                                const std::string& frame) {
    // atlas is the full name with "data/" in front, as loadAtlases stores it. If the atlas is
    // missing the check ends there, so one cause does not give a second message about the frame.
    if (!haveAtlases_) return;
    auto it = atlases_.find(atlas);
    if (it == atlases_.end()) {
        error(file, member, "atlas " + atlas + " does not exist");
        return;
    }
    if (!it->second.count(frame)) error(file, member, "frame " + frame + " is not in atlas " + atlas);
}

void ContentChecker::checkPicture(std::string_view file, std::string_view member, const std::string& path) {
    // An empty path passes, because having no picture is allowed at this level. Where one is
    // needed the caller tests for it, as checkHero does for the photo.
    if (!haveAtlases_ || path.empty()) return;
    if (!exists(inDataFolder(path))) error(file, member, "picture " + path + " does not exist");
}

void ContentChecker::loadScripts() {
    // Leaving here keeps scripts_ empty. Unlike the frame checks, checkAnimation has no switch, so
    // it then reports each script that is asked for.
    if (!dirExists("animations/combat")) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(dataDir_) / "animations/combat"))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // A directory is listed in no particular order; sorting keeps the messages in the same order
    // from one machine to the next.
    std::sort(files.begin(), files.end());
    // Names first, so that scripts may name each other in any order.
    for (const auto& path : files)
        scripts_[path.filename().string()];
    for (const auto& path : files) {
        std::string file = "animations/combat/" + path.filename().string();
        // A script that does not parse keeps the empty entry made above. It still counts as
        // existing, but a skill with hits is told that its marks are missing.
        if (JsonValue root = load(file)) readScript(file, "", root, true, scripts_[path.filename().string()]);
    }
}

void ContentChecker::checkAnimation(std::string_view file, std::string_view member, const std::string& name,
                                    int hits) {
    // Passes when the script exists and marks the hits 0 to hits - 1: with hits 3 it needs the
    // marks 0, 1 and 2. With hits 0, which checkSkill passes for summons, existence is enough.
    // Only the first missing mark is reported, so a script without marks gives one message for
    // each use and not one for each hit.
    auto it = scripts_.find(name);
    if (it == scripts_.end()) {
        error(file, member, "combat script " + name + " does not exist");
        return;
    }
    // Every hit of a record needs its mark; the last one also ends the target's turn on screen.
    for (int i = 0; i < hits; ++i)
        if (!it->second.hitMarks.count(i)) {
            error(file, member, "combat script " + name + " marks no hit " + std::to_string(i));
            return;
        }
}

// ---------------------------------------------------------------------------------------------
// Shared blocks.

void ContentChecker::checkAttributes(std::string_view file, const std::string& member, JsonValue attrs) {
    // Iterating an object yields its members, each knowing its own name: for {"MaxHP": 120} the
    // name is the attribute symbol and the value is the number. The two are tested apart, so one
    // member can be reported for both.
    for (JsonValue a : attrs) {
        std::string symbol(a.name());
        if (!knownAttr(symbol)) error(file, dot(member, symbol), "unknown attribute \"" + symbol + "\"");
        if (!a.isNumber()) error(file, dot(member, symbol), "attribute value is not a number");
    }
}

void ContentChecker::checkEffects(std::string_view file, const std::string& member, JsonValue effects) {
    for (size_t i = 0; i < effects.size(); ++i) {
        // Each effect needs a factors object, whose member names must all be attribute symbols,
        // and a targetAttribute. An empty target is told apart from an unknown one, so the message
        // says whether to add the member or to correct it.
        JsonValue e = effects.at(i);
        std::string m = at(member, i);
        if (!e.member("factors").isObject()) error(file, dot(m, "factors"), "required member missing");
        for (JsonValue f : e.member("factors"))
            if (!knownAttr(std::string(f.name())))
                error(file, dot(dot(m, "factors"), f.name()),
                      "unknown attribute \"" + std::string(f.name()) + "\"");
        std::string target = e.getString("targetAttribute");
        if (target.empty())
            error(file, dot(m, "targetAttribute"), "required member missing");
        else if (!knownAttr(target))
            error(file, dot(m, "targetAttribute"), "unknown attribute \"" + target + "\"");
    }
}

void ContentChecker::checkTargetBuffs(std::string_view file, const std::string& member, JsonValue json) {
    // Ids are looked up in buffFlags_, which checkBuffs fills; called before it, this would report
    // each buff as missing. The three lists differ in shape: addBuffs holds objects with an id and
    // a probability, removeBuffs objects that name a flag instead of a buff, and ownBuffs bare
    // ids.
    JsonValue add = json.member("addBuffs");
    for (size_t i = 0; i < add.size(); ++i) {
        int id = add.at(i).getInt("id");
        if (!buffFlags_.count(id))
            error(file, at(dot(member, "addBuffs"), i), "buff " + std::to_string(id) + " does not exist");
        // The probability is in percent, and an entry without one is read as 100.
        int p = add.at(i).getInt("probability", 100);
        if (p < 0 || p > 100) error(file, at(dot(member, "addBuffs"), i), "probability outside 0 to 100");
    }
    JsonValue remove = json.member("removeBuffs");
    for (size_t i = 0; i < remove.size(); ++i) {
        std::string flag = remove.at(i).getString("flag");
        if (!knownFlag(flag))
            error(file, at(dot(member, "removeBuffs"), i), "unknown buff flag \"" + flag + "\"");
    }
    JsonValue own = json.member("ownBuffs");
    for (size_t i = 0; i < own.size(); ++i)
        if (!buffFlags_.count(own.at(i).asInt()))
            error(file, at(dot(member, "ownBuffs"), i),
                  "buff " + std::to_string(own.at(i).asInt()) + " does not exist");
}

void ContentChecker::checkTargeting(std::string_view file, const std::string& member, JsonValue json) {
    // An absent targetType passes, so the member is needed only where a record wants to state its
    // target.
    if (json.hasMember("targetType") && !knownRoleType(json.getString("targetType")))
        error(file, dot(member, "targetType"), "unknown role type \"" + json.getString("targetType") + "\"");
}

void ContentChecker::checkCondition(std::string_view file, const std::string& member, JsonValue json) {
    for (const char* key : {"greaterCondition", "lessCondition"}) {
        JsonValue list = json.member(key);
        for (size_t i = 0; i < list.size(); ++i) {
            std::string text = list.at(i).asString();
            size_t sep = 0;
            // sep stops at the first character that is not part of the leading number; a minus
            // counts only at the very start. For "60014:2" it stops at 5, so the mission is the
            // five characters before it and the status begins at 6. "60014" and "60014:" have
            // nothing after the separator, so status stays empty and the entry is reported. The
            // cast is needed because isdigit() is undefined for negative char values, which bytes
            // of non-ASCII text can be.
            while (sep < text.size() &&
                   (std::isdigit(static_cast<unsigned char>(text[sep])) || (sep == 0 && text[0] == '-')))
                ++sep;
            auto mission = parseDecimal(std::string_view(text).substr(0, sep));
            std::optional<int> status;
            if (sep + 1 < text.size()) status = parseDecimal(std::string_view(text).substr(sep + 1));
            std::string m = at(dot(member, key), i);
            if (!mission || !status)
                error(file, m, "condition \"" + text + "\" is not mission:status");
            else if (*status < 0 || *status > 3)
                error(file, m, "status outside 0 to 3");
            else
                noteMission(*mission, file, m, false);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Files.

void ContentChecker::checkBuffs() {
    // Fills buffFlags_, which the checks of items, skills, talents and enemies use as the list of
    // buffs that exist.
    JsonValue root = load(kBuffFile);
    size_t index = 0;
    std::map<int, JsonValue> byId;
    for (JsonValue b : root) {
        // A record goes by its position, "#0" for the first, until its id is known. Without an id
        // nothing can refer to it, so its other members are not looked at.
        std::string m = "#" + std::to_string(index++);
        if (!b.hasMember("id")) {
            error(kBuffFile, m, "required member id missing");
            continue;
        }
        int id = b.getInt("id");
        m = std::to_string(id);
        if (byId.count(id)) error(kBuffFile, m, "duplicate buff id");
        // When an id comes twice, the later record replaces the earlier one here and in
        // buffFlags_, and the countdown rules at the end look at that later one.
        byId[id] = b;
        std::string flag = b.getString("flag", "PhysicalAttack");
        if (!knownFlag(flag)) error(kBuffFile, dot(m, "flag"), "unknown buff flag \"" + flag + "\"");
        // An unknown flag is stored too. The buff then counts as existing, and one misspelt flag
        // does not bring a message for each skill or item that uses the id.
        buffFlags_[id] = flag;
        int times = b.getInt("times", -1);
        if (times < -1 || times == 0)
            error(kBuffFile, dot(m, "times"), "times must be -1 (endless) or above 0");
        JsonValue modes = b.member("exeModes");
        for (size_t i = 0; i < modes.size(); ++i)
            if (!knownMode(modes.at(i).asString()))
                error(kBuffFile, at(dot(m, "exeModes"), i),
                      "unknown execution mode \"" + modes.at(i).asString() + "\"");
        // A missing flag was read as PhysicalAttack above, so a buff without one is a value buff
        // as well and needs effects.
        if (isValueFlag(flag)) {
            JsonValue effects = b.member("effects");
            if (!effects.isArray() || effects.size() == 0)
                error(kBuffFile, dot(m, "effects"), "a value buff needs at least one effect");
            checkEffects(kBuffFile, dot(m, "effects"), effects);
        }
        if (haveAtlases_ && b.hasMember("path"))
            checkFrame(kBuffFile, dot(m, "path"), "data/images/battle_common.plist", b.getString("path"));
    }
    // The table makes two kinds of demand. A named flag has to match exactly, as 10001 must be
    // "Death"; an empty one, as for 100002, leaves the choice open as long as it is not a value
    // flag. A missing buff is reported once and its flag is not tested.
    for (const auto& [id, flag] : kFixedBuffs) {
        std::string m = std::to_string(id);
        auto it = buffFlags_.find(id);
        if (it == buffFlags_.end()) {
            error(kBuffFile, m, "buff required by the combat code is missing");
            continue;
        }
        if (!flag.empty() && it->second != flag) error(kBuffFile, dot(m, "flag"), "must be \"" + flag + "\"");
        // Buffs of the code's own classes must not be value buffs, or they lose their class.
        if (flag.empty() && isValueFlag(it->second))
            error(kBuffFile, dot(m, "flag"),
                  "a buff with its own combat behaviour must not use a value flag");
    }
    // Each countdown id is in kFixedBuffs too, so a missing one has been reported above and is
    // passed over here. Absent times are read as -1, which is endless and fails the test: a
    // countdown has to state a number above 0.
    for (int id : kCountdownBuffs) {
        auto it = byId.find(id);
        if (it == byId.end()) continue;
        if (it->second.getInt("times", -1) <= 0)
            error(kBuffFile, dot(std::to_string(id), "times"), "a countdown needs times");
        if (!it->second.getBool("canRemove", true))
            error(kBuffFile, dot(std::to_string(id), "canRemove"), "a countdown must be removable");
    }
}

void ContentChecker::checkItems() {
    // Works in two passes. The first files the items by the number in their member name, the
    // second checks what was filed, so an id that comes twice is checked once, in its later form.
    // Other checks use items_ as the list of items that exist.
    JsonValue root = load(kItemFile);
    if (root && !root.isObject()) error(kItemFile, "", "top level must be an object keyed by item id");
    for (JsonValue it : root) {
        std::string m(it.name());
        auto id = parseDecimal(m);
        if (!id) {
            error(kItemFile, m, "member name is not an item id");
            continue;
        }
        if (items_.count(*id)) error(kItemFile, m, "duplicate item id");
        items_[*id] = it;
        // An item without a type is read as a Broadsword and so has to meet the equipment rules,
        // including a level from 1 to 99.
        itemTypes_[*id] = it.getString("type", "Broadsword");
    }
    for (const auto& [id, it] : items_) {
        std::string m = std::to_string(id);
        std::string type = itemTypes_[id];
        if (!knownItemType(type)) error(kItemFile, dot(m, "type"), "unknown item type \"" + type + "\"");
        if (it.getString("name").empty()) error(kItemFile, dot(m, "name"), "required member missing");
        if (it.getInt("cost") < 0) error(kItemFile, dot(m, "cost"), "price below 0");
        if (haveAtlases_)
            checkFrame(kItemFile, dot(m, "imagePath"), "data/images/itemIcon.plist",
                       it.getString("imagePath"));
        if (isEquipmentType(type)) {
            checkAttributes(kItemFile, dot(m, "attributes"), it.member("attributes"));
            int level = it.member("attributes").getInt("Level");
            if (level < 1 || level > 99)
                error(kItemFile, dot(m, "attributes.Level"), "equipment level outside 1 to 99");
            // The level is stored even when it is out of range. checkEnchantments asks for
            // attribute values for each level found here, so one wrong level can bring further
            // messages from there.
            equipmentLevels_.insert(level);
            checkTargetBuffs(kItemFile, m, it);
        } else if (isUsableType(type)) {
            checkTargeting(kItemFile, m, it);
            checkEffects(kItemFile, dot(m, "effects"), it.member("effects"));
            checkTargetBuffs(kItemFile, m, it);
            // The effect script is optional. One that is named must exist and mark hit 0, because
            // an item is checked as a single hit.
            if (it.hasMember("animationName") && !it.getString("animationName").empty())
                checkAnimation(kItemFile, dot(m, "animationName"), it.getString("animationName"), 1);
            if (type == "PetFood") {
                // The experience is looked for in the first effect, so a Constant in a later one
                // does not meet this rule.
                JsonValue first = it.member("effects").at(0);
                if (!first.member("factors").hasMember("Constant"))
                    error(kItemFile, dot(m, "effects[0].factors"),
                          "pet food needs a Constant factor (its experience)");
            }
        }
    }
    // Demands that an item exists and has a fitting type. With equipment set, any type from
    // isEquipmentType() will do; otherwise a kind that is not empty must match exactly, and an
    // empty kind accepts every type. A missing item brings one message, as it has no type to test.
    auto require = [&](int id, std::string_view kind, bool equipment = false) {
        auto it = itemTypes_.find(id);
        std::string m = std::to_string(id);
        if (it == itemTypes_.end())
            error(kItemFile, m, "item required by the game is missing");
        else if (equipment ? !isEquipmentType(it->second) : (!kind.empty() && it->second != kind))
            error(kItemFile, dot(m, "type"),
                  equipment ? "must be equipment" : "must be \"" + std::string(kind) + "\"");
    };
    // checkEnemy looks for rare drops in this row and in the pet food row below, adding a level
    // bracket from 0 to 4 to 50001 and 50101.
    for (int id = 50001; id <= 50006; ++id)
        require(id, "ForgeMaterial");
    for (int id = 50101; id <= 50105; ++id)
        require(id, "PetFood");
    require(50301, "");
    // Gives four rows of four ids: 20001 to 20004, 20101 to 20104, 20201 to 20204 and 20301 to
    // 20304. The loop after it adds 20401 to 20404.
    for (int f = 0; f < 4; ++f)
        for (int m = 1; m <= 4; ++m)
            require(20000 + 100 * f + m, "");
    for (int s = 1; s <= 4; ++s)
        require(20400 + s, "");
    // Chest equipment: kind k, level bracket b, piece n.
    for (int k = 0; k < 8; ++k)
        for (int b = 0; b <= 6; ++b)
            for (int n = 1; n <= 2; ++n) {
                // With k = 3, b = 2 and n = 1 the id is 10321, and the level of that piece must
                // lie from 20 to 29. Bracket 0 leaves levels 1 to 9, since level 0 has been
                // refused above. The loops ask for 8 * 7 * 2 = 112 pieces in all.
                int id = 10000 + 100 * k + 10 * b + n;
                require(id, "", true);
                // require() has already reported a missing piece; find() leaves items_ unchanged,
                // where the index operator would add an empty item that later checks took for a
                // real one.
                auto it = items_.find(id);
                if (it != items_.end() && it->second.member("attributes").getInt("Level") / 10 != b)
                    error(kItemFile, dot(std::to_string(id), "attributes.Level"),
                          "level outside its bracket " + std::to_string(b));
            }
}

void ContentChecker::checkEnchantments() {
    // Has to run after checkItems, because the last loop needs the levels gathered in
    // equipmentLevels_.
    JsonValue root = load(kEnchantFile);
    std::set<std::string> attrs;
    size_t index = 0;
    for (JsonValue e : root) {
        int id = e.getInt("id");
        std::string m = e.hasMember("id") ? std::to_string(id) : "#" + std::to_string(index);
        ++index;
        // The set filled here is also what checkMissions tests the enchantId of a reward against.
        if (!enchantments_.insert(id).second) error(kEnchantFile, m, "duplicate enchantment id");
        // An enchanted piece shows the plate named after its enchantment.
        checkFrame(kEnchantFile, m, "data/images/affix.plist", "title_affix_" + std::to_string(id) + ".png");
        JsonValue ranges = e.member("attributes");
        if (!ranges.isArray() || ranges.size() == 0)
            error(kEnchantFile, dot(m, "attributes"), "required member missing");
        for (size_t i = 0; i < ranges.size(); ++i) {
            std::string type = ranges.at(i).getString("type");
            std::string r = at(dot(m, "attributes"), i);
            if (!knownAttr(type)) error(kEnchantFile, r, "unknown attribute \"" + type + "\"");
            // A saved enchantment writes its attributes by symbol; one without would not load back.
            else if (getAttrSymbol(getCharacterAttrFromSymbol(type)).empty())
                error(kEnchantFile, r, "attribute \"" + type + "\" cannot be saved with an enchanted piece");
            // Equal bounds pass, so a range can stand for one fixed value.
            if (ranges.at(i).getFloat("min") > ranges.at(i).getFloat("max"))
                error(kEnchantFile, r, "min above max");
            // Collects the attributes over all enchantments, because the value table is checked
            // below for exactly the ones in use.
            attrs.insert(type);
        }
    }
    // An id packs kind and grade as kind * 16 + grade: kind 1 has 17 to 20, kind 2 has 33 to 36,
    // and the last id is 19 * 16 + 4 = 308. Only grades 1 to 4 are asked for, so the numbers
    // between, such as 21 to 32, may be absent. That makes 19 * 4 = 76 enchantments.
    for (int kind = 1; kind <= 19; ++kind)
        for (int grade = 1; grade <= 4; ++grade)
            if (!enchantments_.count(kind * 16 + grade))
                error(kEnchantFile, std::to_string(kind * 16 + grade), "enchantment of random drops missing");
    JsonValue values = load(kEnchantAttrFile);
    for (JsonValue a : values)
        if (!knownAttr(std::string(a.name())))
            error(kEnchantAttrFile, a.name(), "unknown attribute \"" + std::string(a.name()) + "\"");
    // Each attribute in use is crossed with each equipment level in use: two attributes and the
    // levels 5 and 20 need four values. An item with a level that no other piece has therefore
    // needs a new entry under each of these attributes.
    for (const auto& attr : attrs) {
        JsonValue list = values.member(attr);
        std::set<int> levels;
        for (JsonValue v : list)
            levels.insert(v.getInt("level"));
        for (int level : equipmentLevels_)
            if (!levels.count(level))
                error(kEnchantAttrFile, attr, "no value for equipment level " + std::to_string(level));
    }
}

// Heroes, pets and enemies share this check, with m as the path of the skill inside the file. It
// needs buffFlags_, scripts_ and the whole of roles_, since a summon may name an enemy read after
// the role that calls it.
void ContentChecker::checkSkill(std::string_view file, const std::string& m, JsonValue skill) {
    std::string category = skill.getString("category", "Attack");
    if (!knownCategory(category))
        error(file, dot(m, "category"), "unknown skill category \"" + category + "\"");
    if (skill.hasMember("type") && !knownSkillType(skill.getString("type")))
        error(file, dot(m, "type"), "unknown skill type \"" + skill.getString("type") + "\"");
    checkTargeting(file, m, skill);
    checkTargetBuffs(file, m, skill);
    JsonValue levels = skill.member("list");
    if (!levels.isArray() || levels.size() == 0)
        error(file, dot(m, "list"), "a skill needs at least one level");
    // All levels of a skill play the same script, so the script has to serve the level with the
    // most hits. Levels with times 1, 2 and 4 give 4 here, and the marks 0 to 3 are needed.
    int maxTimes = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        JsonValue lv = levels.at(i);
        std::string l = at(dot(m, "list"), i);
        int times = lv.getInt("times", 1);
        if (times < 1) error(file, dot(l, "times"), "times below 1");
        maxTimes = std::max(maxTimes, times);
        if (lv.getInt("ST") < 0) error(file, dot(l, "ST"), "stall time below 0");
        checkAttributes(file, dot(l, "consume"), lv.member("consume"));
        // A summon level is judged by the enemy it names, and its effects are not looked at. In
        // the other categories effects are checked where present, but only an attack or a heal
        // must have one.
        if (category == "Summon") {
            int summon = lv.getInt("summonRoleId");
            auto it = roles_.find(summon);
            if (it == roles_.end() || it->second.type != "Enemy")
                error(file, dot(l, "summonRoleId"), "enemy " + std::to_string(summon) + " does not exist");
        } else {
            checkEffects(file, dot(l, "effects"), lv.member("effects"));
            if ((category == "Attack" || category == "Rehabilitate") && lv.member("effects").size() == 0)
                error(file, dot(l, "effects"), "an attack or heal needs an effect");
        }
    }
    // Without an animationName the script is named after the skill, so skill 190001 needs
    // 190001.dat. For a summon no hit marks are asked, as it strikes nobody.
    std::string anim = skill.getString("animationName");
    if (anim.empty()) anim = std::to_string(skill.getInt("id")) + ".dat";
    checkAnimation(file, dot(m, "animationName"), anim, category == "Summon" ? 0 : maxTimes);
}

void ContentChecker::checkRoles() {
    // Both files are read in full before the first role is checked, so a role can refer to one
    // that stands later or in the other file.
    for (const char* file : {kRoleFile, kEnemyFile}) {
        JsonValue root = load(file);
        size_t index = 0;
        for (JsonValue r : root) {
            std::string m = "#" + std::to_string(index++);
            if (!r.hasMember("id")) {
                error(file, m, "required member id missing");
                continue;
            }
            int id = r.getInt("id");
            if (roles_.count(id))
                error(file, std::to_string(id), "duplicate role id (also in " + roles_[id].file + ")");
            // The file is kept with the role so that later messages name the right one of the two.
            // On a duplicate id the later record replaces the earlier, and enemy.dat is read after
            // role.dat.
            roles_[id] = {r.getString("type", "NPC"), file, r};
        }
    }
    for (const auto& [id, role] : roles_) {
        std::string m = std::to_string(id);
        const char* file = role.file.c_str();
        if (role.json.getString("name").empty()) error(file, dot(m, "name"), "required member missing");
        // NPC is accepted by name beside the symbols the parser knows. It is also what a record
        // without a type was given above.
        if (!knownRoleType(role.type) && role.type != "NPC")
            error(file, dot(m, "type"), "unknown role type \"" + role.type + "\"");
        // Only the three fighting types need a stance and a head for the combat queue, so an NPC
        // may leave both out.
        if (role.type == "Player" || role.type == "Enemy" || role.type == "Pet") {
            JsonValue fp = role.json.member("fightPrepare");
            if (!fp.isObject() || fp.member("list").size() == 0)
                error(file, dot(m, "fightPrepare"), "a fighting role needs its stance animation");
            // The stance names one atlas in path and its frames in list, so each frame is looked
            // up in that same atlas.
            for (size_t i = 0; i < fp.member("list").size(); ++i)
                checkFrame(file, at(dot(m, "fightPrepare.list"), i), fp.getString("path"),
                           fp.member("list").at(i).asString());
            if (haveAtlases_)
                checkFrame(file, dot(m, "combatQueueHeadPath"), "data/images/battle_queue.plist",
                           role.json.getString("combatQueueHeadPath"));
        }
        for (const char* key : {"avatarBig", "photo"})
            checkPicture(file, dot(m, key), role.json.getString(key));
        // The screens name skill icons by skill id: the heroes' skill lists, chooser and
        // shortcuts, and the pets' panel.
        JsonValue skills = role.json.member("skills");
        // A hero's skill 101 needs three icons: system_skill_101.png, system_skill_101_s.png and
        // combat_skill_101.png. A pet's skill needs the single pet_skill icon, and an enemy's
        // skill needs none.
        for (size_t i = 0; i < skills.size(); ++i) {
            std::string sid = std::to_string(skills.at(i).getInt("id"));
            std::string s = at(dot(m, "skills"), i);
            const char* atlas = "data/images/skill_icon.plist";
            if (role.type == "Player")
                for (const std::string& icon :
                     {"system_skill_" + sid + ".png", "system_skill_" + sid + "_s.png",
                      "combat_skill_" + sid + ".png"})
                    checkFrame(file, s, atlas, icon);
            else if (role.type == "Pet")
                checkFrame(file, s, atlas, "pet_skill_" + sid + ".png");
        }
        // Comes after the checks that roles share. The three functions use the skills, attributes
        // and rewards in different ways, so a new fighting type would need a branch here.
        if (role.type == "Player")
            checkHero(id, role);
        else if (role.type == "Pet")
            checkPet(id, role);
        else if (role.type == "Enemy")
            checkEnemy(id, role);
    }
    // The heroes have to come from role.dat; a Player with the same id that was last read from
    // enemy.dat does not count.
    for (int hero : {1, 2, 3}) {
        auto it = roles_.find(hero);
        if (it == roles_.end() || it->second.type != "Player" || it->second.file != kRoleFile)
            error(kRoleFile, std::to_string(hero), "hero missing");
    }
    // Only existence and type are tested here. The skills listed in the table were compared in
    // checkPet, and those of the bosses below in checkEnemy; both run only for roles that exist,
    // so without these loops a missing role would go unnoticed.
    for (const auto& [pet, skills] : kPetSkills) {
        auto it = roles_.find(pet);
        if (it == roles_.end() || it->second.type != "Pet")
            error(kRoleFile, std::to_string(pet), "pet missing");
    }
    for (const auto& [boss, skills] : kBossSkills)
        if (!roles_.count(boss) || roles_[boss].type != "Enemy")
            error(kEnemyFile, std::to_string(boss), "boss missing");
    for (int id : kNamedEnemies)
        if (!roles_.count(id) || roles_[id].type != "Enemy")
            error(kEnemyFile, std::to_string(id), "enemy named by boss logic missing");
}

void ContentChecker::checkHero(int id, const Role& role) {
    std::string m = std::to_string(id);
    const char* file = role.file.c_str();
    JsonValue json = role.json;
    // Skills, talents and acupoints refer to each other, so all three tables are filled before any
    // of them is checked. An entry may then name one that stands later in the file.
    std::map<int, JsonValue> skills, talents, acupoints;
    auto collect = [&](const char* key, std::map<int, JsonValue>& table) {
        JsonValue list = json.member(key);
        for (size_t i = 0; i < list.size(); ++i) {
            int sid = list.at(i).getInt("id");
            // emplace() keeps the first record of an id, so a repeated one is reported and its
            // content is not looked at.
            if (!table.emplace(sid, list.at(i)).second)
                error(file, dot(m, std::string(key) + "[" + std::to_string(sid) + "]"), "duplicate id");
        }
    };
    collect("skills", skills);
    collect("talents", talents);
    collect("acupoints", acupoints);
    for (const auto& [sid, skill] : skills) {
        std::string s = dot(m, "skills[" + std::to_string(sid) + "]");
        if (sid >= 1 && sid <= 3) error(file, s, "skill id is taken by the plain attacks");
        checkSkill(file, s, skill);
        JsonValue levels = skill.member("list");
        for (size_t i = 0; i < levels.size(); ++i) {
            // The link between a skill and an acupoint is written at both ends. If a level of
            // skill 101 asks for acupoint 13, the skills list of acupoint 13 has to hold 101 in
            // return. An acupoint that does not exist is reported alone, since it has no list to
            // compare.
            JsonValue reqs = levels.at(i).member("acupoints");
            for (size_t k = 0; k < reqs.size(); ++k) {
                int aid = reqs.at(k).getInt("id");
                std::string r = at(dot(at(dot(s, "list"), i), "acupoints"), k);
                auto a = acupoints.find(aid);
                if (a == acupoints.end()) {
                    error(file, r, "acupoint " + std::to_string(aid) + " does not exist");
                    continue;
                }
                JsonValue listed = a->second.member("skills");
                bool found = false;
                for (size_t q = 0; q < listed.size(); ++q)
                    found |= listed.at(q).asInt() == sid;
                if (!found)
                    error(file, r,
                          "acupoint " + std::to_string(aid) +
                              " does not list this skill, so practice never completes it");
                if (reqs.at(k).getInt("level") > 75) error(file, r, "acupoint level above 75");
            }
        }
    }
    // The plain attack has no skill record. Its script is named after the hero, 1.dat for hero 1,
    // and has to mark one hit.
    checkAnimation(file, dot(m, "plain attack"), m + ".dat", 1);
    // Talents: exactly the tree's ids.
    auto tree = kTalentTrees.find(id);
    // The tree says which talents must be present. A hero outside kTalentTrees has none to compare
    // with, and the talents are then just checked one by one.
    if (tree != kTalentTrees.end())
        for (int tid : tree->second)
            if (!talents.count(tid))
                error(file, dot(m, "talents[" + std::to_string(tid) + "]"), "talent of the tree missing");
    for (const auto& [tid, talent] : talents) {
        std::string t = dot(m, "talents[" + std::to_string(tid) + "]");
        std::string type = talent.getString("type", "Attribute");
        if (!knownTalentType(type)) error(file, dot(t, "type"), "unknown talent type \"" + type + "\"");
        if ((tid == 20015 || tid == 20027) && type != "Pet")
            error(file, dot(t, "type"), "pets read this talent: must be \"Pet\"");
        JsonValue levels = talent.member("list");
        if (!levels.isArray() || levels.size() == 0)
            error(file, dot(t, "list"), "a talent needs at least one level");
        if (type == "Archive" && levels.size() > 1)
            error(file, dot(t, "list"),
                  "a saved-game talent must have one level (loading applies only the current one)");
        for (size_t i = 0; i < levels.size(); ++i) {
            JsonValue lv = levels.at(i);
            std::string l = at(dot(t, "list"), i);
            // Parents are looked up in the finished table, so a talent may stand before the one it
            // depends on.
            JsonValue parents = lv.member("parents");
            for (size_t p = 0; p < parents.size(); ++p)
                if (!talents.count(parents.at(p).getInt("id")))
                    error(file, at(dot(l, "parents"), p),
                          "talent " + std::to_string(parents.at(p).getInt("id")) + " does not exist");
            if (lv.getInt("cost", 1) < 0) error(file, dot(l, "cost"), "cost below 0");
            // The type decides which members a level must have: Attribute and Pet an attribute,
            // Archive a saved-game attribute, Buff a buff and possibly target buffs, Skill a skill
            // with a level, and Strengthen a list of skills with effects. A member that belongs to
            // another type is not looked at.
            if (type == "Attribute" || type == "Pet") {
                if (!knownAttr(lv.getString("attribute")))
                    error(file, dot(l, "attribute"),
                          "unknown attribute \"" + lv.getString("attribute") + "\"");
            } else if (type == "Archive") {
                if (!knownArchiveAttr(lv.getString("attribute")))
                    error(file, dot(l, "attribute"),
                          "unknown saved-game attribute \"" + lv.getString("attribute") + "\"");
            } else if (type == "Buff") {
                if (!buffFlags_.count(lv.getInt("buffId")))
                    error(file, dot(l, "buffId"),
                          "buff " + std::to_string(lv.getInt("buffId")) + " does not exist");
                checkTargetBuffs(file, l, lv);
            } else if (type == "Skill") {
                auto s = skills.find(lv.getInt("skillId"));
                // Taught levels count from 1: for a skill with three entries in its list, 1 to 3
                // pass and 4 is refused. An absent level is read as 1 and an absent skill type as
                // Magic. The tests are chained, so the skill is not touched when it was not found.
                if (s == skills.end())
                    error(file, dot(l, "skillId"),
                          "skill " + std::to_string(lv.getInt("skillId")) + " does not exist");
                else if (s->second.getString("type", "Magic") != "Magic")
                    error(file, dot(l, "skillId"), "talents teach magic skills only");
                else if (lv.getInt("level", 1) < 1 ||
                         lv.getInt("level", 1) > static_cast<int>(s->second.member("list").size()))
                    error(file, dot(l, "level"), "skill has no such level");
            } else if (type == "Strengthen") {
                if (!lv.member("skillIds").isArray())
                    error(file, dot(l, "skillIds"), "required member missing");
                for (size_t k = 0; k < lv.member("skillIds").size(); ++k)
                    if (!skills.count(lv.member("skillIds").at(k).asInt()))
                        error(file, at(dot(l, "skillIds"), k), "skill does not exist");
                // The effects of a Strengthen talent follow the same form as those of a skill and
                // share its check.
                checkEffects(file, dot(l, "effects"), lv.member("effects"));
            }
        }
    }
    // Acupoints: eight in one chain, ids 10n+1 to 10n+8.
    for (int k = 1; k <= 8; ++k)
        if (!acupoints.count(10 * id + k))
            error(file, dot(m, "acupoints[" + std::to_string(10 * id + k) + "]"), "acupoint missing");
    for (const auto& [aid, a] : acupoints) {
        std::string s = dot(m, "acupoints[" + std::to_string(aid) + "]");
        if (!knownAttr(a.getString("attribute")))
            error(file, dot(s, "attribute"), "unknown attribute \"" + a.getString("attribute") + "\"");
        // Parents are bare ids here, whereas those of a talent are objects with an id member.
        for (size_t p = 0; p < a.member("parents").size(); ++p)
            if (!acupoints.count(a.member("parents").at(p).asInt()))
                error(file, at(dot(s, "parents"), p), "acupoint does not exist");
        for (size_t q = 0; q < a.member("skills").size(); ++q) {
            // The counterpart of the rule for Skill talents, so each way of learning has its own
            // kind of skill. As an absent type is read as Magic, a move taught by an acupoint has
            // to state its type.
            auto sk = skills.find(a.member("skills").at(q).asInt());
            if (sk == skills.end())
                error(file, at(dot(s, "skills"), q), "skill does not exist");
            else if (sk->second.getString("type", "Magic") == "Magic")
                error(file, at(dot(s, "skills"), q), "acupoints teach moves, not magic");
        }
    }
    // Item use plays the hero's script with the item's effect inserted.
    std::string use = std::to_string(json.getInt("useItemAnimationId")) + ".dat";
    // externEffect belongs to the entry that loadScripts made, so this needs the scripts to have
    // been read. A hero with useItemAnimationId 5 needs 5.dat with the node in it.
    auto script = scripts_.find(use);
    if (script == scripts_.end())
        error(file, dot(m, "useItemAnimationId"), "combat script " + use + " does not exist");
    else if (!script->second.externEffect)
        error(file, dot(m, "useItemAnimationId"),
              "combat script " + use + " has no AddExternEffect node, so item effects never play");
    // The picture check in checkRoles lets an empty path pass, so the need for a photo is stated
    // here.
    if (json.getString("photo").empty()) error(file, dot(m, "photo"), "required member missing");
}

void ContentChecker::checkPet(int id, const Role& role) {
    std::string m = std::to_string(id);
    const char* file = role.file.c_str();
    std::map<int, JsonValue> skills;
    JsonValue list = role.json.member("skills");
    // Becomes true as soon as one skill is learnt at level 1. Skills learnt at levels 1, 5 and 12
    // pass, while 2, 5 and 12 would leave a new pet with nothing to use.
    bool firstLevel = false;
    for (size_t i = 0; i < list.size(); ++i) {
        int sid = list.at(i).getInt("id");
        std::string s = dot(m, "skills[" + std::to_string(sid) + "]");
        if (!skills.emplace(sid, list.at(i)).second) error(file, s, "duplicate id");
        checkSkill(file, s, list.at(i));
        // The level at which a pet learns a skill is read from the first entry of its list; the
        // requirements of later entries are not tested here.
        int learn = list.at(i).member("list").at(0).getInt("levelRequirement");
        if (learn < 1)
            error(file, dot(s, "list[0].levelRequirement"), "pet skills are learnt from level 1 on");
        firstLevel |= learn == 1;
    }
    if (!firstLevel) error(file, dot(m, "skills"), "a new pet needs a skill learnt at level 1");
    // A pet outside the table has no skills demanded by id, but the rules above still hold for it.
    auto wanted = kPetSkills.find(id);
    if (wanted != kPetSkills.end())
        for (int sid : wanted->second)
            if (!skills.count(sid))
                error(file, dot(m, "skills[" + std::to_string(sid) + "]"),
                      "skill named by the pet's logic missing");
}

void ContentChecker::checkEnemy(int id, const Role& role) {
    std::string m = std::to_string(id);
    const char* file = role.file.c_str();
    JsonValue json = role.json;
    JsonValue attrs = json.member("attributes");
    checkAttributes(file, dot(m, "attributes"), attrs);
    int level = attrs.getInt("Level");
    // Rare drops exist for brackets of 15 levels up to 75.
    if (level < 1 || level > 75) error(file, dot(m, "attributes.Level"), "enemy level outside 1 to 75");
    // The two rules work together: MaxHP has to be above 0 and HP has to equal it, so an enemy can
    // enter a battle neither dead nor wounded.
    if (attrs.getInt("MaxHP") <= 0) error(file, dot(m, "attributes.MaxHP"), "an enemy needs MaxHP");
    if (attrs.getInt("HP") != attrs.getInt("MaxHP"))
        error(file, dot(m, "attributes.HP"), "an enemy starts with HP equal to MaxHP");
    checkTargetBuffs(file, m, json);
    std::map<int, JsonValue> skills;
    // Adds up the chances of the skills, in percent; a skill without a weight counts as 100. The
    // sum is judged below, once it is known whether this enemy draws by weight.
    int weights = 0;
    JsonValue list = json.member("skills");
    for (size_t i = 0; i < list.size(); ++i) {
        int sid = list.at(i).getInt("id");
        std::string s = dot(m, "skills[" + std::to_string(sid) + "]");
        if (!skills.emplace(sid, list.at(i)).second) error(file, s, "duplicate id");
        checkSkill(file, s, list.at(i));
        int w = list.at(i).getInt("weight", 100);
        if (w < 0 || w > 100) error(file, dot(s, "weight"), "weight outside 0 to 100");
        weights += w;
    }
    auto boss = kBossSkills.find(id);
    // The skills of the table have to be present whatever their weights, as the boss logic picks
    // them by id.
    if (boss != kBossSkills.end()) {
        for (int sid : boss->second)
            if (!skills.count(sid))
                error(file, dot(m, "skills[" + std::to_string(sid) + "]"),
                      "skill named by the boss logic missing");
    }
    // An enemy outside kBossSkills draws its skills by weight, so 60 + 30 is reported while 60 +
    // 40 and anything above pass. A boss from the table is free of this rule unless
    // kOrdinaryDrawBosses names it too, as it does 390001 and 690001, which have both fixed skills
    // and a draw.
    bool ordinaryDraw = boss == kBossSkills.end() || kOrdinaryDrawBosses.count(id);
    if (ordinaryDraw && weights < 100)
        error(file, dot(m, "skills"), "weights add up to less than 100, so some turns find no skill");
    JsonValue trophies = json.member("trophy");
    for (size_t i = 0; i < trophies.size(); ++i) {
        std::string t = at(dot(m, "trophy"), i);
        int item = trophies.at(i).getInt("id");
        if (!items_.count(item)) error(file, t, "item " + std::to_string(item) + " does not exist");
        // The chance is a fraction-capable percentage: 0.5 passes and stands for half a percent.
        float p = trophies.at(i).getFloat("probability");
        if (p < 0 || p > 100) error(file, dot(t, "probability"), "probability outside 0 to 100");
        checkCondition(file, t, trophies.at(i));
    }
    // Levels 1 to 15 give bracket 0, 16 to 30 give 1, and 61 to 75 give 4. Level 16 therefore
    // needs the items 50002 and 50102, level 75 the items 50005 and 50105. The test for level 1
    // and up keeps a level already refused above from being turned into an item id.
    int bracket = (level - 1) / 15;
    if (level >= 1 && (!items_.count(50001 + bracket) || !items_.count(50101 + bracket)))
        error(file, dot(m, "attributes.Level"),
              "no rare drop items for level bracket " + std::to_string(bracket));
    for (const char* key : {"money", "exp", "energy"})
        if (json.getInt(key) < 0) error(file, dot(m, key), "value below 0");
}

void ContentChecker::checkMissions() {
    // run() has loaded the file and collected the ids, so this must come after it, and after
    // checkItems, checkEnchantments and checkRoles, whose tables are used below.
    JsonValue root = missionRoot_;
    for (JsonValue mission : root) {
        std::string m(mission.name());
        // A name that is not a number was reported in run() and passes here without a second
        // message.
        if (auto id = parseDecimal(m); id && isMarkerMission(*id))
            error(kMissionFile, m, "marker status ids are kept free of mission records");
        JsonValue reward = mission.member("reward");
        // The reward object has to be there even when the mission grants no items.
        if (!reward.isObject()) error(kMissionFile, dot(m, "reward"), "required member missing");
        JsonValue grants = reward.member("items");
        for (size_t i = 0; i < grants.size(); ++i) {
            int item = grants.at(i).getInt("id");
            std::string g = at(dot(m, "reward.items"), i);
            if (!items_.count(item))
                error(kMissionFile, g, "item " + std::to_string(item) + " does not exist");
            if (grants.at(i).getInt("amount") <= 0)
                error(kMissionFile, dot(g, "amount"), "amount must be above 0");
            // An enchantId of 0 means a plain piece, so it is not looked up.
            int enchant = grants.at(i).getInt("enchantId");
            if (enchant && !enchantments_.count(enchant))
                error(kMissionFile, dot(g, "enchantId"), "enchantment does not exist");
        }
        JsonValue needItems = mission.member("ItemRequired");
        for (size_t i = 0; i < needItems.size(); ++i)
            if (!items_.count(needItems.at(i).getInt("id")))
                error(kMissionFile, at(dot(m, "ItemRequired"), i), "item does not exist");
        JsonValue kills = mission.member("EnemyRequired");
        // Existing is not enough for a kill target: a hero, pet or NPC with that id is refused as
        // well.
        for (size_t i = 0; i < kills.size(); ++i) {
            auto r = roles_.find(kills.at(i).getInt("id"));
            if (r == roles_.end() || r->second.type != "Enemy")
                error(kMissionFile, at(dot(m, "EnemyRequired"), i), "enemy does not exist");
        }
    }
    for (int id : {10015, 20022, 60014})
        if (!missions_.count(id))
            error(kMissionFile, std::to_string(id), "mission read by the game's code missing");
}

void ContentChecker::checkMarket() {
    JsonValue root = load(kMarketFile);
    if (root && !root.isObject()) error(kMarketFile, "", "top level must be an object keyed by page");
    // The table spans all pages, so one id on two pages is a duplicate. The demands further down
    // find an offer by its id alone, whichever page it is on.
    std::map<int, JsonValue> offers;
    for (JsonValue page : root) {
        auto number = parseDecimal(page.name());
        // A page with a wrong number is reported, but its offers are still read, so they are not
        // reported as missing later.
        if (!number || *number < 0 || *number > 3) error(kMarketFile, page.name(), "market pages are 0 to 3");
        for (size_t i = 0; i < page.size(); ++i) {
            JsonValue o = page.at(i);
            int id = o.getInt("id");
            std::string m = std::to_string(id);
            if (!offers.emplace(id, o).second) error(kMarketFile, m, "duplicate offer id");
            // One price is enough, in coins or in diamonds.
            if (o.getInt("moneyCost") <= 0 && o.getInt("DiamondCost") <= 0)
                error(kMarketFile, m, "an offer needs a price");
            // This and the next lambda take the path to report, so the goods of a package and a
            // single good go through the same tests.
            auto checkItem = [&](JsonValue item, const std::string& member) {
                if (!items_.count(item.getInt("id")))
                    error(kMarketFile, member,
                          "item " + std::to_string(item.getInt("id")) + " does not exist");
                if (item.getInt("amount") <= 0)
                    error(kMarketFile, dot(member, "amount"), "amount must be above 0");
            };
            auto checkPet = [&](int pet, const std::string& member) {
                auto r = roles_.find(pet);
                if (r == roles_.end() || r->second.type != "Pet")
                    error(kMarketFile, member, "pet " + std::to_string(pet) + " does not exist");
            };
            // isPackage decides which members count: a package is read from its lists items and
            // pets, any other offer from item and pet, each of them optional.
            if (o.getBool("isPackage")) {
                for (size_t k = 0; k < o.member("items").size(); ++k)
                    checkItem(o.member("items").at(k), at(dot(m, "items"), k));
                for (size_t k = 0; k < o.member("pets").size(); ++k)
                    checkPet(o.member("pets").at(k).asInt(), at(dot(m, "pets"), k));
            } else {
                if (o.hasMember("item")) checkItem(o.member("item"), dot(m, "item"));
                if (o.hasMember("pet")) checkPet(o.getInt("pet"), dot(m, "pet"));
            }
        }
    }
    for (int page = 0; page <= 3; ++page)
        if (!root.member(std::to_string(page)).isArray())
            error(kMarketFile, std::to_string(page), "market page missing");
    // With item 0 the offer only has to exist. Otherwise it has to be a single offer of exactly
    // that item, so a package is refused even if it holds the item.
    auto singleItem = [&](int offer, int item) {
        auto it = offers.find(offer);
        if (it == offers.end()) {
            error(kMarketFile, std::to_string(offer), "quick-market offer missing");
            return;
        }
        if (item && (it->second.getBool("isPackage") || it->second.member("item").getInt("id") != item))
            error(kMarketFile, dot(std::to_string(offer), "item"), "must sell item " + std::to_string(item));
    };
    singleItem(199, 0);
    // The count comes first because offers[199] would add an empty offer if there were none, and
    // its missing coins would be reported on top of the missing offer.
    if (offers.count(199) && offers[199].getInt("money") <= 0)
        error(kMarketFile, "199.money", "the coin offer must give coins");
    singleItem(200, 50301);
    // Offers 201 to 205 sell items 50001 to 50005, and the next loop pairs 207 to 211 with 50101
    // to 50105. Offer 206 lies between the rows and has no rule here.
    for (int n = 0; n < 5; ++n)
        singleItem(201 + n, 50001 + n);
    for (int n = 0; n < 5; ++n)
        singleItem(207 + n, 50101 + n);
    // singleItem() with 0 tests that the offer exists; the test after it then makes sure that it
    // carries nothing of its own.
    for (int offer : {401, 402}) {
        singleItem(offer, 0);
        auto it = offers.find(offer);
        if (it != offers.end() && (it->second.getInt("money") || it->second.hasMember("item") ||
                                   it->second.hasMember("pet") || it->second.getBool("isPackage")))
            error(kMarketFile, std::to_string(offer),
                  "this offer's effect is fixed: it must carry no coins, items or pets");
    }
}

void ContentChecker::checkTower() {
    JsonValue root = load(kTowerFile);
    std::map<int, JsonValue> floors;
    for (JsonValue f : root) {
        // A record without a floor is read as floor 1, so leaving the number out on another floor
        // shows up as a duplicate. emplace() keeps the first record of a floor, and only that one
        // is checked below.
        int number = f.getInt("floor", 1);
        if (!floors.emplace(number, f).second) error(kTowerFile, std::to_string(number), "duplicate floor");
    }
    for (int n = 1; n <= 9; ++n)
        if (!floors.count(n))
            error(kTowerFile, std::to_string(n), "the tower has nine floors; this one is missing");
    // Ids that must be among the enemies of the battle on each floor. Further enemies may fight
    // beside them.
    const std::map<int, std::vector<int>> bosses = {
        {5, {700051, 700052}}, {6, {700061}}, {7, {700073}}, {8, {700081}}, {9, {700091}}};
    for (const auto& [n, f] : floors) {
        std::string m = std::to_string(n);
        if (n < 1 || n > 9) error(kTowerFile, m, "floor outside 1 to 9");
        if (f.getInt("power", 1) < 1) error(kTowerFile, dot(m, "power"), "power cost below 1");
        JsonValue combat = f.member("combat");
        // The remaining rules compare the floor with its battle, so without one they are skipped.
        if (!combat.isObject()) {
            error(kTowerFile, dot(m, "combat"), "required member missing");
            continue;
        }
        if (combat.getString("type") != "Combat")
            error(kTowerFile, dot(m, "combat.type"), "must be \"Combat\"");
        checkEntity(kTowerFile, dot(m, "combat"), combat);
        // The ids that really fight on the floor. Both the list shown to the player and the table
        // of bosses are compared with it: each shown enemy has to be in the battle, while the
        // battle may hold some that are not shown.
        std::set<int> fought;
        for (JsonValue e : combat.member("enemy"))
            fought.insert(e.getInt("id"));
        for (size_t i = 0; i < f.member("enemy").size(); ++i)
            if (!fought.count(f.member("enemy").at(i).asInt()))
                error(kTowerFile, at(dot(m, "enemy"), i), "shown enemy is not in the battle");
        for (size_t i = 0; i < f.member("items").size(); ++i)
            if (!items_.count(f.member("items").at(i).asInt()))
                error(kTowerFile, at(dot(m, "items"), i), "item does not exist");
        auto b = bosses.find(n);
        if (b != bosses.end())
            for (int boss : b->second)
                if (!fought.count(boss))
                    error(kTowerFile, dot(m, "combat.enemy"),
                          "tower boss " + std::to_string(boss) + " belongs on this floor");
    }
}

void ContentChecker::checkPictureStory() {
    JsonValue root = load(kCgFile);
    // load() has already reported the file; going on would add that it has no pictures.
    if (!root) return;
    JsonValue list = root.member("list");
    if (!list.isArray() || list.size() == 0) error(kCgFile, "list", "the picture story needs pictures");
    for (size_t i = 0; i < list.size(); ++i) {
        JsonValue e = list.at(i);
        std::string m = at("list", i);
        if (e.getString("type") != "CG") error(kCgFile, dot(m, "type"), "must be \"CG\"");
        checkEntity(kCgFile, m, e);
    }
}

void ContentChecker::checkDefaultGame() {
    // The start of a new game refers to roles and items, so roles_, items_ and itemTypes_ must be
    // filled before this runs.
    JsonValue root = load(kDefaultFile);
    defaultRoot_ = root;
    if (!root) return;
    std::set<int> heroes;
    JsonValue list = root.member("roles");
    for (size_t i = 0; i < list.size(); ++i) {
        JsonValue h = list.at(i);
        int id = h.getInt("id");
        std::string m = at("roles", i);
        // The id is noted before the hero is looked up, so an entry with a wrong role is not also
        // reported as missing at the end.
        if (!heroes.insert(id).second) error(kDefaultFile, m, "hero listed twice");
        auto role = roles_.find(id);
        if (role == roles_.end() || role->second.type != "Player") {
            error(kDefaultFile, m, "hero " + std::to_string(id) + " does not exist");
            continue;
        }
        // An absent inTeam is read as true. Hero 1 may leave it out, while the entries of heroes 2
        // and 3 have to say false.
        bool inTeam = h.getBool("inTeam", true);
        if (inTeam != (id == 1))
            error(kDefaultFile, dot(m, "inTeam"),
                  id == 1 ? "the first hero starts in the party" : "only the first hero starts in the party");
        int level = h.member("attributes").getInt("Level", 1);
        if (level < 1 || level > 65) error(kDefaultFile, dot(m, "attributes.Level"), "level outside 1 to 65");
        if (h.member("attributes").getInt("HP") <= 0)
            error(kDefaultFile, dot(m, "attributes.HP"), "a hero needs HP to fight");
        JsonValue hero = role->second.json;
        // Searches the hero's record from the role file for an entry with this id. What a new game
        // gives a hero is thus compared with what that hero can have at all.
        auto hasId = [&](const char* key, int wanted) {
            for (JsonValue v : hero.member(key))
                if (v.getInt("id") == wanted) return true;
            return false;
        };
        for (size_t k = 0; k < h.member("skills").size(); ++k)
            if (!hasId("skills", h.member("skills").at(k).getInt("id")))
                error(kDefaultFile, at(dot(m, "skills"), k), "skill is not this hero's");
        // These two are objects keyed by id, whereas skills is a list of objects, so the id comes
        // from the member name. A name that is not a number becomes -1 and is reported unless an
        // entry has that id.
        for (const char* key : {"acupoints", "talents"})
            for (JsonValue v : h.member(key))
                if (!hasId(key, parseDecimal(v.name()).value_or(-1)))
                    error(kDefaultFile, dot(dot(m, key), v.name()), "id is not this hero's");
        JsonValue slots = h.member("equipments");
        if (!slots.isArray() || slots.size() != 5)
            error(kDefaultFile, dot(m, "equipments"), "five slots expected");
        // The slot number fixes the kind of piece: 0 takes a weapon, 1 armour, 2 shoes, and 3 and
        // 4 accessories.
        for (size_t s = 0; s < slots.size(); ++s) {
            JsonValue piece = slots.at(s);
            // An empty entry is an empty slot. It has to stay in the list so that the pieces after
            // it keep their numbers.
            if (piece.size() == 0) continue;
            int item = piece.getInt("id");
            std::string e = at(dot(m, "equipments"), s);
            auto type = itemTypes_.find(item);
            if (type == itemTypes_.end() || !isEquipmentType(type->second)) {
                error(kDefaultFile, e, "equipment " + std::to_string(item) + " does not exist");
                continue;
            }
            const std::string& t = type->second;
            bool fits = (s == 0 && (t == "Broadsword" || t == "Flute" || t == "Sword")) ||
                        (s == 1 && (t == "Armor_Man" || t == "Armor_Woman")) || (s == 2 && t == "Shoes") ||
                        (s >= 3 && t == "Accessories");
            if (!fits) error(kDefaultFile, e, "piece does not fit this slot");
            // Reached only for a piece found in itemTypes_, which is filled together with items_,
            // so the index operator adds nothing. A level 10 piece needs a hero of level 10 or
            // above.
            if (items_[item].member("attributes").getInt("Level") > level)
                error(kDefaultFile, e, "piece above the hero's level");
        }
    }
    for (int id : {1, 2, 3})
        if (!heroes.count(id)) error(kDefaultFile, "roles", "hero " + std::to_string(id) + " missing");
    std::map<int, int> package;
    JsonValue items = root.member("package");
    for (size_t i = 0; i < items.size(); ++i) {
        int id = items.at(i).getInt("id");
        if (!items_.count(id))
            error(kDefaultFile, at("package", i), "item " + std::to_string(id) + " does not exist");
        package[id] = items.at(i).getInt("amount");
    }
    // What counts is the entry, not the amount, so a material listed with amount 0 passes and one
    // left out does not.
    for (int id = 50001; id <= 50006; ++id)
        if (!package.count(id))
            error(kDefaultFile, "package",
                  "forge material " + std::to_string(id) + " missing (listed at amount 0)");
    for (int id = 50101; id <= 50105; ++id)
        if (!package.count(id))
            error(kDefaultFile, "package",
                  "pet food " + std::to_string(id) + " missing (listed at amount 0)");
    // The count comes first and ends the test for an unknown id, so the index operator never adds
    // an empty role.
    for (JsonValue p : root.member("pets"))
        if (!roles_.count(p.getInt("id")) || roles_[p.getInt("id")].type != "Pet")
            error(kDefaultFile, "pets", "pet does not exist");
    // The scene file is looked for only when there is a scenes folder, but a path has to be given
    // in either case. inDataFolder() strips the leading "data/" because exists() starts from the
    // data folder.
    JsonValue scene = root.member("scene");
    std::string path = scene.getString("path");
    if (path.empty())
        error(kDefaultFile, "scene.path", "required member missing");
    else if (dirExists("scenes") && !exists(inDataFolder(path)))
        error(kDefaultFile, "scene.path", "scene " + path + " does not exist");
    if (scene.getInt("initPositionId") <= 0)
        error(kDefaultFile, "scene.initPositionId", "a new game starts at an entry point");
    if (root.getInt("money") < 0) error(kDefaultFile, "money", "money below 0");
    if (root.getInt("mode") != 0)
        error(kDefaultFile, "mode", "the mode is chosen on the title screen: 0 here");
    for (JsonValue s : root.member("mission"))
        if (!parseDecimal(s.name()))
            error(kDefaultFile, dot("mission", s.name()), "member name is not a mission id");
}

void ContentChecker::checkRegistry() {
    // The game's own loader must read everything without a single complaint.
    Ptr<Config> config = Config::loadFromAssets();
    // The missions are loaded before getReports() is read, so a complaint recorded during these
    // loads can still be picked up.
    for (int id : missions_)
        if (!config->loadMission(id))
            error(kMissionFile, std::to_string(id), "registry cannot read this mission");
    // Record and member are joined with a dot only when there is a member, which gives the
    // messages the same form as those of the checks above.
    for (const DataReport& r : config->getReports())
        error(r.file, r.record + (r.member.empty() ? "" : "." + r.member), "registry: " + r.message);
}

// Meant to be called once for each checker: the tables and problems_ are not cleared, so a second
// call would report the items and missions as duplicates. The result refers to problems_ and is
// valid only while the checker lives.
const std::vector<ContentChecker::Problem>& ContentChecker::run() {
    // The generated assets: each missing folder turns a family of checks off, said aloud.
    const std::pair<const char*, const char*> assetFolders[] = {{"images", "pictures and atlas frames"},
                                                                {"audio", "music and sounds"}};
    // A missing folder is entered in skipped_ in any case, and becomes a problem as well unless
    // assetsOptional_ is set, so a run without assets can succeed and still tell what it left out.
    for (const auto& [folder, checks] : assetFolders) {
        if (dirExists(folder)) continue;
        skipped_.push_back(std::string(checks) + " (no " + folder + "/ folder)");
        if (!assetsOptional_)
            error(folder, "",
                  std::string("folder missing: the ") + checks +
                      " cannot be checked (build the assets, or give --no-assets)");
    }
    // The game's own readers (registry, scenes, maps) take the data as their asset tree.
    FileUtils::getInstance().setAssetRoot(fs::absolute(fs::path(dataDir_)).parent_path().string());
    // The order of the calls from here on carries data. Atlases and scripts come before the checks
    // that name them, checkBuffs before checkItems because items name buffs, and checkItems before
    // checkEnchantments because of the equipment levels. A check moved ahead of the one that fills
    // its table would report good records as missing.
    checkStepRules();
    loadAtlases();
    loadScripts();
    checkScriptRings();
    checkBuffs();
    checkItems();
    checkEnchantments();
    // Mission ids before roles, since trophies name them; roles before the files that name roles.
    missionRoot_ = load(kMissionFile);
    // Collects the ids only; the content of the missions waits for checkMissions, which needs the
    // roles.
    for (JsonValue m : missionRoot_) {
        auto id = parseDecimal(m.name());
        if (!id)
            error(kMissionFile, m.name(), "member name is not a mission id");
        else if (!missions_.insert(*id).second)
            error(kMissionFile, m.name(), "duplicate mission id");
    }
    checkRoles();
    checkMissions();
    checkMarket();
    checkTower();
    checkPictureStory();
    checkDefaultGame();
    checkScenes();
    checkOtherMaps();
    checkStoryFlags();
    checkRegistry();
    return problems_;
}

}  // namespace lodestar
