// Base64 decoding of any text, and encoding that decodes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Base64.h"

using namespace lodestar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)decodeBase64(bytes);
    if (decodeBase64(encodeBase64(bytes)) != bytes) std::abort();
    return 0;
}
