// Stencil clipping costs, with the software renderer at the design size 1136 x 640:
// (a) one frame of the engine demo (a turning star-shaped hole in a dark veil, among sprites,
//     panels and labels), stepped and drawn as the game loop does, and (/1) the same without the
//     veil;
// (b) one frame of a full-screen inverted stencil with one round hole (a tutorial overlay) over
//     2 000 sprites, nothing of it moving; for comparison the same busy scene under the veil
//     without its hole (/1, the least the overlay can cost) and without the veil (/0).
// The "readPixels" counter is the pixels read back from the renderer per frame. The machine may be
// shared: compare the minimum of the repetitions (--benchmark_repetitions=9).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "core/EngineDemo.h"
#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/RenderView.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"

using namespace lodestar;

namespace {

constexpr int kWidth = 1136, kHeight = 640;

double smallest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void freshDirector() {
    Director::getInstance()->reset();
    Director::getInstance()->setRenderView(RenderView::createHeadless(kWidth, kHeight));
}

Ptr<Texture2D> makeTexture(int w, int h, auto&& shade) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SDL_Color c = shade(x, y);
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    auto tex = Texture2D::createWithSurface(Director::getInstance()->getRenderer()->getSDLRenderer(), s);
    SDL_FreeSurface(s);
    return tex;
}

// Hides every stencil clipping node under `node` (the demo without its veil, for comparison).
void hideStencils(Node* node) {
    if (dynamic_cast<ClippingNode*>(node)) node->setVisible(false);
    for (auto& child : node->getChildren())
        hideStencils(child.get());
}

// state.range(0) == 0: the demo as it is; 1: without its veil.
void BM_EngineDemoFrame(benchmark::State& state) {
    std::filesystem::path home = std::filesystem::temp_directory_path() / "lodestar-clipping-bench";
    std::filesystem::create_directories(home);
    freshDirector();
    FileUtils::getInstance().setWritablePath(home.string());
    EngineDemo demo;
    if (!demo.applicationDidFinishLaunching()) {
        state.SkipWithError("the demo did not launch");
        return;
    }
    Director* director = Director::getInstance();
    if (state.range(0)) hideStencils(director->getRunningScene());
    director->mainLoop(1.0f / 60);
    for (auto _ : state)
        director->mainLoop(1.0f / 60);
    state.counters["readPixels"] = double(director->getRenderer()->getReadPixelCount());
    director->reset();
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_EngineDemoFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", smallest);

// 2 000 sprites of 32 x 32 over the frame, under `veil`: 0 none, 1 a dark full-screen layer,
// 2 the same with a round hole of 160 pixels in the middle.
void busyScene(int veil) {
    freshDirector();
    auto scene = Scene::create();
    auto tile = makeTexture(32, 32, [](int x, int y) {
        return SDL_Color{uint8_t(x * 8), uint8_t(y * 8), 200, uint8_t(x > 2 && y > 2 ? 255 : 0)};
    });
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> px(0, kWidth), py(0, kHeight);
    for (int i = 0; i < 2000; ++i) {
        auto sprite = Sprite::createWithTexture(tile);
        sprite->setPosition(px(rng), py(rng));
        scene->addChild(sprite);
    }
    auto dark = LayerColor::create(Color4B(0, 0, 0, 180));
    if (veil == 1) scene->addChild(dark, 10);
    if (veil == 2) {
        auto disc = makeTexture(160, 160, [](int x, int y) {
            float dx = x - 79.5f, dy = y - 79.5f;
            return SDL_Color{255, 255, 255, uint8_t(dx * dx + dy * dy < 80 * 80 ? 255 : 0)};
        });
        auto hole = Sprite::createWithTexture(disc);
        hole->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        auto clip = ClippingNode::create(hole);
        clip->setInverted(true);
        clip->setAlphaThreshold(0.5f);
        clip->addChild(dark);
        scene->addChild(clip, 10);
    }
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->drawScene();
}

void BM_InvertedFullScreenStencilOverBusyScene(benchmark::State& state) {
    busyScene(int(state.range(0)));
    Director* director = Director::getInstance();
    for (auto _ : state)
        director->drawScene();
    state.counters["readPixels"] = double(director->getRenderer()->getReadPixelCount());
    director->reset();
}
BENCHMARK(BM_InvertedFullScreenStencilOverBusyScene)
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", smallest);

}  // namespace

BENCHMARK_MAIN();
