#pragma once

// A GoogleTest fixture for screen tests: boots a scene on a headless offscreen frame, steps frames
// of 1/60 s, finds nodes by tag paths, taps them, and saves a screenshot of a failing test under
// <build>/screenshots/<suite>.<test>.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/Node.h"
#include "platform/RenderView.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "support/TestSupport.h"

namespace lodestar::test {

class ScreenTest : public ::testing::Test {
  protected:
    // Frame size of the offscreen view; a test may change it before SetUp runs (in its constructor).
    int frameWidth = 320;
    int frameHeight = 180;

    void SetUp() override {
        Director::getInstance()->reset();
        Ptr<RenderView> view = RenderView::createHeadless(frameWidth, frameHeight);
        ASSERT_TRUE(view) << "no headless view";
        Director::getInstance()->setRenderView(view);
    }

    void TearDown() override {
        if (HasFailure() && director()->getRunningScene()) {
            auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::filesystem::path dir = std::filesystem::path(buildDir()) / "screenshots";
            std::filesystem::create_directories(dir);
            std::string file =
                (dir / (std::string(info->test_suite_name()) + "." + info->name() + ".png")).string();
            if (director()->saveScreenshot(file))
                std::printf("screenshot of the failure: %s\n", file.c_str());
        }
        Director::getInstance()->reset();
    }

    Director* director() { return Director::getInstance(); }
    Scene* scene() { return director()->getRunningScene(); }

    // Runs `s` (or an empty scene) and steps one frame.
    Scene* boot(Ptr<Scene> s = nullptr) {
        if (!s) s = Scene::create();
        director()->runWithScene(s);
        step();
        return scene();
    }

    void step(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            director()->mainLoop(dt);
    }

    // Steps until `done` holds; answers false when it still does not after maxFrames.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    Node* find(const std::vector<int>& tagPath) {
        return scene() ? scene()->getDescendantByTagPath(tagPath) : nullptr;
    }

    // Touches at design coordinates.
    void touchDown(Vec2 p, int id = 0) {
        director()->getEventDispatcher()->dispatchTouch(TouchPhase::Began, id, p);
    }
    void touchMove(Vec2 p, int id = 0) {
        director()->getEventDispatcher()->dispatchTouch(TouchPhase::Moved, id, p);
    }
    void touchUp(Vec2 p, int id = 0) {
        director()->getEventDispatcher()->dispatchTouch(TouchPhase::Ended, id, p);
    }
    void tap(Vec2 p) {
        touchDown(p);
        step();
        touchUp(p);
        step();
    }
    // Taps the centre of a node's box.
    void tap(Node* node) {
        ASSERT_NE(node, nullptr);
        Size s = node->getContentSize();
        tap(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
    }
    void tap(const std::vector<int>& tagPath) { tap(find(tagPath)); }
    void pressKey(KeyCode key) {
        director()->getEventDispatcher()->dispatchKey(key, true);
        director()->getEventDispatcher()->dispatchKey(key, false);
    }

    bool screenshot(const std::string& path) { return director()->saveScreenshot(path); }

    // Draws the current state and answers every pixel of the frame, rows from the top.
    struct Frame {
        int width = 0, height = 0;
        std::vector<Color4B> pixels;
        Color4B at(int x, int y) const { return pixels[size_t(y * width + x)]; }
    };
    Frame capture() {
        director()->drawScene();
        Frame f;
        f.width = frameWidth;
        f.height = frameHeight;
        f.pixels.resize(size_t(f.width * f.height));
        SDL_RenderReadPixels(director()->getRenderer()->getSDLRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                             f.pixels.data(), f.width * 4);
        return f;
    }

    // Draws the current state and answers the colour of one frame pixel (x right, y down).
    Color4B pixelAt(int x, int y) {
        director()->drawScene();
        SDL_Rect r{x, y, 1, 1};
        uint8_t p[4] = {0, 0, 0, 0};
        SDL_RenderReadPixels(director()->getRenderer()->getSDLRenderer(), &r, SDL_PIXELFORMAT_RGBA32, p, 4);
        return Color4B(p[0], p[1], p[2], p[3]);
    }
};

}  // namespace lodestar::test
