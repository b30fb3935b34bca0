/*
 * Turns the configuration files into tables of shared records and gathers the problems found on
 * the way. load and loadText both go through readRecords, which picks the parser and table for a
 * file; readFile is the common walk beneath, and it sets up the DataContext through which problems
 * reach addReport with their file and record. Summons are checked in a separate pass, because they
 * refer to roles that may be read later. Missions use the same walk but are handed to the caller
 * and not stored.
 */
#include "core/Config.h"

#include <cstdio>

#include "platform/FileUtils.h"
#include "platform/Json.h"

namespace lodestar {

namespace {
// The files the registry keeps, in the order they load.
constexpr const char* kLoadOrder[] = {Config::BuffFile,   Config::EnchantFile, Config::EnchantAttrFile,
                                      Config::ItemFile,   Config::RoleFile,    Config::EnemyFile,
                                      Config::MarketFile, Config::TowerFile};
}  // namespace

// The static Ptr keeps its reference until the program ends, so callers get a plain pointer that
// they do not own.
Config* Config::getInstance() {
    static Ptr<Config> instance = loadFromAssets();
    return instance.get();
}

Ptr<Config> Config::loadFromAssets() {
    Ptr<Config> config = make<Config>();
    config->load();
    return config;
}

// Pass print as false when the problem is already on stderr. The line breaks in the key keep
// neighbouring fields apart: "ab" with "c" must not equal "a" with "bc".
void Config::addReport(const DataReport& report, bool print) {
    std::string key = report.file + '\n' + report.record + '\n' + report.member + '\n' + report.message;
    if (!reportKeys_.insert(key).second) return;
    reports_.push_back(report);
    if (print)
        std::fprintf(stderr, "%s: record %s: %s: %s\n", report.file.c_str(), report.record.c_str(),
                     report.member.c_str(), report.message.c_str());
}

// The context must live through the whole walk, since problems raised while visit runs are filed
// under the record it was last given. An unreadable document or a top level that is no container
// ends in one report and no visits.
template <class Visit>
void Config::readFile(const char* file, const JsonDocument& document, bool objectMembers, Visit visit) {
    DataContext context(file, this, [this](const DataReport& report) { addReport(report, true); });
    JsonValue root = document.root();
    if (!document.ok()) {
        // The reader has already said so on stderr; the list still needs it.
        addReport({file, "", "", document.error() + "; nothing is loaded from it"}, false);
        return;
    }
    if (!root.isContainer()) {
        addReport({file, "", "", "the top level is not an object or array; nothing is loaded from it"}, true);
        return;
    }
    size_t index = 0;
    for (JsonValue member : root) {
        // Array members are named by position and, when they give one, their id.
        std::string record = root.isObject() ? std::string(member.name()) : std::string("#");
        if (!root.isObject()) {
            // Positions count from 0: the third member, with id 12, is named "#2 (id 12)".
            record += std::to_string(index);
            if (member.member("id").isNumber()) record += " (id " + std::to_string(member.getInt("id")) + ")";
        }
        context.setRecord(std::move(record));
        // Counted before the checks below, so a member that is left out still uses up its
        // position.
        ++index;
        if (objectMembers ? !member.isObject() : !member.isContainer()) {
            DataContext::report(
                "", objectMembers ? "not an object; it is left out" : "not a list; it is left out");
            continue;
        }
        if (!visit(member)) return;
    }
}

// When parse answers null the table is untouched, so an earlier record with the same id survives a
// later one that is left out.
template <class T, class Parse, class Key>
void Config::readTable(const char* file, const JsonDocument& document, std::unordered_map<int, Ptr<T>>& table,
                       Parse parse, Key key) {
    readFile(file, document, true, [&](const JsonValue& member) {
        if (Ptr<T> record = parse(member)) table[key(*record)] = record;
        return true;
    });
}

void Config::load() {
    // The files are told apart by pointer in this loop, which works because kLoadOrder holds the
    // constants themselves.
    for (const char* file : kLoadOrder) {
        readRecords(file, *JsonDocument::parseAsset(file));
        // Summoned roles may be defined anywhere in either role file, so they are checked once both are read.
        if (file == EnemyFile) checkSummons();
    }
}

bool Config::loadText(std::string_view file, std::string_view text) {
    for (const char* kept : kLoadOrder)
        if (file == kept) {
            // Passes on kept and not the caller's text: roleFiles_ stores the pointer for good,
            // and the comparisons with RoleFile and EnemyFile need the constant's own address.
            readRecords(kept, *JsonDocument::parse(text, kept));
            if (kept == RoleFile || kept == EnemyFile) checkSummons();
            return true;
        }
    return false;
}

void Config::readRecords(const char* file, const JsonDocument& document) {
    // Compared as text from here on, so the branches do not depend on which pointer was passed.
    const std::string_view name = file;
    if (name == BuffFile) {
        readTable(file, document, buffs_, BuffModel::parse, [](const BuffModel& b) { return b.getId(); });
    } else if (name == EnchantFile) {
        readTable(file, document, enchants_, EnchantModel::parse,
                  [](const EnchantModel& e) { return e.getId(); });
    } else if (name == EnchantAttrFile) {
        loadEnchantValues(document);
    } else if (name == ItemFile) {
        readTable(file, document, items_, ItemModel::parse, [](const ItemModel& i) { return i.getId(); });
    } else if (name == RoleFile || name == EnemyFile) {
        // The key function runs only for a record about to be stored, so roles_ and roleFiles_
        // stay in step: an enemy that replaces a hero also replaces the file name.
        readTable(file, document, roles_, RoleModel::parse, [&](const RoleModel& r) {
            roleFiles_[r.getId()] = file;
            return r.getId();
        });
    } else if (name == MarketFile) {
        loadMarket(document);
    } else if (name == TowerFile) {
        readTable(file, document, towers_, TowerModel::parse,
                  [](const TowerModel& t) { return t.getFloor(); });
    }
}

// Only reports; the roles and their skills stay as they are. Running it again after loadText
// repeats no message, because addReport drops those it has seen.
void Config::checkSummons() {
    for (const auto& [id, role] : roles_) {
        // Gathers the skills by id whatever the kind of role; a role that is none of the three
        // kinds leaves the map empty.
        std::map<int, Ptr<SkillModel>> skills;
        if (auto hero = role.cast<CharacterModel>()) skills = hero->getSkills();
        if (auto pet = role.cast<PetModel>()) skills = pet->getSkills();
        if (auto enemy = role.cast<EnemyModel>())
            for (const auto& weighted : enemy->getSkills())
                skills[weighted.skill->getId()] = weighted.skill;
        for (const auto& [skillId, skill] : skills)
            for (const Ptr<SkillLevelModel>& level : skill->getLevels()) {
                auto summon = level.cast<SummonSkillLevelModel>();
                // Passes over levels that summon nobody and those whose role exists.
                if (!summon || getRole(summon->getSummonRoleId())) continue;
                // The at() lookup finds its entry because each stored role has its file noted
                // beside it.
                addReport({roleFiles_.at(id), "id " + std::to_string(id),
                           "skills[" + std::to_string(skillId) + "].list.summonRoleId",
                           "role " + std::to_string(summon->getSummonRoleId()) +
                               " does not exist; nobody is summoned"},
                          true);
            }
    }
}

void Config::loadEnchantValues(const JsonDocument& document) {
    readFile(EnchantAttrFile, document, false, [this](const JsonValue& member) {
        // An entry without a level counts as level 0, and the last entry for a level wins.
        std::map<int, int> levels;
        for (JsonValue entry : member)
            levels[entry.getInt("level", 0)] = entry.getInt("value", 0);
        // A repeated attribute replaces the whole level table read before.
        enchantValues_[getCharacterAttrFromSymbol(member.name())] = std::move(levels);
        return true;
    });
}

void Config::loadMarket(const JsonDocument& document) {
    readFile(MarketFile, document, false, [this](const JsonValue& member) {
        // The page number comes from the member's name, not from the offers: those listed under
        // "2" all get page 2.
        std::optional<int> page = parseDecimal(member.name());
        if (!page) {
            DataContext::report("(member name)", "not a decimal page number; its offers are left out");
            // Answers true so that one bad page name does not end the walk over the remaining
            // pages.
            return true;
        }
        for (JsonValue entry : member) {
            Ptr<MarketItem> offer = MarketItem::parse(entry);
            if (!offer) continue;
            offer->setPage(*page);
            marketItems_[offer->getId()] = offer;  // an id on two pages ends on the later one
        }
        return true;
    });
}

// An empty answer means the attribute or level is not listed, which differs from a listed value of
// 0.
std::optional<int> Config::getEnchantValue(CharacterAttr attr, int level) const {
    auto attribute = enchantValues_.find(attr);
    if (attribute == enchantValues_.end()) return std::nullopt;
    auto value = attribute->second.find(level);
    if (value == attribute->second.end()) return std::nullopt;
    return value->second;
}

// Scans the whole table, since offers are kept by id; a page without offers gives an empty list.
std::vector<Ptr<MarketItem>> Config::getMarketItemList(int page) const {
    std::vector<Ptr<MarketItem>> list;
    for (const auto& [id, offer] : marketItems_)
        if (offer->getPage() == page) list.push_back(offer);
    return list;
}

// Only one id is asked for, so the map holds at most one record and its first is the answer.
Ptr<MissionModel> Config::loadMission(int id) {
    std::map<int, Ptr<MissionModel>> missions = loadMissions({id});
    return missions.empty() ? nullptr : missions.begin()->second;
}

std::map<int, Ptr<MissionModel>> Config::loadMissions(const std::set<int>& ids) {
    std::map<int, Ptr<MissionModel>> missions;
    // Returns before the file is opened and parsed.
    if (ids.empty()) return missions;
    std::set<int> found;
    readFile(MissionFile, *JsonDocument::parseAsset(MissionFile), true, [&](const JsonValue& member) {
        std::optional<int> id = parseDecimal(member.name());
        // The id is marked as found before its record is parsed, so a first member that fails to
        // parse still shuts out later ones of the same name.
        if (!id || !ids.count(*id) || !found.insert(*id).second) return true;  // the first member wins
        if (Ptr<MissionModel> mission = MissionModel::parse(member)) missions[*id] = mission;
        // Ends the walk once each id has been met: for {4, 9} it stops at the second of them, and
        // members after that are not looked at.
        return found.size() < ids.size();
    });
    return missions;
}

}  // namespace lodestar
