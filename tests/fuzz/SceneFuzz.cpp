// Scene files with every story step of the entity factory, from any text: a scene or an error,
// never a fault. The text is the scene file data/scenes/fuzz.dat of a private asset root that
// holds a small data set (the tower tests' own) for the steps that look up records.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "map/MapEntities.h"
#include "map/SceneEntity.h"
#include "platform/FileUtils.h"
#include "script/StoryEntities.h"

using namespace lodestar;

namespace {
std::filesystem::path root;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where there is a tmpfs: rewriting a file on a disk's file system flushes it at
    // every close, which took half of each run.
    std::filesystem::path tmp =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    root = tmp / ("lodestar-fuzz-scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "data/scenes");
    std::filesystem::copy(LODESTAR_FUZZ_SOURCE_DIR "/tests/fixtures/tower/data/config", root / "data/config",
                          std::filesystem::copy_options::recursive);
    FileUtils::getInstance().setAssetRoot(root.string());
    registerStoryEntities();
    registerMapEntities();
    std::atexit([] { std::filesystem::remove_all(root); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(root / "data/scenes/fuzz.dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::string error;
    (void)SceneEntity::create("data/scenes/fuzz.dat", &error);
    return 0;
}
