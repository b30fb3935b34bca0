// The data-file loaders on any text: the first byte picks the file (buff, enchantment, item,
// role, enemy, market, tower, mission), the rest is its text. A small data set (the tower tests'
// own: every file, a few records each) is loaded once; each input reads only its own file, into a
// copy of that registry so that its records can refer to the others'. The registry loads with
// its errors reported, never a fault; a mission file is written to a private asset root and every
// mission it names is built.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/Config.h"
#include "models/DataContext.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"

using namespace lodestar;

namespace {
const std::array<const char*, 9> kFiles = {Config::BuffFile,   Config::EnchantFile, Config::EnchantAttrFile,
                                           Config::ItemFile,   Config::RoleFile,    Config::EnemyFile,
                                           Config::MarketFile, Config::TowerFile,   Config::MissionFile};
std::filesystem::path root;
Ptr<Config> base;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where there is a tmpfs: rewriting a file on a disk's file system flushes it at
    // every close.
    std::filesystem::path tmp =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    root = tmp / ("lodestar-fuzz-config-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "data");
    std::filesystem::copy(
        LODESTAR_FUZZ_SOURCE_DIR "/tests/fixtures/tower/data/config", root / "data/config",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    FileUtils::getInstance().setAssetRoot(root.string());
    base = Config::loadFromAssets();
    std::atexit([] { std::filesystem::remove_all(root); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* file = kFiles[data[0] % kFiles.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    Ptr<Config> config = make<Config>(*base);
    if (file != Config::MissionFile) {
        if (!config->loadText(file, text)) std::abort();  // every file but the missions is kept
        return 0;
    }
    std::ofstream(root / file, std::ios::binary | std::ios::trunc) << text;
    std::set<int> ids;
    if (Ptr<JsonDocument> missions = parseJsonQuietly(text))
        for (JsonValue member : missions->root())
            if (std::optional<int> id = parseDecimal(member.name())) ids.insert(*id);
    (void)config->loadMissions(ids);
    return 0;
}
