/*
 * Converts between bytes and Base64 text. Both directions share kAlphabet: the encoder indexes it
 * with 6-bit values, and the decoder uses a table inverted from it at compile time.
 */
#include "platform/Base64.h"

#include <array>

namespace lodestar {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each character to its 6-bit value, or -1 when it is not in the alphabet.
constexpr std::array<int, 256> makeDecodeTable() {
    std::array<int, 256> table{};
    for (int& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr std::array<int, 256> kDecode = makeDecodeTable();

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

// Collects 6 bits per symbol and emits a byte once 8 are waiting. "TWE=" gives 19, 22 and 4: after
// the second symbol 12 bits yield 'M', after the third 10 bits yield 'a', and the 2 left over are
// ignored. Missing padding is accepted; empty text gives an empty string.
std::optional<std::string> decodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0, symbols = 0, padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int v = kDecode[static_cast<unsigned char>(c)];
        if (v < 0 || padding) return std::nullopt;  // foreign character, or data after padding
        // Old bits shifted off the top do no harm, as at most the low 12 are still needed.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        ++symbols;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // A lone symbol in the last group cannot carry a byte; padding only completes the group.
    if (symbols % 4 == 1 || padding > 2 || (padding && (symbols + padding) % 4 != 0)) return std::nullopt;
    return out;
}

std::string encodeBase64(std::string_view data) {
    // Written into a buffer of the final size: saved games of a megabyte and more pass through here.
    std::string out((data.size() + 2) / 3 * 4, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    char* o = out.data();
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than 2 bytes.
    for (; i + 2 < data.size(); i += 3, o += 4) {
        unsigned v = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8) | unsigned(in[i + 2]);
        o[0] = kAlphabet[(v >> 18) & 63];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = kAlphabet[(v >> 6) & 63];
        o[3] = kAlphabet[v & 63];
    }
    // One or two bytes remain, zero-filled to a group: a lone 'M' becomes "TQ==".
    size_t rest = data.size() - i;
    if (rest) {
        unsigned v = unsigned(in[i]) << 16;
        if (rest == 2) v |= unsigned(in[i + 1]) << 8;
        o[0] = kAlphabet[(v >> 18) & 63];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        o[3] = '=';
    }
    return out;
}

}  // namespace lodestar
