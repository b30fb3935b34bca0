/*
 * Opens a font on the first request for a path and size and returns the same pointer afterwards.
 * The cache owns the fonts, so clear() invalidates pointers already handed out.
 */
#include "platform/FontCache.h"

#include "platform/ResourcePath.h"

namespace lodestar {

FontCache& FontCache::getInstance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() {
    clear();
}

TTF_Font* FontCache::getFont(const std::string& path, int size) {
    if (size <= 0) return nullptr;
    auto key = std::make_pair(path, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    auto full = resolveResourcePath(path);
    if (!full) return nullptr;
    TTF_Font* font = TTF_OpenFontIndex(full->c_str(), size, 0);
    if (font) fonts_[key] = font;  // failures are not cached: the file may be installed later
    return font;
}

void FontCache::clear() {
    // Once SDL_ttf has been shut down the fonts can no longer be closed, so only the map is
    // emptied.
    if (TTF_WasInit())
        for (auto& [key, font] : fonts_)
            TTF_CloseFont(font);
    fonts_.clear();
}

}  // namespace lodestar
