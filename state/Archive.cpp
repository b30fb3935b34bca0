/*
 * Holds the running game and turns it into the text of a save slot and back. On the way in, a
 * slot's value is decoded and judged by readSlot, then read into a fresh archive that becomes the
 * current one; load and new games test their data before that swap, so a failure there leaves the
 * previous game running. On the way out, toJsonString writes the members that the JSON init reads.
 * During play, changes to stacked items re-check the missions in the log, and a mission hand-in
 * becomes a list of steps given to StateHooks, whose item steps come back through
 * applyMissionStep.
 */
#include "state/Archive.h"
#include "state/LoadedValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <map>
#include <set>

#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/GlobalData.h"
#include "models/DataContext.h"
#include "platform/JsonWriter.h"
#include "platform/KeyValueStore.h"
#include "state/BloodMoon.h"
#include "state/ListOrders.h"

namespace lodestar {

namespace {

// The owning reference to the running game. getInstance lends out a bare pointer to it, which a
// caller must not keep across a load or a new game unless it holds a Ptr of its own.
Ptr<Archive> currentArchive;

// Materials of the forge and pet screens, always listed even at amount 0.
constexpr int kAlwaysListed[] = {50001, 50002, 50003, 50004, 50005, 50006, 50101, 50102, 50103, 50104, 50105};
// Owning one of the market's pets lets one more pet fight, up to kMaxPetsInWar without talents.
constexpr int kMaxPetsInWar = 4;
// canForge holds only once this mission's status is MissionDone.
constexpr int kForgeMission = 10015;

bool isMarketPet(int roleId) {
    return std::find(std::begin(BloodMoon::DivineBeasts), std::end(BloodMoon::DivineBeasts), roleId) !=
           std::end(BloodMoon::DivineBeasts);
}

// A float as the stream writes it by default (six significant digits), whatever the locale.
std::string floatText(float value) {
    // JSON has no way to write NaN or infinity, so such a value is saved as 0 rather than making
    // the whole game unreadable.
    if (!std::isfinite(value)) value = 0.f;
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the range up to its end
    // pointer. 123.456789 becomes 123.457 and 1234567 becomes 1.23457e+06, both valid JSON numbers
    // and far shorter than the 32 characters reserved.
    auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr;
    return std::string(text, end);
}

// Tells loseItem which entries to keep once their amount has dropped to 0.
bool staysAtZero(ItemType type) {
    return type == ItemType::ForgeMaterial || type == ItemType::PetFood;
}

}  // namespace

Archive::Archive() = default;

// Clears the mission status source only if it still points here. When one game replaces another,
// the source already names the new archive by the time the old one is destroyed, and clearing it
// then would cut the new game off.
Archive::~Archive() {
    if (MissionStatusSource::current() == this) MissionStatusSource::setCurrent(nullptr);
}

Archive* Archive::getInstance() {
    return currentArchive.get();
}

// The source is switched first for two reasons: after the move `archive` is null, and the
// assignment may destroy the previous archive, whose destructor must find that it is no longer the
// source.
void Archive::makeCurrent(Ptr<Archive> archive) {
    MissionStatusSource::setCurrent(archive.get());
    currentArchive = std::move(archive);
}

// Reading, saving and removing all build their key here, so a change to this text would make
// existing slots look empty.
std::string Archive::slotKey(int slot) {
    return CryptoUtils::encodeWithBase64(std::to_string(slot));
}

// Built on the first call and shared afterwards. Its member names have to stay in step with those
// that init reads and toJsonString writes.
const JsonShape& Archive::shape() {
    using S = JsonShape;
    static const JsonShape shape = [] {
        const S id = S::integer(0, INT32_MAX);
        const S count = S::integer(0, INT32_MAX);
        const S anyInt = S::integer(INT32_MIN, INT32_MAX);
        const S name = S::string(256);
        const S item =
            S::object({{"id", true, id},
                       {"amount", false, count},
                       {"star", false, count},
                       {"characterId", false, anyInt},
                       {"enchant", false,
                        S::object({{"id", false, anyInt}, {"attributes", false, S::object({}, anyInt)}})}});
        const S levels = S::object({}, anyInt);
        const S hero = S::object(
            {{"id", true, id},
             {"attributes", false, S::object({}, anyInt)},
             {"acupoints", false, levels},
             {"talents", false, levels},
             {"skills", false, S::array(S::object({{"id", true, id}, {"level", false, count}}), 1000)},
             {"equipments", false, S::array(S::object({{"id", false, id}}), 64)},
             {"inTeam", false, anyInt}});
        const S pet = S::object({{"id", true, id},
                                 {"attributes", false, S::object({}, anyInt)},
                                 {"skills", false, S::array(S::object({{"id", true, id}}), 1000)},
                                 {"inWar", false, anyInt}});
        const S mission = S::object(
            {{"id", true, id},
             {"EnemyKilled", false, S::array(S::object({{"id", true, id}, {"amount", true, count}}), 1000)}});
        // initPositionId is read by init but not written by toJsonString: a game file may name its
        // starting position, while a stored game carries coordinates instead.
        const S scene = S::object(
            {{"id", false, id},
             {"path", false, name},
             {"name", false, name},
             {"initPositionId", false, anyInt},
             {"position", false,
              S::object(
                  {{"x", false, S::number()}, {"y", false, S::number()}, {"direction", false, anyInt}})}});
        // The lower bounds agree with the ranges init keeps: coins from 0, tower floor from 1,
        // mode from Normal to Hell.
        return S::object({{"roles", true, S::array(hero, 1000)},
                          {"pets", false, S::array(pet, 1000)},
                          {"scene", false, scene},
                          {"mission", false, S::object({}, anyInt)},
                          {"VisibleMission", false, S::array(mission, 100000)},
                          {"package", false, S::array(item, 100000)},
                          {"money", true, count},
                          {"towerFloor", false, S::integer(1, INT32_MAX)},
                          {"time", false, S::stringOrNumber(32)},
                          {"version", false, S::string(32)},
                          {"mode", false, S::integer(int(GameMode::Normal), int(GameMode::Hell))}});
    }();
    return shape;
}

// A role without "inTeam" counts as being in the team, so a single entry holding just an id is
// enough for a party. With a registry given, the id must also belong to a CharacterModel; another
// kind of role does not count.
bool Archive::hasParty(const JsonValue& json, const Config* heroes) {
    for (JsonValue role : json.member("roles")) {
        if (!role.isObject() || role.getInt("inTeam", 1) == 0) continue;
        if (!heroes || dynamicPtrCast<CharacterModel>(heroes->getRole(role.getInt("id")))) return true;
    }
    return false;
}

// Tells three cases apart: nothing stored, something stored that cannot be played, and a playable
// game, whose parsed document is handed on so that load need not decode it again.
SlotContents Archive::readSlot(int slot) {
    SlotContents contents;
    bool failed = false;
    std::optional<std::string> value = KeyValueStore::getInstance().get(slotKey(slot), &failed);
    if (failed) {
        // Unreadable is not empty: the slot must not be offered for a new game to write over.
        contents.state = SlotContents::State::Damaged;
        return contents;
    }
    if (!value || value->empty()) return contents;
    // Damaged is the assumption from here on. Text that does not parse, a root that is no object
    // and a game without a party all leave by the last return with this state.
    contents.state = SlotContents::State::Damaged;
    Ptr<JsonDocument> document = parseJsonQuietly(CryptoUtils::decodeWithBase64(*value));
    // The same party test as in the JSON init, with the same registry, so a slot reported Valid is
    // not refused when it is then read.
    if (document && document->root().isObject() && hasParty(document->root(), Config::getInstance())) {
        contents.state = SlotContents::State::Valid;
        contents.document = document;
    }
    return contents;
}

bool Archive::init(int slot, GameMode mode) {
    // Everything that can fail comes before makeCurrent, so a bad default file leaves the running
    // game in place.
    Ptr<JsonDocument> document = JsonDocument::parseAsset(kDefaultGame);
    if (!document || !document->root().isObject()) return false;
    if (!hasParty(document->root(), Config::getInstance())) {
        std::fprintf(stderr, "lodestar: %s: no hero in the party; no new game is made from it\n",
                     kDefaultGame);
        return false;
    }
    makeCurrent(make<Archive>());
    Archive* archive = getInstance();
    archive->init(document->root());
    // Slot and mode are set after the JSON has been read, because that init takes mode_ from the
    // file and would overwrite the mode chosen for the new game.
    archive->slot_ = slot;
    archive->mode_ = mode;
    for (int pet : GlobalData::getInstance()->getPets())
        archive->petJoin(pet);
    return true;
}

bool Archive::load(int slot) {
    SlotContents contents = readSlot(slot);
    if (contents.state != SlotContents::State::Valid) return false;
    // `contents` owns the parsed document and lives until loadFrom returns, so the JSON values
    // stay readable for the whole load.
    loadFrom(contents.document->root(), slot);
    return true;
}

// The caller must pass a game for which hasParty holds. The fresh archive is already current when
// it is read, so that code asking for the current game meanwhile sees this one, and the result of
// init is not passed on.
void Archive::loadFrom(const JsonValue& json, int slot) {
    makeCurrent(make<Archive>());
    Archive* archive = getInstance();
    archive->init(json);
    archive->slot_ = slot;
}

bool Archive::save() {
    return save(slot_);
}

bool Archive::save(int slot) {
    // The hook runs before the text is made, so whatever it changes in the archive is part of this
    // save.
    StateHooks::get().beforeSave(*this);
    KeyValueStore& store = KeyValueStore::getInstance();
    // True means that both the write and the flush succeeded. When the write is refused, flush is
    // not attempted.
    if (!store.setString(slotKey(slot), CryptoUtils::encodeWithBase64(toJsonString()))) return false;
    return store.flush();
}

bool Archive::remove(int slot) {
    KeyValueStore& store = KeyValueStore::getInstance();
    if (!store.remove(slotKey(slot))) return false;
    return store.flush();
}

bool Archive::init(const JsonValue& json) {
    // Tested before a member is touched, so a refused game leaves the archive as it was
    // constructed.
    if (!hasParty(json, Config::getInstance())) {
        std::fprintf(stderr, "lodestar: saved game: no hero in the party; it is damaged\n");
        return false;
    }
    // These attributes are not part of the saved text. They start from their base values on each
    // load and grow again as heroes and pets are read, so they must be set before both loops: set
    // later, they would wipe out what talents and market pets had added.
    attributes_[ArchiveAttr::ForgeSuccessRate] = 0;
    attributes_[ArchiveAttr::ForgeSynthesisCost] = 3;
    attributes_[ArchiveAttr::PetMaxInWar] = 1;

    // A hero or pet listed twice joins once: the second would fight beside the first and survive
    // every later save.
    for (JsonValue element : json.member("roles")) {
        // An entry that Character::parse gives no hero for is skipped, and the rest of the game
        // still loads.
        Ptr<Character> hero = Character::parse(element);
        if (!hero) continue;
        // Both lists are searched, since a hero may be listed once as in the team and once as
        // absent. The first listing wins.
        const auto sameHero = [&](const Ptr<Character>& h) { return h->getId() == hero->getId(); };
        if (std::any_of(party_.begin(), party_.end(), sameHero) ||
            std::any_of(absent_.begin(), absent_.end(), sameHero)) {
            std::fprintf(stderr, "lodestar: saved game: hero %d is listed twice; the second is dropped\n",
                         hero->getId());
            continue;
        }
        addHero(hero);
    }
    for (JsonValue element : json.member("pets")) {
        Ptr<Pet> pet = Pet::parse(element);
        if (!pet) continue;
        if (hasPet(pet->getId())) {
            std::fprintf(stderr, "lodestar: saved game: pet %d is listed twice; the second is dropped\n",
                         pet->getId());
            continue;
        }
        // Goes through petJoin rather than straight into the list, because that is where a market
        // pet raises PetMaxInWar.
        petJoin(pet);
    }

    JsonValue scene = json.member("scene");
    // A starting position id other than 0 takes precedence: the saved coordinates are then not
    // read, and savedPosition_ stays empty.
    initPositionId_ = scene.getInt("initPositionId");
    scenePath_ = scene.getString("path");
    sceneId_ = scene.getInt("id");
    sceneName_ = scene.getString("name");
    // A game saved without a place (a party file, an edited save) has none: it is not the map's
    // corner at (0, 0).
    if (initPositionId_ == 0 && scene.member("position").isObject()) {
        JsonValue position = scene.member("position");
        savedPosition_ =
            SavedPosition{position.getFloat("x"), position.getFloat("y"), position.getInt("direction")};
    }

    // Each member's name is the mission id in decimal, its value the status: "10015": 2 sets the
    // status of mission 10015 to 2. Names that are not a decimal number are passed over.
    for (JsonValue member : json.member("mission"))
        if (std::optional<int> id = parseDecimal(member.name())) missionStatus_[*id] = member.asInt();
    // The mission file is read once for the whole log, however long a save makes it.
    std::set<int> visibleIds;
    // The first pass only gathers ids, the second builds the missions from the records found for
    // them. The set keeps a repeated id from being asked for twice.
    for (JsonValue element : json.member("VisibleMission"))
        visibleIds.insert(element.getInt("id"));
    const std::map<int, Ptr<MissionModel>> records = Config::getInstance()->loadMissions(visibleIds);
    for (JsonValue element : json.member("VisibleMission")) {
        auto record = records.find(element.getInt("id"));
        if (record == records.end()) continue;  // a mission the game no longer has
        Ptr<UserMission> mission = UserMission::create(record->second);
        // A mission enters the log only when its saved progress could be read. If an id is listed
        // twice, the later entry replaces the earlier one.
        if (mission->init(element)) visibleMissions_[mission->getId()] = mission;
    }

    for (JsonValue element : json.member("package")) {
        Ptr<UserItem> item = UserItem::parse(element);
        if (!item) continue;  // an item the game no longer has
        // The most specific kind is tried by cast, and what matches neither goes to otherItems_.
        // Equipment is kept piece by piece, while the two maps hold one entry per id, so a later
        // entry replaces an earlier one and amounts are not added up: 3 and then 5 gives 5.
        if (auto piece = dynamicPtrCast<UserEquipment>(item)) {
            // Whatever character id the save gives it, a piece lying in the package is loaded with
            // 0.
            piece->setCharacterId(0);
            equipment_.push_back(piece);
        } else if (auto usable = dynamicPtrCast<UserCanUseItem>(item)) {
            canUseItems_[usable->getId()] = usable;
        } else {
            otherItems_[item->getId()] = item;
        }
    }
    // Runs after the package is read, so it only fills gaps: an id the save already lists keeps
    // its amount.
    for (int id : kAlwaysListed) {
        if (canUseItems_.count(id)) continue;
        if (auto usable = dynamicPtrCast<UserCanUseItem>(UserItem::generate(id, 0)))
            canUseItems_[id] = usable;
    }

    money_ = keepLoadedInRange(json.getInt("money"), 0, INT32_MAX, "money");
    // The floor to fight next: one past the top floor once every floor is cleared.
    // (Without tower data, as in a data set that has no tower, any floor from 1 up is kept.)
    const int floors = int(Config::getInstance()->getTowers().size());
    // With 30 towers the range is 1 to 31, where 31 means that the last floor has been beaten.
    towerFloor_ = keepLoadedInRange(json.getInt("towerFloor", 1), 1, floors > 0 ? floors + 1 : INT32_MAX,
                                    "tower floor");
    // The number is brought into range before the cast, so that mode_ does not hold a value
    // outside the enumeration.
    mode_ = static_cast<GameMode>(
        keepLoadedInRange(json.getInt("mode"), int(GameMode::Normal), int(GameMode::Hell), "game mode"));
    return true;
}

// The member names must match those that init looks up. "time" and "version" are written for other
// readers of the save; init does not use them.
std::string Archive::toJsonString() const {
    JsonWriter w;
    w.beginObject().key("roles").beginArray();
    // Party and absent heroes share one list. On loading, each hero's own in-team flag sorts it
    // back into the right one, not its place in this order.
    for (const auto& hero : party_)
        w.raw(hero->toJsonString());
    for (const auto& hero : absent_)
        w.raw(hero->toJsonString());
    w.endArray().key("pets").beginArray();
    for (const auto& pet : pets_)
        w.raw(pet->toJsonString());
    w.endArray();

    SavedPosition position = savedPosition_.value_or(SavedPosition{});
    w.key("scene").beginObject().member("id", sceneId_).member("path", scenePath_);
    w.key("position").beginObject();
    // Coordinates are formatted by floatText and inserted as they are, so a locale with a decimal
    // comma cannot break the JSON.
    w.key("x")
        .raw(floatText(position.x))
        .key("y")
        .raw(floatText(position.y))
        .member("direction", position.direction);
    w.endObject().member("name", sceneName_).endObject();

    // JSON member names are text, so ids are written in decimal here and parsed back by init.
    w.key("mission").beginObject();
    for (const auto& [id, status] : missionStatus_)
        w.member(std::to_string(id), status);
    w.endObject().key("VisibleMission").beginArray();
    for (const auto& [id, mission] : visibleMissions_)
        w.raw(mission->toJsonString());
    // The three containers are merged into one list; init separates them again by the type of each
    // item.
    w.endArray().key("package").beginArray();
    for (const auto& piece : equipment_)
        w.raw(piece->toJsonString());
    for (const auto& [id, item] : canUseItems_)
        w.raw(item->toJsonString());
    for (const auto& [id, item] : otherItems_)
        w.raw(item->toJsonString());
    w.endArray();
    w.member("money", money_).member("towerFloor", towerFloor_);
    w.member("time", std::to_string(static_cast<int64_t>(std::time(nullptr))));
    w.member("version", kVersion).member("mode", static_cast<int>(mode_));
    w.endObject();
    return w.str();
}

// Party and pets.

void Archive::addHero(Ptr<Character> hero) {
    // The flag decides the list: the party is kept sorted after each addition, while absent heroes
    // stay in the order they came.
    if (hero->isInTeam()) {
        party_.push_back(std::move(hero));
        sortParty();
    } else {
        absent_.push_back(std::move(hero));
    }
}

// Stable, so heroes that CharacterOrder ranks as equal keep their previous order instead of
// trading places when someone joins.
void Archive::sortParty() {
    std::stable_sort(party_.begin(), party_.end(), CharacterOrder());
}

Character* Archive::getPartyMember(int roleId) const {
    for (const auto& hero : party_)
        if (hero->getId() == roleId) return hero.get();
    return nullptr;
}

Character* Archive::getHero(int roleId) const {
    if (Character* hero = getPartyMember(roleId)) return hero;
    for (const auto& hero : absent_)
        if (hero->getId() == roleId) return hero.get();
    return nullptr;
}

// Only moves a hero who is already known and absent. Null means that the hero is in the party
// already or has never been part of this game.
Character* Archive::characterJoin(int roleId) {
    auto it = std::find_if(absent_.begin(), absent_.end(),
                           [&](const Ptr<Character>& h) { return h->getId() == roleId; });
    if (it == absent_.end()) return nullptr;
    // The copied Ptr keeps the hero alive between the two lists; after the erase the iterator can
    // no longer be used.
    Ptr<Character> hero = *it;
    absent_.erase(it);
    // Flag and list must change together, because the flag alone tells the next load where the
    // hero belongs.
    hero->setInTeam(true);
    party_.push_back(hero);
    sortParty();
    return hero.get();
}

// The reverse of characterJoin. No sort is needed, as removing one hero leaves the others in
// order.
Character* Archive::characterLeave(int roleId) {
    auto it = std::find_if(party_.begin(), party_.end(),
                           [&](const Ptr<Character>& h) { return h->getId() == roleId; });
    if (it == party_.end()) return nullptr;
    Ptr<Character> hero = *it;
    party_.erase(it);
    hero->setInTeam(false);
    absent_.push_back(hero);
    return hero.get();
}

Pet* Archive::getPet(int roleId) const {
    for (const auto& pet : pets_)
        if (pet->getId() == roleId) return pet.get();
    return nullptr;
}

// Does not look for a pet of the same id; callers test hasPet first, as init and the overload
// taking an id do.
void Archive::petJoin(Ptr<Pet> pet) {
    if (!pet) return;
    // Read now because `pet` is moved into the list before the id is needed again.
    int id = pet->getId();
    // The market pets' share is counted by the market pets owned, not by the current total, so
    // it adds to the share of talents in whichever order both were gained (and a load, which
    // reads the talents first, agrees with play).
    auto marketPets =
        std::count_if(pets_.begin(), pets_.end(), [](const Ptr<Pet>& p) { return isMarketPet(p->getId()); });
    pets_.push_back(std::move(pet));
    if (!isMarketPet(id)) return;
    // The count was taken before this pet was added. With 0, 1 or 2 market pets owned the limit
    // rises by one, from the base of 1 up to 4; from the fourth market pet on it stays.
    if (marketPets < kMaxPetsInWar - 1) addAttribute(ArchiveAttr::PetMaxInWar, 1);
    // Recorded for the account even when the limit did not rise, so that later new games receive
    // the pet too.
    GlobalData::getInstance()->addPet(id);
}

// A pet already owned is left alone, so a new game does not get a second copy of one that its
// default file contains. If Pet::create yields null, the other overload ignores it.
void Archive::petJoin(int roleId) {
    if (!hasPet(roleId)) petJoin(Pet::create(roleId));
}

int Archive::getPetsInWarCount() const {
    return static_cast<int>(
        std::count_if(pets_.begin(), pets_.end(), [](const Ptr<Pet>& p) { return p->isInWar(); }));
}

// Withdraws from the front of the list. With 2 allowed and 4 fighting, the first two fighting pets
// are taken out and the later two go on.
void Archive::limitPetsInWar() {
    int allowed = getAttribute(ArchiveAttr::PetMaxInWar);
    int fighting = getPetsInWarCount();
    for (const auto& pet : pets_) {
        if (fighting <= allowed) break;
        if (!pet->isInWar()) continue;
        pet->setInWar(false);
        --fighting;
    }
}

// Missions.

int Archive::getMissionStatus(int missionId) const {
    auto it = missionStatus_.find(missionId);
    return it == missionStatus_.end() ? MissionNone : it->second;
}

int Archive::touchMissionStatus(int missionId) {
    return missionStatus_[missionId];
}

UserMission* Archive::getVisibleMission(int missionId) const {
    auto it = visibleMissions_.find(missionId);
    return it == visibleMissions_.end() ? nullptr : it->second.get();
}

// Of these cases only MissionNone writes the status map itself. Taken and Ready both put the
// mission into the log and run its check; Done hands it in. Other values are ignored.
void Archive::changeMissionStatus(int missionId, int status) {
    switch (status) {
        case MissionNone:
            missionStatus_[missionId] = MissionNone;
            visibleMissions_.erase(missionId);
            break;
        case MissionTaken:
        case MissionReady:
            // A mission already in the log is left untouched, which keeps the kills it has
            // counted.
            if (!visibleMissions_.count(missionId)) {
                Ptr<UserMission> mission = UserMission::create(Config::getInstance()->loadMission(missionId));
                if (!mission) return;  // no record: nothing to show in the log
                // Listed before its check runs, so code reached from check that looks the mission
                // up finds it.
                visibleMissions_[missionId] = mission;
                mission->check();
            }
            break;
        case MissionDone:
            commitMission(missionId);
            break;
        default:
            break;
    }
}

void Archive::killEnemy(int enemyId, int n) {
    for (const auto& [id, mission] : visibleMissions_)
        mission->killEnemy(enemyId, n);
}

// check must not erase from visibleMissions_: removing the entry being visited would invalidate
// the loop's iterator.
void Archive::checkVisibleMissions() {
    for (const auto& [id, mission] : visibleMissions_)
        mission->check();
}

// Does nothing for a mission that is not in the log. Experience, energy and coins are paid right
// here, and their steps merely report it; items change hands later, when applyMissionStep runs
// their steps. The steps are queued in the order items lost, heroes' gains, coins, items received.
void Archive::commitMission(int missionId) {
    auto it = visibleMissions_.find(missionId);
    if (it == visibleMissions_.end()) return;
    // This Ptr keeps the mission, and with it the use of its record, valid after the log entry is
    // erased further down.
    Ptr<UserMission> mission = it->second;
    MissionModel* record = mission->getRecord();
    std::vector<MissionStep> steps;

    MissionStep lose{MissionStep::Kind::LoseItems};
    for (const auto& [itemId, amount] : record->getItemRequired()) {
        Ptr<ItemModel> item = Config::getInstance()->getItem(itemId);
        if (UserItem* owned = item ? getUserItem(item.get()) : nullptr)
            lose.items.push_back(Ptr<UserItem>(owned));
    }
    if (!lose.items.empty()) steps.push_back(lose);

    int exp = record->getRewardExp();
    int energy = record->getRewardEnergy();
    // Only heroes in the party are rewarded; absent ones gain nothing.
    for (const auto& hero : party_) {
        if (exp > 0) {
            // Taken before gainExp to notice a rise. Going from level 3 to 5 adds one LevelUp
            // step, not two.
            int level = hero->getAttribute(CharacterAttr::Level);
            hero->gainExp(exp);
            steps.push_back({MissionStep::Kind::GainExp, hero, exp});
            if (hero->getAttribute(CharacterAttr::Level) > level)
                steps.push_back({MissionStep::Kind::LevelUp, hero});
        }
        // Energy is paid whether or not the mission also gives experience.
        if (energy > 0) {
            // The qualified name calls the HasAttributes version directly, bypassing any override
            // in Character.
            hero->HasAttributes::addAttribute(CharacterAttr::Energy, energy);
            steps.push_back({MissionStep::Kind::GainEnergy, hero, energy});
        }
    }

    int money = record->getRewardMoney();
    if (money != 0) {
        addMoney(money);
        steps.push_back({MissionStep::Kind::GainMoney, nullptr, money});
    }

    MissionStep get{MissionStep::Kind::GetItems};
    for (const ItemGrant& grant : record->getRewardItems())
        if (Ptr<UserItem> item = UserItem::fromGrant(grant)) get.items.push_back(item);
    if (!get.items.empty()) steps.push_back(get);

    // Erased before the steps run, so the mission checks that their item changes set off no longer
    // include this mission.
    visibleMissions_.erase(missionId);
    if (!steps.empty()) StateHooks::get().runMissionSteps(*this, std::move(steps));
}

// Handles just the two item kinds. Experience, energy and coins were already paid in
// commitMission, and paying them here would give them twice.
void Archive::applyMissionStep(const MissionStep& step) {
    if (step.kind == MissionStep::Kind::LoseItems) {
        for (const auto& item : step.items)
            loseItem(item.get(), item->getAmount());
    } else if (step.kind == MissionStep::Kind::GetItems) {
        for (const auto& item : step.items)
            obtainItem(*item);
    }
}

// The package.

void Archive::obtainItem(ItemModel* record, int count) {
    if (!record) return;
    Ptr<ItemModel> model(record);
    // Equipment does not stack: a count of 3 creates three separate pieces, each able to carry its
    // own stars and enchantment.
    if (record->isEquipment()) {
        for (int i = 0; i < count; ++i)
            if (Ptr<UserEquipment> piece = UserEquipment::create(model)) equipment_.push_back(piece);
        return;
    }
    if (record->isCanUseItem()) {
        // The lookup creates an empty entry for a new id, which the else branch then fills. For an
        // existing one the sum is made in 64 bits, so it cannot overflow before clampToInt sees
        // it.
        auto& entry = canUseItems_[record->getId()];
        if (entry)
            entry->setAmount(clampToInt(int64_t{entry->getAmount()} + count));
        else
            entry = UserCanUseItem::create(model, count);
    } else {
        auto& entry = otherItems_[record->getId()];
        if (entry)
            entry->setAmount(clampToInt(int64_t{entry->getAmount()} + count));
        else
            entry = UserItem::create(model, count);
    }
    // A larger amount may be what a mission in the log was waiting for.
    checkVisibleMissions();
}

// Equipment is copied whole, so the package does not share the object with its giver. For other
// items just the amount is added to the entry of that id.
void Archive::obtainItem(const UserItem& item) {
    if (item.getRecord()->isEquipment())
        equipment_.push_back(dynamicPtrCast<UserEquipment>(item.copy()));
    else
        obtainItem(item.getRecord(), item.getAmount());
}

void Archive::obtainItem(const ItemGrant& grant) {
    if (Ptr<UserItem> item = UserItem::fromGrant(grant)) obtainItem(*item);
}

bool Archive::loseItem(UserItem* item, int n) {
    if (!item || n < 0) return false;
    // A piece is matched by identity, not by id, and counts as one, so n can be 0 or 1. With n of
    // 0 the call succeeds for an owned piece without removing it.
    if (auto* piece = dynamic_cast<UserEquipment*>(item)) {
        if (n > 1 || std::find(equipment_.begin(), equipment_.end(), piece) == equipment_.end()) return false;
        if (n == 1) removeFromEquipmentList(piece);
        checkVisibleMissions();
        return true;
    }
    // Always the package's own entry, whichever object of that item is passed.
    UserItem* entry = getUserItem(item->getRecord());
    if (!entry || entry->getAmount() < n) return false;
    // Holds the entry through the check and the erasing. Without it the first erase could destroy
    // the item, and the second would then read its id from freed memory.
    Ptr<UserItem> keep(entry);
    entry->setAmount(entry->getAmount() - n);
    checkVisibleMissions();
    // The check above has already seen the amount at 0. Losing 5 of 5 removes an ordinary item,
    // while a forge material stays listed. The id sits in one of the maps; erasing it from the
    // other has no effect.
    if (entry->getAmount() == 0 && !staysAtZero(entry->getType())) {
        canUseItems_.erase(entry->getId());
        otherItems_.erase(entry->getId());
    }
    return true;
}

// A null record or an item not owned gives a null entry, which the other overload answers with
// false.
bool Archive::loseItem(ItemModel* record, int n) {
    return loseItem(getUserItem(record), n);
}

// For equipment this is the first piece with that id in list order, so several equal pieces cannot
// be told apart through it. Other items have a single entry. The pointer is only lent; the package
// keeps ownership.
UserItem* Archive::getUserItem(ItemModel* record) const {
    if (!record) return nullptr;
    int id = record->getId();
    if (record->isEquipment()) {
        for (const auto& piece : equipment_)
            if (piece->getId() == id) return piece.get();
        return nullptr;
    }
    if (auto it = canUseItems_.find(id); it != canUseItems_.end()) return it->second.get();
    if (auto it = otherItems_.find(id); it != otherItems_.end()) return it->second.get();
    return nullptr;
}

// Equipment is counted by pieces, other items by the amount of their one entry.
int Archive::getItemCount(ItemModel* record) const {
    if (!record) return 0;
    if (record->isEquipment())
        return static_cast<int>(
            std::count_if(equipment_.begin(), equipment_.end(),
                          [&](const Ptr<UserEquipment>& p) { return p->getId() == record->getId(); }));
    UserItem* entry = getUserItem(record);
    return entry ? entry->getAmount() : 0;
}

int Archive::getItemCount(int itemId) const {
    // The temporary Ptr lasts until the end of the statement, so the bare pointer stays valid
    // during the call.
    return getItemCount(Config::getInstance()->getItem(itemId).get());
}

// Removes exactly this object; other pieces of the same id remain. Unlike loseItem it does not
// check the missions.
bool Archive::removeFromEquipmentList(UserEquipment* piece) {
    auto it = std::find(equipment_.begin(), equipment_.end(), piece);
    if (it == equipment_.end()) return false;
    equipment_.erase(it);
    return true;
}

// Coins and attributes.

bool Archive::addMoney(int delta) {
    // Added in 64 bits so the test sees the true sum. With 100 coins, -150 gives -50 and is
    // refused; a sum above INT32_MAX is refused as well, not capped.
    int64_t sum = static_cast<int64_t>(money_) + delta;
    if (sum < 0 || sum > INT32_MAX) return false;
    money_ = static_cast<int>(sum);
    return true;
}

int Archive::getAttribute(ArchiveAttr attr) const {
    // An attribute never set reads as 0, which also lets addAttribute start from nothing.
    auto it = attributes_.find(attr);
    return it == attributes_.end() ? 0 : it->second;
}

// Not const, because asking creates the mission's status entry when it is missing, and the next
// save then lists it.
bool Archive::canForge() {
    return touchMissionStatus(kForgeMission) == MissionDone;
}

}  // namespace lodestar
