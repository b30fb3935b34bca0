#pragma once

#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

namespace lodestar {

// Text helpers shared by the labels.

// Drops invalid bytes and an unfinished last character (text cut in the middle of a UTF-8
// sequence, as the dialogue does while typing byte by byte).
std::string sanitizeUtf8(std::string_view text);

// Width in pixels of a line of (valid UTF-8) text.
int measureText(TTF_Font* font, std::string_view text);

// The longest start of `text` (bytes) that fits in maxWidth pixels, ending where a line may break:
// after a space, or between two Chinese/Japanese/Korean characters (never before closing
// punctuation). A first word longer than the width is broken between characters. With
// `forceOne`, at least one character is answered even if it alone is too wide.
size_t fitPrefix(TTF_Font* font, std::string_view text, float maxWidth, bool forceOne);

// Lines of `text`: explicit line breaks, then wrapping at maxWidth (0: no wrapping).
std::vector<std::string> wrapText(TTF_Font* font, std::string_view text, float maxWidth);

}  // namespace lodestar
