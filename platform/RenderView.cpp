/*
 * Opens an SDL window or an offscreen surface with a renderer, and converts between design units
 * and frame pixels. The factories return null on failure and free what they had already made. The
 * mapping is worked out from the current output size at each call, so a resized window needs no
 * update; fitScale() gives the scale that the visible area and the transforms share.
 */
#include "platform/RenderView.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/Texture2D.h"

namespace lodestar {

namespace {
bool initSdl(bool headless) {
    // SDL picks its video driver when the subsystem starts, so the hint has to come first and is
    // pointless once video is running.
    if (headless && !SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    IMG_Init(IMG_INIT_PNG);
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    return true;
}
}  // namespace

Ptr<RenderView> RenderView::create(const std::string& title) {
    return createWithSize(title, DEFAULT_WIDTH, DEFAULT_HEIGHT);
}

Ptr<RenderView> RenderView::createWithSize(const std::string& title, int width, int height, bool fullscreen) {
    if (width <= 0 || height <= 0 || !initSdl(false)) return nullptr;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) return nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    Ptr<RenderView> view = make<RenderView>();
    view->window_ = window;
    view->renderer_ = renderer;
    view->fullscreen_ = fullscreen;
    // The design size starts as the renderer's output in pixels, which on a high-DPI display can
    // exceed the width and height asked for.
    Size frame = view->getFrameSize();
    view->designSize_ = frame;
    return view;
}

Ptr<RenderView> RenderView::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0 || !initSdl(true)) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    Ptr<RenderView> view = make<RenderView>();
    view->offscreen_ = surface;
    view->renderer_ = renderer;
    view->designSize_ = Size(float(width), float(height));
    return view;
}

RenderView::~RenderView() {
    // Textures belong to the renderer and the software renderer draws into the surface, so the
    // order is textures, renderer, then window or surface.
    Texture2D::detachAll(renderer_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (offscreen_) SDL_FreeSurface(offscreen_);
}

Size RenderView::getFrameSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(float(w), float(h));
}

void RenderView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    designSize_ = Size(width, height);
    policy_ = policy;
}

float RenderView::fitScale() const {
    Size f = getFrameSize();
    float sx = f.width / designSize_.width, sy = f.height / designSize_.height;
    // A 1000x500 design on a 1000x1000 frame gives sx 1 and sy 2: NO_BORDER takes 2 and crops the
    // sides, SHOW_ALL takes 1 and leaves bars.
    return policy_ == ResolutionPolicy::NO_BORDER ? std::max(sx, sy) : std::min(sx, sy);
}

Size RenderView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::SHOW_ALL) return designSize_;
    Size f = getFrameSize();
    float s = fitScale();
    // With that example under NO_BORDER, 1000 / 2 leaves 500 of the 1000 design units across and
    // all 500 down, so the visible origin is (250, 0).
    return Size(std::min(designSize_.width, f.width / s), std::min(designSize_.height, f.height / s));
}

Vec2 RenderView::getVisibleOrigin() const {
    Size v = getVisibleSize();
    return Vec2((designSize_.width - v.width) / 2, (designSize_.height - v.height) / 2);
}

AffineTransform RenderView::getFrameTransform() const {
    Size f = getFrameSize();
    float s = fitScale();
    // The offsets centre the scaled design area and turn negative where it is cropped. In the same
    // example offX is (1000 - 2000) / 2 = -500, so design x 250 lands on pixel 0; the negative y
    // scale puts design y 0 at pixel 1000, the bottom.
    float offX = (f.width - designSize_.width * s) / 2;
    float offY = (f.height - designSize_.height * s) / 2;
    return AffineTransform{s, 0, 0, -s, offX, designSize_.height * s + offY};
}

Vec2 RenderView::windowToDesign(int x, int y) const {
    float px = float(x), py = float(y);
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        Size f = getFrameSize();
        if (ww > 0 && wh > 0) {
            px *= f.width / float(ww);  // high-DPI windows report points, the renderer pixels
            py *= f.height / float(wh);
        }
    }
    return getFrameTransform().inverse().apply(Vec2(px, py));
}

void RenderView::setFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    // The flag follows the window only when SDL reports success, so a failed switch can be tried
    // again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void RenderView::setWindowSize(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(window_, width, height);
    if (!fullscreen_) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// SDL leaves the back buffer undefined after a present, so save the frame before calling
// present().
bool RenderView::saveFrame(const std::string& path, std::string* error) const {
    Size f = getFrameSize();
    int w = int(f.width), h = int(f.height);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        if (error) *error = SDL_GetError();
        return false;
    }
    bool ok =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    if (ok) {
        // The frame is opaque; keep the PNG opaque even where the renderer left alpha untouched.
        for (int y = 0; y < h; ++y) {
            // Rows are stepped by pitch, which may be larger than w * 4. RGBA32 is a byte order,
            // so alpha is byte 3 on any machine.
            auto* row = static_cast<uint8_t*>(shot->pixels) + y * shot->pitch;
            for (int x = 0; x < w; ++x)
                row[x * 4 + 3] = 255;
        }
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
    }
    if (!ok && error) *error = SDL_GetError();
    SDL_FreeSurface(shot);
    return ok;
}

void RenderView::present() {
    SDL_RenderPresent(renderer_);
}

}  // namespace lodestar
