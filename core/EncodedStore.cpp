#include "core/EncodedStore.h"

#include "core/CryptoUtils.h"
#include "platform/KeyValueStore.h"

namespace lodestar {

std::optional<std::string> EncodedStore::read(KeyValueStore& store, std::string_view key, bool* failed) {
    std::optional<std::string> raw = store.get(CryptoUtils::encodeWithBase64(key), failed);
    if (!raw) return std::nullopt;
    return CryptoUtils::decodeWithBase64(*raw);
}

bool EncodedStore::write(KeyValueStore& store, std::string_view key, std::string_view value) {
    return store.setString(CryptoUtils::encodeWithBase64(key), CryptoUtils::encodeWithBase64(value)) &&
           store.flush();
}

}  // namespace lodestar
