// The storage codec on any text (a damaged store value, a hostile service answer): it decodes to
// something or to "", never a fault; and any text without a zero byte encodes and decodes back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/CryptoUtils.h"

using namespace lodestar;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CryptoUtils::installDefaultKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)CryptoUtils::decodeWithBase64(text);
    std::string bytes;
    (void)CryptoUtils::base64Decode(text, bytes);
    std::string_view plain = text.substr(0, text.find('\0'));
    if (CryptoUtils::decodeWithBase64(CryptoUtils::encodeWithBase64(plain)) != plain) std::abort();
    return 0;
}
