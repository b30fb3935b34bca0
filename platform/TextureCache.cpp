/*
 * Keeps one counted reference per key, so that a picture is loaded and uploaded once while it
 * stays in the map.
 */
#include "platform/TextureCache.h"

#include <SDL_image.h>

#include "platform/ResourcePath.h"

namespace lodestar {

Ptr<Texture2D> TextureCache::addImage(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    auto full = resolveResourcePath(path);
    // Failures are not stored, so a later call for the same path tries again.
    if (!full) return nullptr;
    SDL_Surface* surface = IMG_Load(full->c_str());
    if (!surface) return nullptr;
    Ptr<Texture2D> tex = Texture2D::createWithSurface(renderer_, surface);
    // The texture holds its own reference to the pixels by now.
    SDL_FreeSurface(surface);
    if (tex) textures_[path] = tex;
    return tex;
}

void TextureCache::addTexture(const std::string& key, Ptr<Texture2D> texture) {
    if (texture) textures_[key] = std::move(texture);
}

Ptr<Texture2D> TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& path) {
    textures_.erase(path);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference. The iterator returned by erase carries the loop
        // on, as the old one is no longer valid.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

}  // namespace lodestar
