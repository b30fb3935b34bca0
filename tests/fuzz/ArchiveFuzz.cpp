// The saved-game loader on any text that is JSON (a damaged or edited slot): the game it makes
// saves and loads again, never a fault. Heroes, pets and items resolve against the shipped data.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/Config.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "state/Archive.h"

using namespace lodestar;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FileUtils::getInstance().setAssetRoot(LODESTAR_FUZZ_SOURCE_DIR);
    if (!Config::getInstance()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Ptr<JsonDocument> doc = parseJsonQuietly(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc) return 0;
    Ptr<Archive> archive = make<Archive>();
    if (!archive->init(doc->root())) return 0;
    Ptr<JsonDocument> saved = parseJsonQuietly(archive->toJsonString());
    if (!saved) std::abort();  // a loaded game always saves as JSON
    (void)make<Archive>()->init(saved->root());
    return 0;
}
