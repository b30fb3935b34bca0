/*
 * Ties an SDL texture to its size, filter and, when made from a surface, its pixels in memory. The
 * factories enter each new object in one process-wide set and the destructor takes it out, so
 * detachAll can find the textures of a renderer about to go. The grey variant is an ordinary
 * Texture2D made from the kept pixels, so it is in the set too.
 */
#include "platform/Texture2D.h"

#include <unordered_set>

namespace lodestar {

namespace {
// Every live texture, so that a renderer going away can detach them. Never freed: textures held
// by static caches may be destroyed during process exit after any static set would be.
std::unordered_set<Texture2D*>& liveTextures() {
    static auto* live = new std::unordered_set<Texture2D*>();
    return *live;
}
}  // namespace

void Texture2D::detachAll(SDL_Renderer* renderer) {
    for (Texture2D* t : liveTextures()) {
        if (t->renderer_ != renderer) continue;
        t->texture_ = nullptr;  // the renderer destroys its textures itself
        // With both pointers null, the destructor and updatePixels leave SDL alone, and
        // getGrayTexture can make no new grey picture because createWithSurface refuses a null
        // renderer.
        t->renderer_ = nullptr;
    }
}

Ptr<Texture2D> Texture2D::createWithSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!renderer || !surface) return nullptr;
    // A surface already in RGBA32 (a decoded atlas page) is shared through SDL's reference count
    // rather than copied: one copy fewer of a large page at every load.
    SDL_Surface* rgba = surface;
    // Either branch leaves one reference that belongs to this function, apart from the caller's.
    // It is freed below if the upload fails, or passes to pixels_ and is freed by the destructor.
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32)
        ++surface->refcount;
    else
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, rgba);
    if (!tex) {
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    Ptr<Texture2D> t = make<Texture2D>();
    liveTextures().insert(t.get());
    t->renderer_ = renderer;
    t->texture_ = tex;
    t->pixels_ = rgba;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return t;
}

Ptr<Texture2D> Texture2D::createRenderTarget(SDL_Renderer* renderer, int width, int height) {
    return createBlank(renderer, width, height, SDL_TEXTUREACCESS_TARGET);
}

Ptr<Texture2D> Texture2D::createStreaming(SDL_Renderer* renderer, int width, int height) {
    return createBlank(renderer, width, height, SDL_TEXTUREACCESS_STREAMING);
}

Ptr<Texture2D> Texture2D::createBlank(SDL_Renderer* renderer, int width, int height,
                                      SDL_TextureAccess access) {
    if (!renderer || width <= 0 || height <= 0) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, access, width, height);
    if (!tex) return nullptr;
    Ptr<Texture2D> t = make<Texture2D>();
    liveTextures().insert(t.get());
    t->renderer_ = renderer;
    t->texture_ = tex;
    t->width_ = width;
    t->height_ = height;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    // The field starts as Linear, so it must be set to agree with the scale mode just given to
    // SDL.
    t->filter_ = Filter::Nearest;
    return t;
}

unsigned long Texture2D::nextRevision() {
    // One counter serves all textures, which is what keeps two of them from sharing a revision.
    static unsigned long counter = 0;
    return ++counter;
}

void Texture2D::updatePixels(const void* rgba, int pitch, const SDL_Rect* rect) {
    if (texture_) SDL_UpdateTexture(texture_, rect, rgba, pitch);
    // The revision moves on even when a detached texture had nothing uploaded.
    markChanged();
}

Texture2D::~Texture2D() {
    liveTextures().erase(this);
    if (texture_) SDL_DestroyTexture(texture_);
    if (pixels_) SDL_FreeSurface(pixels_);
}

void Texture2D::setFilter(Filter filter) {
    filter_ = filter;
    if (texture_)
        SDL_SetTextureScaleMode(texture_,
                                filter == Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (gray_) gray_->setFilter(filter);
}

Texture2D* Texture2D::getGrayTexture() {
    // Answers the grey picture already made, or null when there are no pixels to make it from.
    if (gray_ || !pixels_) return gray_.get();
    // The kept pixels may be shared with the surface's other holders, so the grey is worked out on
    // a copy.
    SDL_Surface* g = SDL_DuplicateSurface(pixels_);
    if (!g) return nullptr;
    SDL_LockSurface(g);
    for (int y = 0; y < g->h; ++y) {
        // Rows are pitch bytes apart, which may be more than four times the width.
        auto* row = static_cast<uint8_t*>(g->pixels) + y * g->pitch;
        for (int x = 0; x < g->w; ++x) {
            uint8_t* p = row + x * 4;
            // RGBA32 keeps its bytes in the order R, G, B, A, so p[3], the alpha, stays as it was.
            // Pure red (255, 0, 0) becomes 76.
            p[0] = p[1] = p[2] = grayLevel(p[0], p[1], p[2]);
        }
    }
    SDL_UnlockSurface(g);
    gray_ = createWithSurface(renderer_, g);
    // The new texture shares this surface by reference count, so only the local reference ends
    // here.
    SDL_FreeSurface(g);
    if (gray_) gray_->setFilter(filter_);
    return gray_.get();
}

}  // namespace lodestar
