// lodestar-save: lists the saved games and account data of a store, exports one as readable JSON
// and imports JSON back, encoded with the installation's storage key.
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/CryptoUtils.h"
#include "core/EncodedStore.h"
#include "core/GlobalData.h"
#include "core/GlobalSettings.h"
#include "core/LoadManager.h"
#include "core/ProgramOptions.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/JsonShape.h"
#include "platform/JsonWriter.h"
#include "platform/KeyValueStore.h"
#include "state/Archive.h"

using namespace lodestar;

namespace {

constexpr const char* Usage =
    "usage: lodestar-save [--home DIR] [--store FILE] list\n"
    "       lodestar-save [--home DIR] [--store FILE] export ENTRY [FILE]\n"
    "       lodestar-save [--home DIR] [--store FILE] import ENTRY FILE|--restore [--force]\n"
    "ENTRY is a slot number, \"account\" or \"settings\". Export writes to standard output\n"
    "without FILE. Import checks FILE as the game would read it; replacing an entry asks\n"
    "first (--force replaces without asking, and is needed when standard input is not a\n"
    "terminal) and keeps the replaced value as the entry's backup, which list shows and\n"
    "import ENTRY --restore puts back. list and export change nothing. The store defaults\n"
    "to store.db in the writable directory; values are\n"
    "encoded with the installation's storage key (LODESTAR_STORAGE_KEY or \"storageKey\" in\n"
    "settings.json there, else the built-in one).\n"
    "       lodestar-save --help | --version\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "lodestar-save: %s\n", message.c_str());
    return 1;
}

bool isSlotNumber(const std::string& text) {
    return !text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), ::isdigit) &&
           (text == "0" || text[0] != '0');
}

// The store key of an entry named on the command line; empty when it names none.
std::string storeKeyOf(const std::string& entry) {
    if (entry == "account") return GlobalData::kStoreKey;
    if (entry == "settings") return GlobalSettings::kStoreKey;
    return isSlotNumber(entry) ? entry : std::string();
}

// Where the value an import replaced is kept.
std::string backupKeyOf(const std::string& key) {
    return key + ".backup";
}

// The name list shows for a decoded store key.
std::string entryName(const std::string& key) {
    if (isSlotNumber(key)) return "slot " + key;
    if (key == GlobalData::kStoreKey) return "account";
    if (key == GlobalSettings::kStoreKey) return "settings";
    const std::string suffix = ".backup";
    if (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
        return entryName(key.substr(0, key.size() - suffix.size())) + " backup";
    return JsonWriter::quote(key);
}

template <class Writer>
std::string write(const JsonValue& value) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    value.raw()->Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// "1.3.0": digits and single dots. Noise decoded under another key is almost never one.
bool isVersion(const std::string& text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(std::isdigit(static_cast<unsigned char>(text[i])) || (text[i] == '.' && text[i - 1] != '.')))
            return false;
    return true;
}

int list(KeyValueStore& store) {
    std::vector<std::string> slots, others;
    size_t unreadable = 0;
    for (const std::string& raw : store.keys()) {
        // Under another key both names and values decode to noise: only an entry whose value is
        // JSON is shown.
        std::string key = CryptoUtils::decodeWithBase64(raw);
        std::string value = EncodedStore::read(store, key).value_or("");
        bool decoded = !key.empty() && CryptoUtils::encodeWithBase64(key) == raw;
        if (decoded && key == LoadManager::kFontVersionKey && isVersion(value)) {
            // The one plain entry: the release whose fonts the launch has installed.
            others.push_back("fonts installed for " + value);
            continue;
        }
        if (!decoded || !parseJsonQuietly(value)) {
            ++unreadable;
            continue;
        }
        std::string line = entryName(key) + "\t" + std::to_string(value.size()) + " bytes";
        (line.rfind("slot ", 0) == 0 ? slots : others).push_back(line);
    }
    std::sort(slots.begin(), slots.end(), [](const std::string& a, const std::string& b) {
        size_t na = a.find_first_not_of("0123456789", 5), nb = b.find_first_not_of("0123456789", 5);
        return na != nb ? na < nb : a < b;
    });
    for (const auto* group : {&slots, &others})
        for (const std::string& line : *group)
            std::printf("%s\n", line.c_str());
    if (unreadable) std::printf("%zu entries do not decode with this key\n", unreadable);
    return 0;
}

int exportEntry(KeyValueStore& store, const std::string& key, const std::string& entry,
                const std::string& file) {
    std::optional<std::string> text = EncodedStore::read(store, key);
    if (!text) return fail(entry + ": nothing is stored there under this installation's storage key");
    Ptr<JsonDocument> doc = parseJsonQuietly(*text);
    if (!doc) return fail(entry + ": the stored value is not JSON (damaged, or another storage key)");
    std::string pretty = write<rapidjson::PrettyWriter<rapidjson::StringBuffer>>(doc->root()) + "\n";
    if (file.empty()) {
        std::fwrite(pretty.data(), 1, pretty.size(), stdout);
        return 0;
    }
    std::string error;
    if (!FileUtils::writeFileAtomically(file, pretty, &error)) return fail(error);
    return 0;
}

// The compact text of a JSON object file, in the order of the file; nothing (and the error told)
// when the file is not one.
std::optional<std::string> readImport(const std::string& file, const std::string& key) {
    std::string error;
    std::optional<std::string> text = FileUtils::readFile(file, &error);
    if (!text) {
        fail(error);
        return std::nullopt;
    }
    Ptr<JsonDocument> doc = parseJsonQuietly(*text);
    if (!doc) {
        // Parsed again to name the error and its place.
        fail(JsonDocument::parse(*text, file)->error() + "; nothing was imported");
        return std::nullopt;
    }
    if (!doc->root().isObject()) {
        fail(file + ": not a JSON object; nothing was imported");
        return std::nullopt;
    }
    const JsonShape* shape = isSlotNumber(key)              ? &Archive::shape()
                             : key == GlobalData::kStoreKey ? &GlobalData::shape()
                                                            : nullptr;
    if (shape) {
        std::string problem = shape->check(doc->root());
        // The tool has no game data: any id in the team counts as a hero here.
        if (problem.empty() && shape == &Archive::shape() && !Archive::hasParty(doc->root(), nullptr))
            problem = "roles: no hero in the party";
        if (!problem.empty()) {
            fail(file + ": " + problem + "; nothing was imported");
            return std::nullopt;
        }
    }
    return write<rapidjson::Writer<rapidjson::StringBuffer>>(doc->root());
}

// Whether an import may replace what `entry` holds: asked on a terminal, else only with --force.
bool mayReplace(const std::string& entry, size_t bytes, bool force) {
    if (force) return true;
    if (!isatty(STDIN_FILENO)) {
        fail(entry + " holds " + std::to_string(bytes) +
             " bytes; nothing was imported (--force replaces it, keeping it as its backup)");
        return false;
    }
    std::fprintf(stderr, "Replace %s (%zu bytes)? It is kept as its backup. [y/N] ", entry.c_str(), bytes);
    std::string answer;
    std::getline(std::cin, answer);
    if (answer == "y" || answer == "Y" || answer == "yes") return true;
    fail("nothing was imported");
    return false;
}

// Stores `value` under `key`, and what the key held (if anything) under its backup, at once.
int importEntry(KeyValueStore& store, const std::string& key, const std::string& entry,
                std::optional<std::string> value, bool force) {
    const std::string backupKey = backupKeyOf(key);
    bool failed = false;
    std::optional<std::string> current = EncodedStore::read(store, key, &failed);
    if (failed) return fail("cannot read " + store.path() + "; nothing was imported");
    if (!value) {
        value = EncodedStore::read(store, backupKey, &failed);
        if (!value) return fail(entry + " has no backup; nothing was restored");
    }
    if (current && !mayReplace(entry, current->size(), force)) return 1;
    bool stored = store.together([&] {
        return (!current || EncodedStore::write(store, backupKey, *current)) &&
               EncodedStore::write(store, key, *value);
    });
    return stored ? 0 : fail("cannot write " + store.path() + "; nothing was imported");
}

}  // namespace

int main(int argc, char** argv) {
    if (std::optional<int> answered = ProgramOptions::answerStandard(argc, argv, "lodestar-save", Usage))
        return *answered;
    FileUtils::getInstance().configure(argc, argv);
    std::string storePath = FileUtils::getInstance().getWritablePath() + "/" + KeyValueStore::kFileName;
    std::vector<std::string> args;
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--store" && i + 1 < argc) {
            storePath = argv[++i];
        } else if (arg == "--force") {
            force = true;
        } else {
            args.push_back(arg);
        }
    }
    bool valid = (args.size() == 1 && args[0] == "list" && !force) ||
                 (args.size() >= 2 && args.size() <= 3 && args[0] == "export" && !force) ||
                 (args.size() == 3 && args[0] == "import");
    if (!valid) return ProgramOptions::refuse("lodestar-save", Usage, nullptr);

    const bool importing = args[0] == "import";
    const bool restoring = importing && args[2] == "--restore";
    std::string key;
    if (args[0] != "list") {
        key = storeKeyOf(args[1]);
        if (key.empty())
            return fail(JsonWriter::quote(args[1]) + " is not a slot number, \"account\" or \"settings\"");
    }
    // Everything is checked before the store is touched.
    std::optional<std::string> imported;
    if (importing && !restoring && !(imported = readImport(args[2], key))) return 1;
    std::string error;
    if (!CryptoUtils::setupInstallationKey(&error)) return fail(error + "; the store is not opened");
    std::error_code ec;
    if (!importing && !std::filesystem::exists(storePath, ec))
        return fail("there is no store at " + storePath);
    // Reading commands open the store read-only: a damaged one is reported, never moved or made anew.
    Ptr<KeyValueStore> store =
        importing ? KeyValueStore::open(storePath, &error) : KeyValueStore::openReadOnly(storePath, &error);
    if (!store) return fail(error);

    if (args[0] == "list") return list(*store);
    if (!importing) return exportEntry(*store, key, args[1], args.size() == 3 ? args[2] : std::string());
    return importEntry(*store, key, args[1], imported, force);
}
