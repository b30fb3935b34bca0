// The battle's animation scripts from any text: actions, never a fault. Scripts named by
// "ExternAction" are the shipped ones; no fighter is on the field, as when a fighter's sprite is
// already gone.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "combat/CombatUnit.h"
#include "combat_ui/ActionUtils.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"

using namespace lodestar;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FileUtils::getInstance().setAssetRoot(LODESTAR_FUZZ_SOURCE_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Ptr<JsonDocument> doc = parseJsonQuietly(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc || !doc->root().isObject()) return 0;
    ActionUtils::Scope scope;
    scope.file = "data/animations/combat/fuzz.dat";
    scope.report = [](const std::string&, const std::string&, const std::string&) {};
    if (!ActionUtils::parseAction(doc->root().member("actions"), scope, "actions")) std::abort();
    return 0;
}
