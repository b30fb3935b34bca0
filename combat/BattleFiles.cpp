/*
 * Turns the files a battle is set up from into a battle starter and a loaded game, checking them
 * against the game's data first. Both file readers parse through readJson, list the ids the
 * registry lacks and report a failure as text in `error`. For a party file, makePrivateStore has
 * to run before loadPartyFile, because loading writes the game into slot 0 of the current writable
 * directory.
 */
#include "combat/BattleFiles.h"

#include <optional>
#include <vector>

#include <unistd.h>

#include "core/Config.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
Ptr<JsonDocument> readJson(const std::string& path, std::string& error) {
    std::optional<std::string> text = FileUtils::readFile(path, &error);
    if (!text) return nullptr;
    Ptr<JsonDocument> doc = JsonDocument::parse(*text, path);
    if (!doc || doc->root().isNull()) {
        error = "not a JSON document: " + path;
        return nullptr;
    }
    return doc;
}

// The ids of `list`'s members' "id" that the registry does not hold, as "kind id" texts.
void collectUnknown(const JsonValue& list, const char* kind, std::vector<std::string>& unknown) {
    // A member without an "id" is looked up as 0, and an unknown id listed twice is reported
    // twice.
    for (JsonValue member : list) {
        const int id = member.getInt("id", 0);
        if (!Config::getInstance()->getRole(id))
            unknown.push_back(std::string(kind) + " " + std::to_string(id));
    }
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts)
        out += (out.empty() ? "" : ", ") + t;
    return out;
}
}  // namespace

BattleFiles::PrivateStore::~PrivateStore() {
    // With `ec`, a failed removal is not thrown out of the destructor. An empty path means no
    // store was made.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

Ptr<FixedBattleStarter> BattleFiles::readStarter(const std::string& path, std::string& error) {
    Ptr<JsonDocument> battle = readJson(path, error);
    Ptr<FixedBattleStarter> starter = battle ? FixedBattleStarter::parse(battle->root()) : nullptr;
    if (!starter) {
        // Text already set by readJson is kept, since it says more precisely what failed.
        if (error.empty()) error = "the battle is not a JSON object";
        return nullptr;
    }
    std::vector<std::string> unknown;
    collectUnknown(battle->root().member("enemy"), "enemy", unknown);
    if (!unknown.empty()) {
        error = path + ": the game's data has no " + joined(unknown);
        return nullptr;
    }
    if (starter->generateEnemyPairList().empty()) {
        error = path + ": the battle has no enemy";
        return nullptr;
    }
    return starter;
}

bool BattleFiles::makePrivateStore(PrivateStore& store, std::string& error) {
    std::error_code ec;
    // The process id keeps simulators running at the same time out of each other's store.
    store.path = std::filesystem::temp_directory_path(ec) / ("lodestar-battle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(store.path, ec);
    if (ec) {
        error = "cannot make a private store: " + ec.message();
        return false;
    }
    FileUtils::getInstance().setWritablePath(store.path.string());
    return true;
}

bool BattleFiles::loadPartyFile(const std::string& path, std::string& error) {
    Ptr<JsonDocument> doc = readJson(path, error);
    if (!doc) return false;
    std::vector<std::string> unknown;
    collectUnknown(doc->root().member("roles"), "hero", unknown);
    collectUnknown(doc->root().member("pets"), "pet", unknown);
    if (!unknown.empty()) {
        error = path + ": the game's data has no " + joined(unknown);
        return false;
    }
    // Checked before init and save, so a game without a party is not written to slot 0.
    if (!Archive::hasParty(doc->root(), Config::getInstance())) {
        error = path + ": the saved game has nobody in the party";
        return false;
    }
    Ptr<Archive> game = make<Archive>();
    // Each step runs only if the one before succeeded: the game is built from the JSON, written to
    // slot 0, then read back from there.
    if (!game->init(doc->root()) || !game->save(0) || !Archive::load(0)) {
        error = "not a saved game: " + path;
        return false;
    }
    return true;
}

bool BattleFiles::loadSlot(int slot, std::string& error) {
    if (Archive::load(slot)) return true;
    // A game without a party is damaged, so it is not loaded.
    error = "save slot " + std::to_string(slot) + " is empty or damaged";
    return false;
}

}  // namespace lodestar
