// lodestar-save: lists the saved games and account data of a store, exports one as readable JSON
// and imports JSON back, encoded with the installation's storage key.
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/CryptoUtils.h"
#include "core/EncodedStore.h"
#include "core/GlobalData.h"
#include "core/GlobalSettings.h"
#include "core/ProgramOptions.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/JsonWriter.h"
#include "platform/KeyValueStore.h"

using namespace lodestar;

namespace {

constexpr const char* Usage =
    "usage: lodestar-save [--home DIR] [--store FILE] list\n"
    "       lodestar-save [--home DIR] [--store FILE] export ENTRY [FILE]\n"
    "       lodestar-save [--home DIR] [--store FILE] import ENTRY FILE\n"
    "ENTRY is a slot number, \"account\" or \"settings\". Export writes to standard output\n"
    "without FILE. The store defaults to store.db in the writable directory; values are\n"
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

template <class Writer>
std::string write(const JsonValue& value) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    value.raw()->Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

int list(KeyValueStore& store) {
    std::vector<std::string> slots, others;
    size_t unreadable = 0;
    for (const std::string& raw : store.keys()) {
        std::string key = CryptoUtils::decodeWithBase64(raw);
        if (key.empty() || CryptoUtils::encodeWithBase64(key) != raw) {
            ++unreadable;
            continue;
        }
        size_t bytes = EncodedStore::read(store, key).value_or("").size();
        if (isSlotNumber(key))
            slots.push_back("slot " + key + "\t" + std::to_string(bytes) + " bytes");
        else if (key == GlobalData::kStoreKey)
            others.push_back("account\t" + std::to_string(bytes) + " bytes");
        else if (key == GlobalSettings::kStoreKey)
            others.push_back("settings\t" + std::to_string(bytes) + " bytes");
        else
            others.push_back(JsonWriter::quote(key) + "\t" + std::to_string(bytes) + " bytes");
    }
    std::sort(slots.begin(), slots.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const auto* group : {&slots, &others})
        for (const std::string& line : *group)
            std::printf("%s\n", line.c_str());
    if (unreadable)
        std::printf("%zu entries do not decode with this installation's storage key\n", unreadable);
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
std::optional<std::string> readImport(const std::string& file) {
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
    return write<rapidjson::Writer<rapidjson::StringBuffer>>(doc->root());
}

}  // namespace

int main(int argc, char** argv) {
    if (std::optional<int> answered = ProgramOptions::answerStandard(argc, argv, "lodestar-save", Usage))
        return *answered;
    FileUtils::getInstance().configure(argc, argv);
    std::string storePath = FileUtils::getInstance().getWritablePath() + "/" + KeyValueStore::kFileName;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--store" && i + 1 < argc) {
            storePath = argv[++i];
        } else {
            args.push_back(arg);
        }
    }
    bool valid = (args.size() == 1 && args[0] == "list") ||
                 (args.size() >= 2 && args.size() <= 3 && args[0] == "export") ||
                 (args.size() == 3 && args[0] == "import");
    if (!valid) return ProgramOptions::refuse("lodestar-save", Usage, nullptr);

    const bool importing = args[0] == "import";
    std::string key;
    if (args[0] != "list") {
        key = storeKeyOf(args[1]);
        if (key.empty())
            return fail(JsonWriter::quote(args[1]) + " is not a slot number, \"account\" or \"settings\"");
    }
    // Everything is checked before the store is touched.
    std::optional<std::string> imported;
    if (importing && !(imported = readImport(args[2]))) return 1;
    std::string error;
    if (!CryptoUtils::setupInstallationKey(&error)) return fail(error + "; the store is not opened");
    std::error_code ec;
    if (!importing && !std::filesystem::exists(storePath, ec))
        return fail("there is no store at " + storePath);
    Ptr<KeyValueStore> store = KeyValueStore::open(storePath, &error);
    if (!store) return fail(error);

    if (args[0] == "list") return list(*store);
    if (!importing) return exportEntry(*store, key, args[1], args.size() == 3 ? args[2] : std::string());
    if (!EncodedStore::write(*store, key, *imported)) return fail("cannot write " + store->path());
    return 0;
}
