#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EventDispatcher.h"
#include "platform/EventListener.h"
#include "platform/Scene.h"
#include "support/ScreenTest.h"

using namespace lodestar;

namespace {

// A real window (on SDL's dummy video driver, so no display is needed) driven through the
// platform's event queue, as the desktop delivers minimising, restoring and resizing.
class WindowTest : public test::ScreenTest {
  protected:
    WindowTest() : test::ScreenTest(320, 180) {}  // the size these tests were written for

    void SetUp() override {
        test::ScreenTest::SetUp();  // brings SDL's video up on the dummy driver
        Ptr<RenderView> view = RenderView::createWithSize("Lodestar", 200, 100);
        ASSERT_TRUE(view) << SDL_GetError();
        ASSERT_FALSE(view->isHeadless());
        director()->setRenderView(view);
        window = view->getWindow();
    }

    void pushWindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    Color4B windowPixel(int x, int y) {
        director()->drawScene();
        SDL_Rect r{x, y, 1, 1};
        uint8_t p[4] = {0, 0, 0, 0};
        SDL_RenderReadPixels(director()->getRenderer()->getSDLRenderer(), &r, SDL_PIXELFORMAT_RGBA32, p, 4);
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    SDL_Window* window = nullptr;
};

TEST_F(WindowTest, MinimisingStopsTheFrameLoopThroughTheGameAndRestoringStartsIt) {
    std::vector<std::string> calls;
    // The game's own handlers stop and start the frame loop, as the launch code does.
    director()->setLifecycleHandlers(
        [&] {
            calls.push_back("background");
            director()->stopAnimation();
        },
        [&] {
            calls.push_back("foreground");
            director()->startAnimation();
        });
    boot();
    int ticks = 0;
    scene()->schedule([&](float) { ++ticks; }, 0, "tick");
    director()->run(2);
    int running = ticks;
    EXPECT_GT(running, 0);

    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    director()->run(3);
    EXPECT_EQ(calls, std::vector<std::string>{"background"});
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(ticks, running) << "nothing runs while the window is minimised";

    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    director()->run(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_GT(ticks, running);
}

TEST_F(WindowTest, OnlyARestoreFromMinimisedBringsTheGameToTheForeground) {
    std::vector<std::string> calls;
    director()->setLifecycleHandlers([&] { calls.push_back("background"); },
                                     [&] { calls.push_back("foreground"); });
    boot();
    // Un-maximising a window is reported as a restore too: the game was never in the background
    // (its paused music must stay paused).
    pushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    director()->run(1);
    EXPECT_TRUE(calls.empty());
    // Minimised twice in a row (some desktops repeat the event) still means one stay away.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    director()->run(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
    // A window minimised from maximised may come back reported as maximised only.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    director()->run(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
}

TEST_F(WindowTest, AResizedWindowKeepsTheLaunchSizeAndScalesTheFrameWithoutBorders) {
    // The game lays its screens out once, from the frame size at launch.
    RenderView* view = director()->getRenderView();
    view->setDesignResolutionSize(200, 100, ResolutionPolicy::NO_BORDER);
    boot();
    scene()->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 200, 100));

    SDL_SetWindowSize(window, 400, 100);  // the desktop resizes the window and says so
    director()->run(1);
    ASSERT_EQ(view->getFrameSize(), Size(400, 100));
    EXPECT_EQ(director()->getWinSize(), Size(200, 100)) << "the game keeps seeing the launch size";
    // Twice as wide and as high as before: the design area covers the frame, its top and
    // bottom quarters cropped.
    EXPECT_EQ(director()->getVisibleSize(), Size(200, 50));
    EXPECT_EQ(view->getFrameTransform().apply(Vec2(100, 50)), Vec2(200, 50));
    EXPECT_EQ(view->windowToDesign(0, 0), Vec2(0, 75));
    for (int x : {0, 200, 399})
        for (int y : {0, 50, 99})
            EXPECT_EQ(windowPixel(x, y).r, 255) << x << "," << y << ": no bars anywhere";

    SDL_SetWindowSize(window, 100, 100);  // narrower than the launch size
    director()->run(1);
    ASSERT_EQ(view->getFrameSize(), Size(100, 100));
    EXPECT_EQ(director()->getWinSize(), Size(200, 100));
    EXPECT_EQ(director()->getVisibleSize(), Size(100, 100));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(50, 0));
    for (int x : {0, 99})
        for (int y : {0, 99})
            EXPECT_EQ(windowPixel(x, y).r, 255) << x << "," << y;
}

}  // namespace

namespace {

class WindowInputTest : public WindowTest {
  protected:
    void pushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window);
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(window);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void pushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

TEST_F(WindowInputTest, TheMouseIsTheFingerInDesignUnitsAlsoAfterAResize) {
    director()->getRenderView()->setDesignResolutionSize(200, 100, ResolutionPolicy::NO_BORDER);
    boot();
    std::vector<std::string> phases;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        phases.push_back("began " + std::to_string(int(t->getLocation().x)) + "," +
                         std::to_string(int(t->getLocation().y)));
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) {
        phases.push_back("moved " + std::to_string(int(t->getLocation().x)) + "," +
                         std::to_string(int(t->getLocation().y)));
    };
    listener->onTouchEnded = [&](Touch* t, Event*) {
        phases.push_back("ended " + std::to_string(int(t->getLocation().x)) + "," +
                         std::to_string(int(t->getLocation().y)));
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene());

    pushMouse(SDL_MOUSEMOTION, 5, 5);  // hovering is not touching
    pushMouse(SDL_MOUSEBUTTONDOWN, 20, 10);
    pushMouse(SDL_MOUSEMOTION, 40, 30);
    pushMouse(SDL_MOUSEBUTTONUP, 60, 90);
    director()->run(1);
    EXPECT_EQ(phases, (std::vector<std::string>{"began 20,90", "moved 40,70", "ended 60,10"}));

    phases.clear();
    SDL_SetWindowSize(window, 400, 100);  // design y 25..75 on screen, two pixels per unit
    pushMouse(SDL_MOUSEBUTTONDOWN, 200, 50);
    pushMouse(SDL_MOUSEBUTTONUP, 0, 0);
    director()->run(1);
    EXPECT_EQ(phases, (std::vector<std::string>{"began 100,50", "ended 0,75"}));
}

TEST_F(WindowInputTest, F11TogglesFullscreenAndEscapeIsTheBackKey) {
    boot();
    std::vector<int> keys;
    auto listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode k, Event*) { keys.push_back(int(k)); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene());
    RenderView* view = director()->getRenderView();
    ASSERT_FALSE(view->isFullscreen());
    pushKey(SDL_KEYDOWN, SDLK_F11);
    pushKey(SDL_KEYUP, SDLK_F11);
    director()->run(1);
    EXPECT_TRUE(view->isFullscreen());
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    pushKey(SDL_KEYDOWN, SDLK_F11);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    director()->run(1);
    EXPECT_FALSE(view->isFullscreen());
    EXPECT_EQ(keys, (std::vector<int>{15, 15, 6}));
}

}  // namespace

namespace {

class HeadlessRunTest : public test::ScreenTest {
  protected:
    HeadlessRunTest() : test::ScreenTest(320, 180) {}  // the size these tests were written for
};

TEST_F(HeadlessRunTest, AQuitRequestEndsAHeadlessRun) {
    // Ctrl-C reaches an SDL program as a quit event: a long headless run must stop on it.
    boot();
    unsigned long before = director()->getTotalFrames();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    director()->run(1000);
    EXPECT_LE(director()->getTotalFrames() - before, 1u);
}

}  // namespace
