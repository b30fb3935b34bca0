#include "combat/BattleFiles.h"

#include <optional>

#include <unistd.h>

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
}  // namespace

BattleFiles::PrivateStore::~PrivateStore() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

Ptr<FixedBattleStarter> BattleFiles::readStarter(const std::string& path, std::string& error) {
    Ptr<JsonDocument> battle = readJson(path, error);
    Ptr<FixedBattleStarter> starter = battle ? FixedBattleStarter::parse(battle->root()) : nullptr;
    if (!starter && error.empty()) error = "the battle is not a JSON object";
    return starter;
}

bool BattleFiles::makePrivateStore(PrivateStore& store, std::string& error) {
    std::error_code ec;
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
    Ptr<Archive> game = make<Archive>();
    if (!game->init(doc->root()) || !game->save(0) || !Archive::load(0)) {
        error = "not a saved game: " + path;
        return false;
    }
    return true;
}

bool BattleFiles::loadSlot(int slot, std::string& error) {
    if (Archive::load(slot)) return true;
    error = "save slot " + std::to_string(slot) + " is empty or damaged";
    return false;
}

}  // namespace lodestar
