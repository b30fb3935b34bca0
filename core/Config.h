#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/GameEnums.h"
#include "models/BuffModel.h"
#include "models/DataContext.h"
#include "models/EnchantModel.h"
#include "models/ItemModel.h"
#include "models/MarketItem.h"
#include "models/MissionModel.h"
#include "models/RoleModel.h"
#include "models/TowerModel.h"
#include "platform/Json.h"
#include "platform/Ref.h"

namespace lodestar {

// The static data registry: one shared record per id, read once from the configuration files
// under data/config/ and never changed afterwards. Lookups of absent ids answer null and the caller
// skips its step.
//
// Files load in this order, each record replacing an earlier one with the same id: buff.dat,
// enchanting.dat, enchantAttr.dat, item.dat, role.dat, enemy.dat (into the same role table, so an
// enemy replaces a hero of the same id), market.dat, tower.dat. mission.dat is read afresh by every
// loadMission or loadMissions call. A missing or malformed file leaves its table empty. Members the data must
// give but does not, and references to ids that do not exist, take their documented default or leave the
// record out; each is reported once, on stderr and in getReports().
class Config : public Ref, private DataCatalog {
  public:
    using EnchantValueTable = std::map<CharacterAttr, std::map<int, int>>;  // attribute -> level -> value

    static constexpr const char* BuffFile = "data/config/buff.dat";
    static constexpr const char* EnchantFile = "data/config/enchanting.dat";
    static constexpr const char* EnchantAttrFile = "data/config/enchantAttr.dat";
    static constexpr const char* ItemFile = "data/config/item.dat";
    static constexpr const char* RoleFile = "data/config/role.dat";
    static constexpr const char* EnemyFile = "data/config/enemy.dat";
    static constexpr const char* MarketFile = "data/config/market.dat";
    static constexpr const char* TowerFile = "data/config/tower.dat";
    static constexpr const char* MissionFile = "data/config/mission.dat";

    // The game's registry, loaded from the asset root on the first call. Main thread only.
    static Config* getInstance();
    // A registry of its own loaded from the current asset root (tests and tools).
    static Ptr<Config> loadFromAssets();

    Ptr<BuffModel> getBuff(int id) const { return find(buffs_, id); }
    Ptr<EnchantModel> getEnchant(int id) const { return find(enchants_, id); }
    Ptr<ItemModel> getItem(int id) const { return find(items_, id); }
    Ptr<RoleModel> getRole(int id) const { return find(roles_, id); }
    Ptr<MarketItem> getMarketItem(int id) const { return find(marketItems_, id); }
    Ptr<TowerModel> getTower(int floor) const { return find(towers_, floor); }

    // The enchantment base value of an attribute at exactly this equipment level, if listed.
    std::optional<int> getEnchantValue(CharacterAttr attr, int level) const;
    const EnchantValueTable& getEnchantValues() const { return enchantValues_; }

    // A new list of the offers of one page, in no particular order (the market sorts it).
    std::vector<Ptr<MarketItem>> getMarketItemList(int page) const;

    // Reads one of the files above but mission.dat from text in place of its asset, into this
    // registry, as start-up reads it: records replace those with the same id, problems are reported,
    // and after a role file every summon is checked again. False for a file the registry does not
    // keep. With a copy of a loaded registry, one file can be tried against the others' records.
    bool loadText(std::string_view file, std::string_view text);

    // Reads mission.dat again and builds the first member whose name is the decimal id; null when
    // no member has it. Nothing is cached.
    Ptr<MissionModel> loadMission(int id);
    // The same for many ids in one reading of the file (a saved game's mission log): the record of
    // each id that has one, new records each call.
    std::map<int, Ptr<MissionModel>> loadMissions(const std::set<int>& ids);

    // Whole tables, for tools that go through all content.
    const std::unordered_map<int, Ptr<BuffModel>>& getBuffs() const { return buffs_; }
    const std::unordered_map<int, Ptr<EnchantModel>>& getEnchants() const { return enchants_; }
    const std::unordered_map<int, Ptr<ItemModel>>& getItems() const { return items_; }
    const std::unordered_map<int, Ptr<RoleModel>>& getRoles() const { return roles_; }
    const std::unordered_map<int, Ptr<MarketItem>>& getMarketItems() const { return marketItems_; }
    const std::unordered_map<int, Ptr<TowerModel>>& getTowers() const { return towers_; }

    // Every data problem found so far, in the order found, each once.
    const std::vector<DataReport>& getReports() const { return reports_; }

  private:
    template <class T>
    static Ptr<T> find(const std::unordered_map<int, Ptr<T>>& table, int id) {
        auto it = table.find(id);
        return it == table.end() ? nullptr : it->second;
    }

    Ptr<ItemModel> findItem(int id) const override { return getItem(id); }
    Ptr<RoleModel> findRole(int id) const override { return getRole(id); }
    Ptr<BuffModel> findBuff(int id) const override { return getBuff(id); }

    void load();
    // Reads the records of one of the files the registry keeps from its parsed text.
    void readRecords(const char* file, const JsonDocument& document);
    void checkSummons();
    void loadEnchantValues(const JsonDocument& document);
    void loadMarket(const JsonDocument& document);
    // Visits the members of a file's top-level container in document order until visit answers
    // false; members that are not objects (or, for list files, containers) are reported and skipped.
    template <class Visit>
    void readFile(const char* file, const JsonDocument& document, bool objectMembers, Visit visit);
    // Stores the record of each member under the id the record gives.
    template <class T, class Parse, class Key>
    void readTable(const char* file, const JsonDocument& document, std::unordered_map<int, Ptr<T>>& table,
                   Parse parse, Key key);

    void addReport(const DataReport& report, bool print);

    std::unordered_map<int, Ptr<BuffModel>> buffs_;
    std::unordered_map<int, Ptr<EnchantModel>> enchants_;
    EnchantValueTable enchantValues_;
    std::unordered_map<int, Ptr<ItemModel>> items_;
    std::unordered_map<int, Ptr<RoleModel>> roles_;
    std::unordered_map<int, const char*> roleFiles_;  // role id -> the file its record came from
    std::unordered_map<int, Ptr<MarketItem>> marketItems_;
    std::unordered_map<int, Ptr<TowerModel>> towers_;
    std::vector<DataReport> reports_;
    std::unordered_set<std::string> reportKeys_;
};

}  // namespace lodestar
