// The JSON reader on any text: a document or an error, never a fault; what it reads writes back
// whole and reads again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Json.h"

using namespace lodestar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Ptr<JsonDocument> doc = parseJsonQuietly(text);
    if (!doc) return 0;
    JsonValue root = doc->root();
    for (JsonValue child : root) {
        (void)child.asInt();
        (void)child.asInt64();
        (void)child.asString();
        (void)child.member("id").asDouble();
    }
    std::optional<std::string> written = root.toJson();
    if (!written) std::abort();  // every number the reader keeps is finite, so it must write back
    Ptr<JsonDocument> again = parseJsonQuietly(*written);
    // The text must read again; its numbers may differ in the last digit (the reader rounds fast).
    if (!again || !again->root().toJson()) std::abort();
    return 0;
}
