// The data-file loaders on any text: the first byte picks the file (buff, enchantment, item,
// role, enemy, market, tower, mission), the rest replaces it in a private copy of a small data set
// (the tower tests' own: every file, a few records each, so that a run reads little beside the
// input); the registry loads with its errors reported, never a fault, and a mission file is read
// for its first mission.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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

void write(const std::filesystem::path& path, const char* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where there is a tmpfs: rewriting a file on a disk's file system flushes it at
    // every close, which took half of each run.
    std::filesystem::path tmp =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    root = tmp / ("lodestar-fuzz-config-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "data");
    std::filesystem::copy(
        LODESTAR_FUZZ_SOURCE_DIR "/tests/fixtures/tower/data/config", root / "data/config",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    FileUtils::getInstance().setAssetRoot(root.string());
    std::atexit([] { std::filesystem::remove_all(root); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* file = kFiles[data[0] % kFiles.size()];
    std::ifstream in(root / file, std::ios::binary);
    std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    write(root / file, reinterpret_cast<const char*>(data + 1), size - 1);
    Ptr<Config> config = Config::loadFromAssets();
    if (file == Config::MissionFile)
        if (Ptr<JsonDocument> missions =
                parseJsonQuietly(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)))
            for (JsonValue member : missions->root()) {
                if (std::optional<int> id = parseDecimal(member.name())) (void)config->loadMission(*id);
                break;
            }
    write(root / file, shipped.data(), shipped.size());
    return 0;
}
