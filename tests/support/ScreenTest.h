#pragma once

// A GoogleTest fixture for screen tests and play-throughs: boots a scene on a headless offscreen
// frame (the design size 1136 x 640 unless a test asks otherwise), steps frames of 1/60 s, finds
// nodes by what they show, plays them as a player does (taps that fail loudly when the player
// could not make them, holds, drags, keys, typing), waits for things to happen, and saves a
// screenshot of a failing test under <build>/screenshots/<suite>.<test>.png.
//
// Input goes the platform's way: touches through Director::handleTouch (the mouse's path, so a
// scene fade swallows them), keys and text as SDL events handled by Director::pollEvents.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/Node.h"
#include "platform/RenderView.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/TextField.h"
#include "support/NodeQuery.h"
#include "support/ReferenceImage.h"
#include "support/TestSupport.h"

namespace lodestar::test {

// A node a lookup found, or nothing when the lookup failed (it has reported why, with the tree).
class Found {
  public:
    Found(Node* node, std::string what) : node_(node), what_(std::move(what)) {}
    Node* get() const { return node_; }
    operator Node*() const { return node_; }
    // Check a lookup that may fail before going through it.
    Node* operator->() const { return node_; }
    const std::string& what() const { return what_; }
    // The node as a T; reports a failure and answers null when it is none.
    template <class T>
    T* as() const {
        T* t = dynamic_cast<T*>(node_);
        if (node_ && !t)
            ADD_FAILURE() << what_ << " is a " << describe(node_) << ", not a " << typeName(typeid(T));
        return t;
    }
    // A child in drawing order.
    Found child(size_t index) const {
        std::string what = "child " + std::to_string(index) + " of " + what_;
        if (!node_) return {nullptr, what};
        node_->sortAllChildren();
        if (index >= node_->getChildrenCount()) {
            ADD_FAILURE() << what << ": it has " << node_->getChildrenCount() << " children\n"
                          << dumpTree(node_);
            return {nullptr, what};
        }
        return {node_->getChildren()[index].get(), what};
    }
    // The first node under this one (in drawing order) that matches.
    Found find(const NodeMatch& match) const {
        std::string what = match.what + " in " + what_;
        if (!node_) return {nullptr, what};
        std::vector<Node*> all = findAll(node_, match);
        if (all.empty()) ADD_FAILURE() << "no node with " << what << ":\n" << dumpTree(node_);
        return {all.empty() ? nullptr : all.front(), what};
    }
    // The node and all its ancestors are visible.
    bool visible() const {
        for (Node* n = node_; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return node_ != nullptr;
    }
    friend std::ostream& operator<<(std::ostream& os, const Found& f) { return os << describe(f.node_); }

  private:
    Node* node_;
    std::string what_;
};

class ScreenTest : public ::testing::Test {
  protected:
    static constexpr int DesignWidth = RenderView::DEFAULT_WIDTH;
    static constexpr int DesignHeight = RenderView::DEFAULT_HEIGHT;
    static constexpr float FrameSeconds = 1.0f / 60;

    explicit ScreenTest(int width = DesignWidth, int height = DesignHeight)
        : frameWidth(width), frameHeight(height) {}

    // Frame size of the offscreen view; a test may change it before SetUp runs (in its constructor).
    int frameWidth;
    int frameHeight;

    void SetUp() override {
        Director::getInstance()->reset();
        Ptr<RenderView> view = RenderView::createHeadless(frameWidth, frameHeight);
        ASSERT_TRUE(view) << "no headless view";
        Director::getInstance()->setRenderView(view);
        // Frames are rasterized only when the test looks at one (capture, pixelAt, screenshot).
        Director::getInstance()->setDrawsFrames(false);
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

    // ---- time

    void step(int frames = 1, float dt = FrameSeconds) {
        for (int i = 0; i < frames; ++i)
            director()->mainLoop(dt);
    }
    // Steps frames of 1/60 s for `seconds` (rounded to whole frames).
    void stepSeconds(float seconds) { step(int(seconds / FrameSeconds + 0.5f)); }

    // Steps until `done` holds; answers false when it still does not after maxFrames.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // The same in seconds of game time; a timeout is a failure that shows the scene's tree.
    bool waitUntil(const std::function<bool()>& done, float timeoutSeconds,
                   const std::string& what = "the condition") {
        if (stepUntil(done, int(timeoutSeconds / FrameSeconds + 0.5f))) return true;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds);
        ADD_FAILURE() << "waited " << seconds << " s for " << what << " in vain; the scene:\n" << dumpScene();
        return false;
    }
    // Until the node runs no more actions.
    bool waitForActions(Node* node, float timeoutSeconds = 10) {
        if (!node) {
            ADD_FAILURE() << "no node to wait for";
            return false;
        }
        return waitUntil([node] { return node->getNumberOfRunningActions() == 0; }, timeoutSeconds,
                         "the actions of " + describe(node) + " to end");
    }

    // ---- finding nodes

    // The running scene's tree, one node a line.
    std::string dumpScene() { return dumpTree(scene()); }
    // The first node of the running scene that matches (drawing order); a failure with the tree
    // when there is none.
    Found find(const NodeMatch& match) { return Found(scene(), "the scene").find(match); }
    std::vector<Node*> findAll(const NodeMatch& match) { return test::findAll(scene(), match); }
    // A path of tags down from the scene; null, quietly, when it leads nowhere.
    Node* find(const std::vector<int>& tagPath) {
        return scene() ? scene()->getDescendantByTagPath(tagPath) : nullptr;
    }

    // ---- touches at design coordinates

    void touchDown(Vec2 p, int id = 0) { director()->handleTouch(TouchPhase::Began, id, p); }
    void touchMove(Vec2 p, int id = 0) { director()->handleTouch(TouchPhase::Moved, id, p); }
    void touchUp(Vec2 p, int id = 0) { director()->handleTouch(TouchPhase::Ended, id, p); }
    void tap(Vec2 p) {
        touchDown(p);
        step();
        touchUp(p);
        step();
    }
    // Taps the centre of a node's box as a player would, failing when a player could not: the
    // node is missing, hidden, off screen or clipped away, a scene fade is running, no listener
    // took the touch, or one of something else took it (a modal layer over the node).
    void tap(Node* node) { hold(node, 0); }
    void tap(const std::vector<int>& tagPath) { tap(find(tagPath)); }
    // Puts a finger on the node's centre for `seconds`, then lifts it; fails as tap does.
    void hold(Node* node, float seconds) {
        Vec2 p;
        if (!pressOn(node, p)) return;
        step();
        stepSeconds(seconds);
        touchUp(p);
        step();
    }
    // A finger from `from` to `to` in `moves` even moves a frame apart (how lists are scrolled).
    void drag(Vec2 from, Vec2 to, int moves = 10) {
        touchDown(from);
        step();
        for (int i = 1; i <= moves; ++i) {
            touchMove(from + (to - from) * (float(i) / float(moves)));
            step();
        }
        touchUp(to);
        step();
    }

    // Where a tap on the node lands: its box's centre in the world.
    static Vec2 centreOf(const Node* node) {
        Size s = node->getContentSize();
        return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    }

    // ---- keys and text through the platform's events

    // The key goes down (SDL keycodes: SDLK_RETURN, SDLK_a...) and is handled at once.
    void keyDown(SDL_Keycode key, bool repeat = false) { pushKey(SDL_KEYDOWN, key, repeat); }
    void keyUp(SDL_Keycode key) { pushKey(SDL_KEYUP, key, false); }
    void pressKey(SDL_Keycode key) {
        keyDown(key);
        keyUp(key);
    }
    // Holds the key for `seconds`, with the repeats the system sends every frame meanwhile.
    void holdKey(SDL_Keycode key, float seconds) {
        keyDown(key);
        for (int i = 0, n = int(seconds / FrameSeconds + 0.5f); i < n; ++i) {
            step();
            keyDown(key, true);
        }
        keyUp(key);
    }
    // A platform key code straight to the key listeners (tests written before the SDL path).
    void pressKey(KeyCode key) {
        director()->getEventDispatcher()->dispatchKey(key, true);
        director()->getEventDispatcher()->dispatchKey(key, false);
    }
    // Taps the field unless it has the keyboard already, then types the text as the system's
    // input method delivers it.
    void typeInto(TextField* field, const std::string& utf8) {
        if (!field) {
            ADD_FAILURE() << "no text field to type into";
            return;
        }
        if (!field->isAttached()) tap(field);
        if (!field->isAttached()) {
            ADD_FAILURE() << "tapping " << describe(field) << " did not give it the keyboard";
            return;
        }
        // A text event carries at most 31 bytes; split between characters.
        for (size_t at = 0; at < utf8.size();) {
            size_t end = std::min(utf8.size(), at + sizeof(SDL_TextInputEvent::text) - 1);
            while (end < utf8.size() && end > at && (uint8_t(utf8[end]) & 0xC0) == 0x80)
                --end;
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            std::memcpy(e.text.text, utf8.data() + at, end - at);
            SDL_PushEvent(&e);
            at = end;
        }
        director()->pollEvents();
    }

    // ---- pictures

    bool screenshot(const std::string& path) { return director()->saveScreenshot(path); }

    // Draws the current state and answers every pixel of the frame, rows from the top.
    using Frame = test::Frame;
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

  private:
    void pushKey(Uint32 type, SDL_Keycode key, bool repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
        director()->pollEvents();
    }

    // Checks that a player could touch the node and puts the finger down on it; false (after
    // reporting why) when the finger could not go down. A touch taken by nobody, or by something
    // over the node, is reported and left for the caller to lift.
    bool pressOn(Node* node, Vec2& at) {
        if (!node) {
            ADD_FAILURE() << "no node to tap";
            return false;
        }
        for (Node* n = node; n; n = n->getParent())
            if (!n->isVisible()) {
                ADD_FAILURE() << "cannot tap " << describe(node)
                              << (n == node ? ": it is hidden" : ": it is inside hidden " + describe(n))
                              << "\n"
                              << dumpScene();
                return false;
            }
        if (node->getScene() != scene()) {
            ADD_FAILURE() << "cannot tap " << describe(node) << ": it is not in the running scene\n"
                          << dumpScene();
            return false;
        }
        at = centreOf(node);
        Rect screen(director()->getVisibleOrigin(), director()->getVisibleSize());
        if (!screen.containsPoint(at)) {
            ADD_FAILURE() << "cannot tap " << describe(node) << ": its centre is off screen\n" << dumpScene();
            return false;
        }
        for (Node* p = node->getParent(); p; p = p->getParent())
            if (!p->showsChildrenAt(at)) {
                ADD_FAILURE() << "cannot tap " << describe(node) << ": clipped away by " << describe(p)
                              << "\n"
                              << dumpScene();
                return false;
            }
        if (director()->isInTransition()) {
            ADD_FAILURE() << "cannot tap " << describe(node)
                          << ": a scene fade is running (the touch is ignored)";
            return false;
        }
        // The touch may remove the node (a guide that goes on the first touch): keep it alive while
        // the claimants are judged against it.
        Ptr<Node> keep(node);
        touchDown(at);
        std::vector<EventListenerTouchOneByOne*> takers =
            director()->getEventDispatcher()->getTouchClaimants(0);
        auto related = [node](const EventListenerTouchOneByOne* l) {
            const Node* owner = l->getAssociatedNode();
            if (!owner) return true;  // a fixed-priority listener: no node to judge by
            for (const Node* n = node; n; n = n->getParent())
                if (n == owner) return true;
            for (const Node* n = owner; n; n = n->getParent())
                if (n == node) return true;
            return false;
        };
        std::string takenBy;
        bool ok = false;
        for (auto* l : takers) {
            ok = ok || related(l);
            takenBy +=
                "\n  " + describe(l->getAssociatedNode()) + (l->isSwallowTouches() ? " (swallowing)" : "");
        }
        if (takers.empty())
            ADD_FAILURE() << "tapped " << describe(node) << " but no listener took the touch\n"
                          << dumpScene();
        else if (!ok)
            ADD_FAILURE() << "tapped " << describe(node)
                          << " but the touch was taken by something over it:" << takenBy << "\n"
                          << dumpScene();
        return true;
    }
};

}  // namespace lodestar::test
