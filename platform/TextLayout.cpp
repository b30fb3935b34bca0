/*
 * Cleans, measures and breaks UTF-8 text for a given font. wrapText splits the text into
 * paragraphs and asks fitPrefix again and again how much of the rest goes on a line; fitPrefix
 * steps through it with decode and measures each longer prefix with measureText. No state is kept
 * between calls.
 */
#include "platform/TextLayout.h"

#include <cstdint>

namespace lodestar {

namespace {

// Decodes the character at `i`; answers its length, 0 when invalid or unfinished.
size_t decode(std::string_view s, size_t i, uint32_t& cp) {
    auto byte = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t b = byte(i);
    // The high bits of the first byte give the length. A continuation byte such as 0x80 fits no
    // pattern and gives 0.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    // Each further byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Smallest code point each length may carry, indexed by length. C0 80 decodes to 0 in two
    // bytes, below 0x80, and is refused as overlong.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool isCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FA1F);
}

// Characters a line may not start with.
bool isClosingPunctuation(uint32_t cp) {
    switch (cp) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1B:
        case 0xFF1A:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x300B:
        case 0x2026:
        case 0xFF5E:
        case 0x201D:
        case 0x2019:
        case '!':
        case '?':
        case ',':
        case '.':
        case ';':
        case ':':
        case ')':
        case ']':
        case '}':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string sanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp;
        size_t len = decode(text, i, cp);
        if (len == 0) {
            // Only one byte is skipped, so a good character after a cut sequence survives: E4 B8
            // 41 still yields "A".
            ++i;  // skip the bad byte
            continue;
        }
        // A zero character would end the C string that measureText passes on.
        if (cp != 0) out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

int measureText(TTF_Font* font, std::string_view text) {
    if (!font || text.empty()) return 0;
    int w = 0, h = 0;
    // A string_view need not end in a zero byte, which SDL_ttf relies on.
    std::string s(text);
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

size_t fitPrefix(TTF_Font* font, std::string_view text, float maxWidth, bool forceOne) {
    if (text.empty()) return 0;
    if (maxWidth <= 0 || measureText(font, text) <= maxWidth) return text.size();
    size_t lastBreak = 0, lastFit = 0, i = 0;
    uint32_t prev = 0;
    while (i < text.size()) {
        uint32_t cp = 0;
        size_t len = decode(text, i, cp);
        // A bad byte counts as one character, so that the loop moves on.
        if (len == 0) len = 1;
        // A break before this character is allowed after a space or next to a CJK character.
        if (i > 0 && (cp == ' ' || (!isClosingPunctuation(cp) && (prev == ' ' || isCjk(cp) || isCjk(prev)))))
            lastBreak = i;
        // With room for four characters, "ab cd" overflows at "d"; the last break was noted before
        // "c", so 3 is returned and the line is "ab " with its space.
        if (measureText(font, text.substr(0, i + len)) > maxWidth) {
            if (lastBreak > 0) return lastBreak;
            if (lastFit > 0) return lastFit;
            return forceOne ? i + len : 0;
        }
        lastFit = i + len;
        prev = cp;
        i += len;
    }
    return text.size();
}

std::vector<std::string> wrapText(TTF_Font* font, std::string_view text, float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        // An empty paragraph still makes a line: "a\n\nb" gives three, and an empty text gives
        // one.
        if (para.empty()) lines.emplace_back();
        while (!para.empty()) {
            // forceOne makes n at least 1 here; with 0 the paragraph would never shrink and the
            // loop would not end.
            size_t n = fitPrefix(font, para, maxWidth, true);
            std::string_view line = para.substr(0, n);
            while (!line.empty() && line.back() == ' ')
                line.remove_suffix(1);
            lines.emplace_back(line);
            para.remove_prefix(n);
            // Spaces at the break belong to neither line; those that open a paragraph stay on its
            // first line.
            while (!para.empty() && para.front() == ' ')
                para.remove_prefix(1);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace lodestar
