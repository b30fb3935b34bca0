#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/ActionManager.h"
#include "platform/EventDispatcher.h"
#include "platform/GameControllers.h"
#include "platform/Geometry.h"
#include "platform/Ref.h"
#include "platform/Scheduler.h"

namespace lodestar {

class Renderer;
class RenderView;
class Scene;
class TextureCache;

// Owns the frame loop and what runs in it: the running scene, the scheduler, the actions, input
// and the renderer. One frame (mainLoop): main-thread tasks, platform events, scheduler (actions
// first, then updates and timers), a pending scene change, drawing, presenting.
class Director {
  public:
    static Director* getInstance();
    // The director while it exists (null during process shutdown), for destructors.
    static Director* current();

    // Installs what the frame is drawn on; creates the renderer and the texture cache.
    void setRenderView(Ptr<RenderView> view);
    RenderView* getRenderView() const { return view_.get(); }
    Renderer* getRenderer() const { return renderer_.get(); }
    TextureCache* getTextureCache() const { return textureCache_.get(); }
    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }
    EventDispatcher* getEventDispatcher() { return &eventDispatcher_; }
    // Opened by the first frame loop that reads the platform's events (run).
    GameControllers* getGameControllers() { return &controllers_; }

    // The design size the game lays its screens out in (1136x640 before a view exists).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void runWithScene(Ptr<Scene> scene);
    // Replaces the running scene, through black when fadeSeconds > 0: the screen darkens over the
    // first half, the scenes swap while it is black, and it clears over the second half.
    void replaceScene(Ptr<Scene> scene, float fadeSeconds = 0);
    Scene* getRunningScene() const { return running_.get(); }
    bool isInTransition() const { return fade_.active; }
    // A scene change is under way: fading, or waiting for the next frame to take its place.
    bool isChangingScene() const { return fade_.active || next_; }

    void setAnimationInterval(float seconds) { interval_ = seconds > 0 ? seconds : 1.0f / 60; }
    float getAnimationInterval() const { return interval_; }
    // Stops and restarts the frame loop (updates and drawing); platform events still arrive.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    unsigned long getTotalFrames() const { return frames_; }

    // Called on the platform's events: window minimised (background) and restored (foreground).
    void setLifecycleHandlers(std::function<void()> background, std::function<void()> foreground);

    // One frame with a time step of `dt` seconds.
    void mainLoop(float dt);
    // Runs frames at the animation interval until end(); headless views run without waiting.
    // maxFrames >= 0 stops after that many frames. `beforeFrame`, when given, is called before
    // each frame reads the platform's events (a tool that plays the game puts its input there).
    void run(long maxFrames = -1, const std::function<void()>& beforeFrame = {});
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }
    // Drops the scenes, actions, timers, listeners and caches and the view (tests start afresh).
    void reset();

    // Draws the current state and writes it as PNG.
    bool saveScreenshot(const std::string& path, std::string* error = nullptr);
    // Draws the frame without advancing time.
    void drawScene();
    // Whether the frames of mainLoop are rasterized (on by default). Headless tests that look at
    // a frame only when they ask for one (drawScene, saveScreenshot) turn it off: each frame still
    // visits the scene, so what drawing lays out on the way is laid out as on screen, but no
    // pixel is drawn.
    void setDrawsFrames(bool draws) { drawsFrames_ = draws; }
    bool drawsFrames() const { return drawsFrames_; }

    // Handles the platform's pending events (window, mouse, keys) as each frame of run() does.
    void pollEvents();
    // A finger from the platform in design units (the mouse is touch 0). A touch that begins
    // during a scene fade is ignored, its moves and end with it: nothing is pressed through the black.
    void handleTouch(TouchPhase phase, int touchId, const Vec2& location);

  private:
    Director();
    ~Director();
    void applyPendingScene();
    void setNextScene();

    // Declared first, destroyed last: nodes released with the scenes still unregister here.
    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
    GameControllers controllers_;
    Ptr<RenderView> view_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<TextureCache> textureCache_;
    Ptr<Scene> running_;
    Ptr<Scene> next_;
    struct Fade {
        bool active = false;
        bool swapped = false;
        float duration = 0;
        float elapsed = 0;
    } fade_;
    float interval_ = 1.0f / 60;
    bool animating_ = true;
    bool drawsFrames_ = true;
    bool ending_ = false;
    unsigned long frames_ = 0;
    std::function<void()> onBackground_, onForeground_;
    std::set<int> touchesDown_;
    bool inBackground_ = false;  // minimised, the background handler has run
};

}  // namespace lodestar
