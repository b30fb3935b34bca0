/*
 * Drives the game frame by frame. `run` reads events, which go to the dispatcher, then calls
 * `mainLoop`, which runs queued tasks, advances actions, scheduler and fade, applies a waiting
 * scene change and draws. A replacement scene is only parked in `next_`; `applyPendingScene` swaps
 * it in between updating and drawing, so a scene is not torn down in the middle of its own update.
 * `fade_` is shared by scene changes, input and drawing. Drawing needs `setRenderView` first;
 * without a view the updates still run.
 */
#include "platform/Director.h"

#include <SDL.h>

#include <algorithm>

#include "platform/FontCache.h"
#include "platform/MainThreadQueue.h"
#include "platform/RenderView.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

namespace lodestar {

namespace {
// Set by the constructor and cleared by the destructor, so `current()` is also null before the
// first `getInstance()` and, unlike it, never creates the director.
Director* g_live = nullptr;

KeyCode toKeyCode(SDL_Keycode key) {
    // SDL's codes for digits and for letters run in sequence, so an offset is enough: `SDLK_c`
    // becomes `KEY_A` + 2. This relies on `KeyCode` keeping the same order without gaps.
    if (key >= SDLK_0 && key <= SDLK_9) return KeyCode(int(KeyCode::KEY_0) + (key - SDLK_0));
    if (key >= SDLK_a && key <= SDLK_z) return KeyCode(int(KeyCode::KEY_A) + (key - SDLK_a));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::KEY_ESCAPE;
        case SDLK_PAUSE:
            return KeyCode::KEY_PAUSE;
        case SDLK_SCROLLLOCK:
            return KeyCode::KEY_SCROLL_LOCK;
        case SDLK_PRINTSCREEN:
            return KeyCode::KEY_PRINT;
        case SDLK_SYSREQ:
            return KeyCode::KEY_SYSREQ;
        case SDLK_BACKSPACE:
            return KeyCode::KEY_BACKSPACE;
        case SDLK_TAB:
            return KeyCode::KEY_TAB;
        case SDLK_RETURN:
            return KeyCode::KEY_RETURN;
        case SDLK_SPACE:
            return KeyCode::KEY_SPACE;
        case SDLK_LEFT:
            return KeyCode::KEY_LEFT_ARROW;
        case SDLK_RIGHT:
            return KeyCode::KEY_RIGHT_ARROW;
        case SDLK_UP:
            return KeyCode::KEY_UP_ARROW;
        case SDLK_DOWN:
            return KeyCode::KEY_DOWN_ARROW;
        case SDLK_F11:
            return KeyCode::KEY_F11;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return KeyCode::KEY_MENU;
        case SDLK_KP_ENTER:
            return KeyCode::KEY_KP_ENTER;
        case SDLK_LSHIFT:
            return KeyCode::KEY_LEFT_SHIFT;
        case SDLK_RSHIFT:
            return KeyCode::KEY_RIGHT_SHIFT;
        case SDLK_LCTRL:
            return KeyCode::KEY_LEFT_CTRL;
        case SDLK_RCTRL:
            return KeyCode::KEY_RIGHT_CTRL;
        case SDLK_LALT:
            return KeyCode::KEY_LEFT_ALT;
        case SDLK_RALT:
            return KeyCode::KEY_RIGHT_ALT;
        case SDLK_LGUI:
            return KeyCode::KEY_LEFT_SUPER;
        case SDLK_RGUI:
            return KeyCode::KEY_RIGHT_SUPER;
        default:
            // `pollEvents` does not dispatch keys that end up here.
            return KeyCode::KEY_NONE;
    }
}
}  // namespace

Director* Director::getInstance() {
    static Director director;
    return &director;
}

Director* Director::current() {
    return g_live;
}

Director::Director() {
    g_live = this;
}

Director::~Director() {
    // The scenes are let go while `g_live` is still set, so destructors of their nodes can still
    // reach the director through `current()`.
    running_ = nullptr;
    next_ = nullptr;
    g_live = nullptr;
}

void Director::setRenderView(Ptr<RenderView> view) {
    if (view_ == view) return;
    // Cache and renderer were built on the old view's SDL renderer, so they go before the view
    // does. A null view leaves all three empty.
    textureCache_.reset();
    renderer_.reset();
    view_ = std::move(view);
    if (!view_) return;
    renderer_ = std::make_unique<Renderer>(view_->getSDLRenderer());
    textureCache_ = std::make_unique<TextureCache>(view_->getSDLRenderer());
}

Size Director::getWinSize() const {
    if (!view_) return Size(float(RenderView::DEFAULT_WIDTH), float(RenderView::DEFAULT_HEIGHT));
    return view_->getDesignResolutionSize();
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : getWinSize();
}
Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2();
}

void Director::runWithScene(Ptr<Scene> scene) {
    if (!scene) return;
    // Only the first scene enters at once; with one running, the request waits in `next_` like any
    // other replacement.
    if (running_) return replaceScene(std::move(scene));
    running_ = std::move(scene);
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::replaceScene(Ptr<Scene> scene, float fadeSeconds) {
    if (!scene) return;
    if (!running_) return runWithScene(std::move(scene));
    // A request during the clearing half ends that fade on the spot. The scene on screen thus
    // hears that its entrance finished before it is told to leave, and a new fade can start.
    if (fade_.active && fade_.swapped) {
        fade_.active = false;
        running_->onEnterTransitionDidFinish();
    }
    // False while the screen is still darkening. Then only `next_` changes: the latest scene wins,
    // the one it displaces is never entered, and the fade under way keeps its own duration
    // whatever `fadeSeconds` says.
    bool starting = !fade_.active;
    next_ = std::move(scene);
    if (fadeSeconds > 0 && starting) {
        fade_ = Fade{true, false, fadeSeconds, 0};
        // `handleTouch` turns away only touches that begin during the fade, so those already down
        // are cancelled here.
        eventDispatcher_.cancelAllTouches();
        running_->onExitTransitionDidStart();
    }
}

// Needs both `running_` and `next_`. During a fade it leaves out the first and last notifications,
// because `replaceScene` has already sent the one and `applyPendingScene` sends the other once the
// screen is clear. `old` holds the leaving scene until the new one has entered.
void Director::setNextScene() {
    Ptr<Scene> old = running_;
    if (!fade_.active) old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    running_ = std::move(next_);
    running_->onEnter();
    if (!fade_.active) running_->onEnterTransitionDidFinish();
}

void Director::applyPendingScene() {
    if (fade_.active) {
        // With a duration of 1 the swap comes at 0.5, when the screen is black, and the fade ends
        // at 1. The two tests run in sequence so that a long step past both points swaps and
        // finishes in the same frame.
        if (!fade_.swapped && fade_.elapsed >= fade_.duration / 2 && next_) {
            setNextScene();
            fade_.swapped = true;
        }
        if (fade_.swapped && fade_.elapsed >= fade_.duration) {
            fade_.active = false;
            running_->onEnterTransitionDidFinish();
        }
    } else if (next_) {
        setNextScene();
    }
}

// Replaces both handlers; an empty one is allowed and simply not called.
void Director::setLifecycleHandlers(std::function<void()> background, std::function<void()> foreground) {
    onBackground_ = std::move(background);
    onForeground_ = std::move(foreground);
}

void Director::mainLoop(float dt) {
    // Drained even while the animation is stopped, so a queued task can still run, for example to
    // start it again.
    MainThreadQueue::getInstance().drain();
    if (!animating_) return;
    // Actions are handed time already scaled: at a time scale of 0.5, a `dt` of 0.02 advances them
    // by 0.01. The scheduler gets the plain `dt`, and so does the fade, which slow motion
    // therefore does not stretch.
    actionManager_.update(dt * scheduler_.getTimeScale());
    scheduler_.update(dt);
    if (fade_.active) fade_.elapsed += dt;
    // Comes after the updates, so a change without a fade that they request is on screen in this
    // same frame.
    applyPendingScene();
    if (drawsFrames_) {
        drawScene();
        if (view_) view_->present();
    } else if (renderer_) {
        renderer_->setDiscardingFrame(true);
        drawScene();
        renderer_->setDiscardingFrame(false);
    }
    // Counts undrawn frames too, but not those skipped while the animation is stopped.
    ++frames_;
}

void Director::drawScene() {
    if (!renderer_ || !view_) return;
    SDL_Renderer* sdl = renderer_->getSDLRenderer();
    renderer_->beginFrame();
    if (!renderer_->isDiscardingFrame()) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
    }
    if (running_) running_->render(*renderer_, view_->getFrameTransform());
    if (fade_.active) {
        float half = fade_.duration / 2;
        // Rises from 0 to 1 up to the swap, then falls back. With a duration of 1, both 0.25 and
        // 0.75 elapsed give 0.5, which rounds to a black of alpha 128.
        float a = fade_.swapped ? 1 - (fade_.elapsed - half) / half : fade_.elapsed / half;
        a = std::clamp(a, 0.0f, 1.0f);
        Size f = view_->getFrameSize();
        SDL_Color black{0, 0, 0, uint8_t(a * 255 + 0.5f)};
        SDL_Vertex q[4] = {makeVertex({0, f.height}, black, 0, 0),
                           makeVertex({f.width, f.height}, black, 0, 0), makeVertex({0, 0}, black, 0, 0),
                           makeVertex({f.width, 0}, black, 0, 0)};
        // No texture: a plain black quad over the whole frame, drawn after the scene so that it
        // covers it.
        renderer_->drawQuad(nullptr, q);
    }
    renderer_->flush();
}

void Director::pollEvents() {
    controllers_.open();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Only sets a flag. Events still in the queue are handled, and `run` stops before
                // the next `mainLoop`.
                end();
                break;
            case SDL_WINDOWEVENT:
                // Un-maximising also reports a restore, minimising may be reported twice, and a
                // window minimised from maximised may come back as maximised only: the game hears
                // one background and one foreground per stay away.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !inBackground_) {
                    inBackground_ = true;
                    if (onBackground_) onBackground_();
                }
                if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                     e.window.event == SDL_WINDOWEVENT_MAXIMIZED) &&
                    inBackground_) {
                    inBackground_ = false;
                    if (onForeground_) onForeground_();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && view_)
                    handleTouch(e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, 0,
                                view_->windowToDesign(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // The mouse also moves with no button held; `handleTouch` drops those moves
                // because touch 0 is not down.
                if (view_) handleTouch(TouchPhase::Moved, 0, view_->windowToDesign(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                if (view_ && !fade_.active) {
                    // SDL reports reversed scroll values when the system's direction is flipped;
                    // multiplying by -1 undoes that, so listeners see one convention.
                    float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    eventDispatcher_.dispatchMouseScroll(
                        view_->windowToDesign(e.wheel.mouseX, e.wheel.mouseY),
                        Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION:
                controllers_.handleEvent(e, eventDispatcher_);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key counts as one press and one release.
                if (e.key.repeat) break;
                bool pressed = e.type == SDL_KEYDOWN;
                // Toggles fullscreen here, yet the key is still dispatched below like any other.
                if (pressed && e.key.keysym.sym == SDLK_F11 && view_)
                    view_->setFullscreen(!view_->isFullscreen());
                KeyCode code = toKeyCode(e.key.keysym.sym);
                if (code != KeyCode::KEY_NONE) eventDispatcher_.dispatchKey(code, pressed);
                break;
            }
            default:
                break;
        }
    }
}

// `touchesDown_` holds the touches whose start was let through. A move needs its id there, and an
// end removes it, so a touch that began during a fade stays silent to its end even if the fade
// finishes first.
void Director::handleTouch(TouchPhase phase, int touchId, const Vec2& location) {
    if (phase == TouchPhase::Began) {
        if (fade_.active) return;
        touchesDown_.insert(touchId);
    } else if (phase == TouchPhase::Moved) {
        if (!touchesDown_.count(touchId)) return;
    } else if (!touchesDown_.erase(touchId)) {
        return;
    }
    eventDispatcher_.dispatchTouch(phase, touchId, location);
}

void Director::run(long maxFrames, const std::function<void()>& beforeFrame) {
    // Clears an earlier `end()`, which would otherwise stop the loop before its first frame.
    ending_ = false;
    bool headless = !view_ || view_->isHeadless();
    const double freq = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    for (long n = 0; !ending_ && (maxFrames < 0 || n < maxFrames); ++n) {
        if (beforeFrame) beforeFrame();
        pollEvents();  // headless too: Ctrl-C arrives as a quit event
        if (ending_) break;
        if (headless) {
            // Without a window each step is exactly `interval_`, however long the frame really
            // took, so runs do not depend on the machine's speed.
            mainLoop(interval_);
            continue;
        }
        Uint64 start = SDL_GetPerformanceCounter();
        // After a pause of 3 seconds the game advances by only 0.25.
        float dt = std::min(0.25f, float(double(start - last) / freq));  // a stall is not a leap
        last = start;
        mainLoop(dt);
        // Sleep out the rest of the frame (vsync may already have waited).
        double spent = double(SDL_GetPerformanceCounter() - start) / freq;
        // At 60 frames a second, 5 ms of work leaves 11.67 ms, cut to 11. The lost fraction does
        // no harm, since the next `dt` is measured from the clock and includes the sleep.
        if (spent < interval_) SDL_Delay(Uint32((interval_ - spent) * 1000));
    }
}

void Director::reset() {
    // The running scene exits first, while scheduler, dispatcher and view are all still there for
    // it. A scene waiting in `next_` is dropped without ever entering.
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
    }
    running_ = nullptr;
    next_ = nullptr;
    fade_ = Fade{};
    actionManager_.removeAllActions();
    scheduler_.unscheduleAll();
    scheduler_.setTimeScale(1);
    eventDispatcher_.removeAllEventListeners();
    eventDispatcher_.releaseAllKeys();
    controllers_.close();
    // The caches are emptied before the view goes, because SDL destroys a renderer's textures
    // along with it. The animation interval and the lifecycle handlers are left as they were.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    FontCache::getInstance().clear();
    setRenderView(nullptr);
    animating_ = true;
    drawsFrames_ = true;
    ending_ = false;
    frames_ = 0;
    touchesDown_.clear();
    inBackground_ = false;
}

bool Director::saveScreenshot(const std::string& path, std::string* error) {
    if (!view_) {
        if (error) *error = "no render view";
        return false;
    }
    // Draws afresh instead of saving the last frame, so it also works when `mainLoop` is set not
    // to rasterize. Neither time nor the frame count advances.
    drawScene();
    return view_->saveFrame(path, error);
}

}  // namespace lodestar
