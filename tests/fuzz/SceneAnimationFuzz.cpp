// The scene animation language from any text: actions (or none), never a fault. The text is one
// script ({"paths": ..., "actions": ...}, as a common animation file holds it) or a script table
// (as data/config/scene_animation.dat holds them), whose every script is read.
#include <cstdint>
#include <string_view>

#include "platform/Json.h"
#include "script/SceneUtils.h"

using namespace lodestar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Ptr<JsonDocument> doc = parseJsonQuietly(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc || !doc->root().isObject()) return 0;
    JsonValue root = doc->root();
    if (root.member("actions")) {
        (void)SceneUtils::parseActions(root.member("actions"), "fuzz.dat", "actions");
        return 0;
    }
    for (JsonValue script : root)
        (void)SceneUtils::parseActions(script.member("actions"), "fuzz.dat",
                                       std::string(script.name()) + ".actions");
    return 0;
}
