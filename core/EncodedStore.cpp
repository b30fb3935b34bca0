/*
 * Passes keys and values through the CryptoUtils codec on their way to and from a KeyValueStore; a
 * value can be found again because equal keys encode to equal text.
 */
#include "core/EncodedStore.h"

#include <cstdio>

#include "core/CryptoUtils.h"
#include "platform/KeyValueStore.h"

namespace lodestar {

std::optional<std::string> EncodedStore::read(KeyValueStore& store, std::string_view key, bool* failed) {
    std::optional<std::string> raw = store.get(CryptoUtils::encodeWithBase64(key), failed);
    if (!raw) return std::nullopt;
    return CryptoUtils::decodeWithBase64(*raw);
}

bool EncodedStore::write(KeyValueStore& store, std::string_view key, std::string_view value) {
    // The flush runs only after setString succeeded, so true means that both steps did.
    return store.setString(CryptoUtils::encodeWithBase64(key), CryptoUtils::encodeWithBase64(value)) &&
           store.flush();
}

bool EncodedStore::writeIfRead(KeyValueStore& store, std::string_view key, std::string_view value,
                               bool readFailed) {
    if (readFailed) {
        std::fprintf(stderr, "lodestar: \"%.*s\" is not saved: the store could not be read at launch\n",
                     int(key.size()), key.data());
        return false;
    }
    return write(store, key, value);
}

}  // namespace lodestar
