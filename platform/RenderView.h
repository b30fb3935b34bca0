#pragma once

#include <SDL.h>

#include <string>

#include "platform/Geometry.h"
#include "platform/Ref.h"

namespace lodestar {

enum class ResolutionPolicy {
    NO_BORDER,  // the design area covers the whole frame; the overflow is cropped
    SHOW_ALL,   // the design area fits inside the frame; bars fill the rest
};

// What the frame is drawn on: a window with its renderer (accelerated when a GPU is there, software
// otherwise), or, for headless runs, an offscreen picture drawn by the software renderer. Maps the
// game's design area onto the frame: the window may be resized later, the design size stays.
class RenderView : public Ref {
  public:
    static constexpr int DEFAULT_WIDTH = 1136;
    static constexpr int DEFAULT_HEIGHT = 640;

    static Ptr<RenderView> create(const std::string& title);
    static Ptr<RenderView> createWithSize(const std::string& title, int width, int height,
                                          bool fullscreen = false);
    static Ptr<RenderView> createHeadless(int width, int height);
    ~RenderView() override;

    bool isHeadless() const { return window_ == nullptr; }
    SDL_Window* getWindow() const { return window_; }
    SDL_Renderer* getSDLRenderer() const { return renderer_; }

    // Pixels of the frame as it is now.
    Size getFrameSize() const;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // The part of the design area that is on screen (smaller than the design size when cropped).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Design units (y up) to frame pixels (y down).
    AffineTransform getFrameTransform() const;
    // A window position (as SDL reports mouse events) in design units.
    Vec2 windowToDesign(int x, int y) const;

    void setFullscreen(bool on);
    // The window's size when not full screen, in window points; nothing for a headless view.
    void setWindowSize(int width, int height);
    bool isFullscreen() const { return fullscreen_; }

    // Writes what is in the frame now as PNG.
    bool saveFrame(const std::string& path, std::string* error = nullptr) const;
    void present();

  private:
    float fitScale() const;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* offscreen_ = nullptr;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::NO_BORDER;
    bool fullscreen_ = false;
};

}  // namespace lodestar
