/*
 * Turns text into AES-encrypted Base64 and back, under one 16-byte key shared by the whole
 * program. The key is built from four pieces through initAESKey or set whole by setKey, and must
 * be in place before anything is encoded or decoded; text comes back only under the key it was
 * written with. encodeWithBase64 fills the last block with zeros and decodeWithBase64 cuts at the
 * first zero, so the text itself must hold no zero byte. Input of the wrong form gives an empty
 * result.
 */
#include "core/CryptoUtils.h"

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>
#include <cryptopp/secblock.h>

#include <cstdlib>
#include <cstring>

#include "core/InstallationSettings.h"
#include "platform/Base64.h"

namespace lodestar {

namespace {

constexpr size_t kBlock = CryptoPP::AES::BLOCKSIZE;

CryptoUtils::Key gKey{};
unsigned gFilledSlots = 0;  // one bit per slot
// Bits 0 to 3, one for each slot: with slots 0, 1 and 3 filled the mask is 1011, not yet complete.
constexpr unsigned kAllSlots = 0xF;

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Takes either letter case; -1 marks a character that is no digit, and parseKey tests for it
// before combining two values.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The built-in key, 16 bytes in four pieces; slot order as they are handed over at start-up.
constexpr std::array<std::array<char, 4>, 4> kDefaultPieces = {{
    {'L', 'd', 's', '7'},
    {'q', 'R', '2', 'v'},
    {'W', 'u', 'x', '9'},
    {'j', 'K', 'e', '4'},
}};

}  // namespace

// The piece must hold at least four bytes and needs no terminator. Slot 2 fills bytes 8 to 11; a
// repeated slot overwrites its old bytes, and a slot outside 0 to 3 is ignored.
void initAESKey(int slot, const char* piece) {
    if (slot < 0 || slot > 3 || !piece) return;
    std::memcpy(gKey.data() + 4 * slot, piece, 4);
    gFilledSlots |= 1u << slot;
}

std::string CryptoUtils::base64Encode(std::string_view bytes) {
    return encodeBase64(bytes);
}

bool CryptoUtils::base64Decode(std::string_view text, std::string& bytes) {
    bytes.clear();
    // The stored form is strict, stricter than text embedded in XML: whole groups of four, the
    // alphabet only (no white space), and "=" only as one or two final padding characters.
    if (text.size() % 4 != 0) return false;
    size_t pad = 0;
    // Reading the character before last is in range, as a text that is not empty has at least four
    // here. "QQ==" gives 2 and "QUI=" gives 1.
    if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    // Leaves out only the final padding, so "=" anywhere earlier fails the alphabet test; "===="
    // is refused at its first character.
    for (size_t i = 0; i + pad < text.size(); ++i)
        if (!isBase64Char(text[i])) return false;
    std::optional<std::string> decoded = decodeBase64(text);
    if (!decoded) return false;
    bytes = std::move(*decoded);
    return true;
}

std::string CryptoUtils::encodeWithBase64(std::string_view text) {
    if (text.empty()) return {};
    // Zero padding to whole blocks; a text already a multiple of the block size gets none.
    // Encrypted in place in one buffer: a large saved game is not copied more than it must be.
    size_t padded = (text.size() + kBlock - 1) / kBlock * kBlock;
    // For 20 bytes of text the size is (20 + 15) / 16 * 16 = 32, so twelve zeros follow the text.
    std::string block(padded, '\0');
    std::memcpy(block.data(), text.data(), text.size());
    auto* bytes = reinterpret_cast<CryptoPP::byte*>(block.data());
    CryptoPP::ECB_Mode<CryptoPP::AES>::Encryption aes(gKey.data(), gKey.size());
    aes.ProcessData(bytes, bytes, padded);
    return encodeBase64(block);
}

// The length returned counts any zero padding. On failure it is 0 and out is empty. data must not
// point into out, which is rewritten first.
int CryptoUtils::decode(const uint8_t* data, int length, std::vector<uint8_t>& out) {
    out.clear();
    if (length <= 0 || !data || size_t(length) % kBlock != 0) return 0;
    // One extra zero byte ends the plain text, so 32 bytes of input leave 33 in out.
    out.assign(size_t(length) + 1, 0);
    CryptoPP::ECB_Mode<CryptoPP::AES>::Decryption aes(gKey.data(), gKey.size());
    aes.ProcessData(out.data(), data, size_t(length));
    return length;
}

std::string CryptoUtils::decodeWithBase64(std::string_view text) {
    std::string cipher;
    if (!base64Decode(text, cipher) || cipher.size() % kBlock != 0 || cipher.empty()) return {};
    // SecByteBlock wipes its memory when it is released, so the plain text does not linger in this
    // buffer.
    CryptoPP::SecByteBlock plain(cipher.size());
    CryptoPP::ECB_Mode<CryptoPP::AES>::Decryption aes(gKey.data(), gKey.size());
    aes.ProcessData(plain.data(), reinterpret_cast<const uint8_t*>(cipher.data()), cipher.size());
    const char* begin = reinterpret_cast<const char*>(plain.data());
    // The bound matters when the text fills its blocks exactly: 16 characters get no padding, so
    // there is no zero to stop at.
    return std::string(begin, strnlen(begin, plain.size()));
}

// The mask wraps other numbers round instead of refusing them: slot 4 gives the piece of slot 0.
std::array<char, 4> CryptoUtils::defaultKeyPiece(int slot) {
    return kDefaultPieces[size_t(slot) & 3];
}

void CryptoUtils::installDefaultKey() {
    for (int slot = 0; slot < 4; ++slot)
        initAESKey(slot, kDefaultPieces[size_t(slot)].data());
}

// The key is written only after all the digits have been read, so a refused text leaves the
// caller's key unchanged.
bool CryptoUtils::parseKey(std::string_view hex, Key& key, std::string* error) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!hex.empty() && isSpace(hex.front()))
        hex.remove_prefix(1);
    while (!hex.empty() && isSpace(hex.back()))
        hex.remove_suffix(1);
    if (hex.size() != 2 * key.size()) {
        if (error)
            *error = "the storage key must be 32 hexadecimal digits, not " + std::to_string(hex.size()) +
                     " characters";
        return false;
    }
    Key parsed{};
    for (size_t i = 0; i < key.size(); ++i) {
        int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
        // Positions in the message count from 1 after trimming: a bad second digit of byte 3 is
        // reported as 2 * 3 + 2 = 8.
        if (hi < 0 || lo < 0) {
            if (error)
                *error = "the storage key must be 32 hexadecimal digits (a character at position " +
                         std::to_string(2 * i + (hi < 0 ? 1 : 2)) + " is not one)";
            return false;
        }
        parsed[i] = uint8_t(hi << 4 | lo);
    }
    key = parsed;
    return true;
}

// Marks all four slots as filled, so isKeyComplete holds without any initAESKey call.
void CryptoUtils::setKey(const Key& key) {
    gKey = key;
    gFilledSlots = kAllSlots;
}

bool CryptoUtils::isKeyComplete() {
    return gFilledSlots == kAllSlots;
}

void CryptoUtils::clearKey() {
    gKey.fill(0);
    gFilledSlots = 0;
}

// The key in use changes only at the end, once the setting has been found and parsed; no setting
// at all counts as success.
bool CryptoUtils::applyKeySetting(std::string* error) {
    std::string lookupError;
    std::optional<std::string> text = InstallationSettings::lookup(kKeySetting, kKeyEnv, &lookupError);
    if (!lookupError.empty()) {
        if (error) *error = lookupError;
        return false;
    }
    if (!text) return true;
    Key key;
    std::string parseError;
    if (!parseKey(*text, key, &parseError)) {
        // Names the place to correct: the environment variable when it is set and not empty,
        // otherwise the settings file.
        const char* source = std::getenv(kKeyEnv) && *std::getenv(kKeyEnv) ? kKeyEnv : "settings.json";
        if (error) *error = std::string(source) + ": " + parseError;
        return false;
    }
    setKey(key);
    return true;
}

// The built-in key goes in first, so it is complete when there is no setting, and it also stays in
// place when the setting is refused.
bool CryptoUtils::setupInstallationKey(std::string* error) {
    installDefaultKey();
    return applyKeySetting(error);
}

}  // namespace lodestar
