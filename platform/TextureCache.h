#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>

#include "platform/Texture2D.h"

namespace lodestar {

// Pictures loaded once per path. Sprites hold their own reference, so removing a texture from the
// cache (an atlas being unloaded) never pulls it from under a sprite still on screen.
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Loads a PNG (or any SDL_image format) by asset or absolute path; null when unreadable.
    Ptr<Texture2D> addImage(const std::string& path);
    // Registers a texture made in memory under a key of the caller's choosing.
    void addTexture(const std::string& key, Ptr<Texture2D> texture);
    Ptr<Texture2D> getTextureForKey(const std::string& path) const;
    void removeTextureForKey(const std::string& path);
    // Drops every texture nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures() { textures_.clear(); }
    size_t size() const { return textures_.size(); }

  private:
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Ptr<Texture2D>> textures_;
};

}  // namespace lodestar
