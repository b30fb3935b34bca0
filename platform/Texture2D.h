#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "platform/Geometry.h"
#include "platform/Ref.h"

namespace lodestar {

// A picture uploaded to the renderer. The pixels are also kept in memory (RGBA, straight alpha) so
// that the grey variant can be made without reading the GPU back.
class Texture2D : public Ref {
  public:
    enum class Filter { Linear, Nearest };

    // Keeps the surface's pixels: an RGBA32 surface is shared (the caller still frees its own
    // reference and must not change it), another format is copied. Null when the renderer refuses
    // the texture.
    static Ptr<Texture2D> createWithSurface(SDL_Renderer* renderer, SDL_Surface* surface);
    // A texture that can be drawn into (a render target) of the given pixel size, cleared transparent.
    static Ptr<Texture2D> createRenderTarget(SDL_Renderer* renderer, int width, int height);
    // A texture whose pixels (RGBA) the CPU replaces with updatePixels.
    static Ptr<Texture2D> createStreaming(SDL_Renderer* renderer, int width, int height);
    // Replaces the pixels inside `rect` (null: all of them).
    void updatePixels(const void* rgba, int pitch, const SDL_Rect* rect = nullptr);
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    SDL_Texture* getSDLTexture() const { return texture_; }
    // Changes whenever the pixels may have changed; no two textures ever share one (so a recorded
    // draw can tell it would draw the same picture again).
    unsigned long getRevision() const { return revision_; }
    // For a texture drawn into (a render target): its pixels changed.
    void markChanged() { revision_ = nextRevision(); }

    // Linear filtering smooths scaled pictures; nearest keeps tiles crisp and seamless at any scale.
    void setFilter(Filter filter);
    Filter getFilter() const { return filter_; }
    void setAliasTexParameters() { setFilter(Filter::Nearest); }
    void setAntiAliasTexParameters() { setFilter(Filter::Linear); }

    // The same picture in grey (luminance 0.299 R + 0.587 G + 0.114 B, alpha kept), made on first
    // use and kept with this texture. Null for render targets.
    Texture2D* getGrayTexture();
    // Forgets the renderer's textures before it is destroyed (textures that outlive their
    // renderer then draw nothing instead of touching freed memory).
    static void detachAll(SDL_Renderer* renderer);

    Texture2D() = default;  // use the factories

  private:
    static unsigned long nextRevision();
    // A texture without pixels of its own (render target or streaming), nearest-filtered.
    static Ptr<Texture2D> createBlank(SDL_Renderer* renderer, int width, int height,
                                      SDL_TextureAccess access);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* pixels_ = nullptr;  // RGBA32 pixels (shared, never changed), null for render targets
    int width_ = 0, height_ = 0;
    Filter filter_ = Filter::Linear;
    Ptr<Texture2D> gray_;
    unsigned long revision_ = nextRevision();
};

// Grey level of a colour: luminance 0.299 R + 0.587 G + 0.114 B, rounded.
inline uint8_t grayLevel(uint8_t r, uint8_t g, uint8_t b) {
    return uint8_t(std::min(255.0f, 0.299f * r + 0.587f * g + 0.114f * b + 0.5f));
}

}  // namespace lodestar
