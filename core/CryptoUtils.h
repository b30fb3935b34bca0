#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lodestar {

// The storage key: 16 bytes assembled at start-up from four 4-byte pieces. Copies `piece` into key
// bytes 4 * slot .. 4 * slot + 3 (slot 0 to 3; any other slot is ignored).
void initAESKey(int slot, const char* piece);

// The one codec for everything kept in the store and exchanged with the game service: AES-128 in
// ECB mode over the text padded with zero bytes to whole blocks, then standard Base64 (with "="
// padding, no line breaks). Deterministic, so an encoded store key finds its value again.
class CryptoUtils {
  public:
    using Key = std::array<uint8_t, 16>;
    static constexpr const char* kKeyEnv = "LODESTAR_STORAGE_KEY";
    static constexpr const char* kKeySetting = "storageKey";

    static std::string encodeWithBase64(std::string_view text);
    // Base64-decodes, decrypts and cuts at the first zero byte. Text that is not Base64 of whole
    // cipher blocks decodes to "".
    static std::string decodeWithBase64(std::string_view text);
    // Decrypts `length` bytes into `out` (length + 1 bytes, the last one zero) and answers length.
    // A length that is not a whole number of blocks is refused: 0, and `out` is emptied.
    static int decode(const uint8_t* data, int length, std::vector<uint8_t>& out);

    // Standard Base64 on its own, strict: anything but whole 4-character groups of the alphabet,
    // with "=" only as the final padding, is refused (false).
    static std::string base64Encode(std::string_view bytes);
    static bool base64Decode(std::string_view text, std::string& bytes);

    // The built-in piece for a slot: the key every installation uses unless it chooses its own.
    static std::array<char, 4> defaultKeyPiece(int slot);
    // Fills all four slots with the built-in pieces (tools and the service, which have no launch).
    static void installDefaultKey();

    // Replaces the whole key with the installation's own when it has chosen one: the environment
    // variable LODESTAR_STORAGE_KEY, else "storageKey" in the settings file, as 32 hexadecimal
    // digits. Nothing set: the key stays as it is and the answer is true. A malformed setting is
    // refused: the key stays as it is, `error` tells why (never the value) and the answer is false.
    static bool applyKeySetting(std::string* error);
    // installDefaultKey() then applyKeySetting().
    static bool setupInstallationKey(std::string* error);

    // 32 hexadecimal digits (surrounding white space ignored) to a key.
    static bool parseKey(std::string_view hex, Key& key, std::string* error);
    static void setKey(const Key& key);
    // True once all four slots have been filled (or the whole key set).
    static bool isKeyComplete();
    // Forgets the key (tests of the start-up order).
    static void clearKey();
};

}  // namespace lodestar
