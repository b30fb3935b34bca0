// Tiled maps from any text: a map or an error, never a fault. The map stands in the fixtures'
// Tiled folder, so the tilesets and templates it names are read too.
#include <cstdint>
#include <string>

#include "platform/FileUtils.h"
#include "platform/TMXMapInfo.h"

using namespace lodestar;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FileUtils::getInstance().setAssetRoot(LODESTAR_FUZZ_SOURCE_DIR "/tests/fixtures/tiled");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    Ptr<TMXMapInfo> map = TMXMapInfo::parseText(text, "roundtrip/fuzz.tmx", &error);
    if (map && map->getWidth() > 0 && map->getHeight() > 0) (void)map->getTileWidth();
    return 0;
}
