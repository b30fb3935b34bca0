#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lodestar {

class KeyValueStore;

// The store as the game sees it: keys and values both pass through the storage codec, so the
// store file shows neither.
class EncodedStore {
  public:
    // The decoded value under the encoded `key`; nothing when the key is absent. A value that does
    // not decode reads as "" (callers then take their defaults).
    // `failed` is set when the store could not be read (see KeyValueStore::get).
    static std::optional<std::string> read(KeyValueStore& store, std::string_view key,
                                           bool* failed = nullptr);
    // Stores the encoded value under the encoded key and flushes the store.
    static bool write(KeyValueStore& store, std::string_view key, std::string_view value);
    // Like write, but refused (with a message) when the key could not be read at launch: what the
    // store still holds must not be replaced by defaults.
    static bool writeIfRead(KeyValueStore& store, std::string_view key, std::string_view value,
                            bool readFailed);
};

}  // namespace lodestar
