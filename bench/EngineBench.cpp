// Engine costs, measured with the software renderer so figures compare across machines:
// (a) a frame of 2 000 atlas sprites through the scene graph against the same quads sent with one
//     raw SDL_RenderGeometry call (the "ratio" counter), (b) one step of 10 000 running actions,
//     (c) a frame of 200 unchanged labels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "platform/Director.h"
#include "platform/IntervalActions.h"
#include "platform/Label.h"
#include "platform/RenderView.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"

using namespace lodestar;

namespace {

// Each benchmark here builds its scene on a freshly reset Director, times its loop, and reads its
// counters before resetting the Director again. They share that one Director, so the headless view
// must be set before a texture or scene is made, and nothing built under one view is carried into
// the next benchmark. The sprite benchmarks get both versions of the picture from buildSprites(),
// which runs the scene and then derives the raw quads from its sprites. The action and label
// benchmarks build their own scenes.
constexpr int kWidth = 1136, kHeight = 640;

// Must come before makeAtlas(), which takes the SDL renderer from the Director.
void freshDirector() {
    Director::getInstance()->reset();
    Director::getInstance()->setRenderView(RenderView::createHeadless(kWidth, kHeight));
}

// A 256x256 atlas of 64 frames of 32x32.
Ptr<Texture2D> makeAtlas() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond 256 * 4.
            // RGBA32 fixes the byte order as red, green, blue, alpha on every platform.
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x ^ y);
            // The first three columns and rows of each 32x32 cell are transparent, leaving 29x29
            // opaque pixels, so a frame mixes both kinds.
            p[3] = (x % 32 > 2 && y % 32 > 2) ? 255 : 0;
        }
    auto tex = Texture2D::createWithSurface(Director::getInstance()->getRenderer()->getSDLRenderer(), s);
    SDL_FreeSurface(s);
    return tex;
}

// The atlas is kept beside the scene because drawRaw() takes its texture from here.
struct SpriteScene {
    Ptr<Scene> scene;
    Ptr<Texture2D> atlas;
    std::vector<SDL_Vertex> vertices;  // the same quads for the raw path
    std::vector<int> indices;
};

SpriteScene buildSprites(int count) {
    freshDirector();
    SpriteScene out;
    out.atlas = makeAtlas();
    out.scene = Scene::create();
    // The fixed seed gives each call the same layout, so the separate benchmarks draw the same
    // picture.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0, kWidth), py(0, kHeight);
    std::uniform_int_distribution<int> cell(0, 63);
    std::vector<Ptr<SpriteFrame>> frames;
    // Frames run row by row, eight to a row: frame 10 starts at (64, 32).
    for (int i = 0; i < 64; ++i)
        frames.push_back(
            SpriteFrame::createWithTexture(out.atlas, Rect(float(i % 8 * 32), float(i / 8 * 32), 32, 32)));
    for (int i = 0; i < count; ++i) {
        auto sprite = Sprite::createWithSpriteFrame(frames[size_t(cell(rng))].get());
        sprite->setPosition(px(rng), py(rng));
        out.scene->addChild(sprite);
    }
    Director::getInstance()->runWithScene(out.scene);
    // The raw quads: the same corners and texture coordinates, in frame pixels.
    for (auto& child : out.scene->getChildren()) {
        // The cast holds because buildSprites() adds nothing but Sprites to the scene.
        auto* s = static_cast<Sprite*>(child.get());
        Rect r = s->getTextureRect();
        Vec2 p = s->getPosition();
        // The scene's y runs upwards and SDL's downwards. A sprite centred at (100, 200) gets x0 =
        // 84 and y0 = 640 - 200 - 16 = 424, its top edge.
        float x0 = p.x - 16, y0 = float(kHeight) - p.y - 16;
        // 0.125 is one 32-pixel cell of the 256-pixel atlas: the frame at (64, 32) spans u 0.25 to
        // 0.375 and v 0.125 to 0.25.
        float u0 = r.origin.x / 256, v0 = r.origin.y / 256, u1 = u0 + 0.125f, v1 = v0 + 0.125f;
        // Taken before the four corners are pushed, so it is the index of the first of them.
        int base = int(out.vertices.size());
        SDL_Color white{255, 255, 255, 255};
        out.vertices.push_back({{x0, y0 + 32}, white, {u0, v1}});
        out.vertices.push_back({{x0 + 32, y0 + 32}, white, {u1, v1}});
        out.vertices.push_back({{x0, y0}, white, {u0, v0}});
        out.vertices.push_back({{x0 + 32, y0}, white, {u1, v0}});
        // Two triangles share the diagonal between corners 1 and 2. The second sprite, with base
        // 4, adds 4, 5, 6, 6, 5, 7.
        for (int k : {0, 1, 2, 2, 1, 3})
            out.indices.push_back(base + k);
    }
    return out;
}

void drawRaw(SDL_Renderer* r, const SpriteScene& s) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderGeometry(r, s.atlas->getSDLTexture(), s.vertices.data(), int(s.vertices.size()),
                       s.indices.data(), int(s.indices.size()));
}

void BM_SceneGraph2000Sprites(benchmark::State& state) {
    SpriteScene s = buildSprites(2000);
    for (auto _ : state)
        Director::getInstance()->drawScene();
    state.counters["drawCalls"] = Director::getInstance()->getRenderer()->getDrawCallCount();
    Director::getInstance()->reset();
}
BENCHMARK(BM_SceneGraph2000Sprites)->Unit(benchmark::kMillisecond);

void BM_RawGeometry2000Quads(benchmark::State& state) {
    SpriteScene s = buildSprites(2000);
    SDL_Renderer* r = Director::getInstance()->getRenderer()->getSDLRenderer();
    for (auto _ : state)
        drawRaw(r, s);
    Director::getInstance()->reset();
}
BENCHMARK(BM_RawGeometry2000Quads)->Unit(benchmark::kMillisecond);

// Both paths alternately in the same run; "ratio" = scene-graph time / raw time.
void BM_SpriteFrameRatio(benchmark::State& state) {
    SpriteScene s = buildSprites(2000);
    SDL_Renderer* r = Director::getInstance()->getRenderer()->getSDLRenderer();
    using Clock = std::chrono::steady_clock;
    Clock::duration graph{}, raw{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        Director::getInstance()->drawScene();
        // One reading ends the scene-graph span and starts the raw one, so no time falls between
        // the two.
        auto t1 = Clock::now();
        drawRaw(r, s);
        auto t2 = Clock::now();
        graph += t1 - t0;
        raw += t2 - t1;
    }
    double n = double(state.iterations());
    state.counters["graph_ms"] = std::chrono::duration<double, std::milli>(graph).count() / n;
    state.counters["raw_ms"] = std::chrono::duration<double, std::milli>(raw).count() / n;
    // A ratio of totals, not a mean of per-frame ratios: 30 ms against 20 ms gives 1.5. Both use
    // the same clock, so the tick unit cancels.
    state.counters["ratio"] = double(graph.count()) / double(raw.count());
    Director::getInstance()->reset();
}
BENCHMARK(BM_SpriteFrameRatio)->Unit(benchmark::kMillisecond);

void BM_Update10000Actions(benchmark::State& state) {
    freshDirector();
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < 10000; ++i) {
        auto node = Node::create();
        scene->addChild(node);
        // Each node goes 10 right in one second and 10 back in the next, so a cycle takes 120
        // steps and positions do not drift. Repeating forever keeps all 10 000 actions running
        // however long the loop lasts.
        node->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(1.0f, Vec2(10, 0)), MoveBy::create(1.0f, Vec2(-10, 0)))));
    }
    ActionManager* actions = Director::getInstance()->getActionManager();
    for (auto _ : state)
        actions->update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
    Director::getInstance()->reset();
}
BENCHMARK(BM_Update10000Actions)->Unit(benchmark::kMillisecond);

void BM_Frame200UnchangedLabels(benchmark::State& state) {
    const char* font = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    // Checked before the Director is touched, so this early return has nothing to reset.
    if (!std::filesystem::exists(font)) {
        state.SkipWithError("font not installed");
        return;
    }
    freshDirector();
    auto scene = Scene::create();
    for (int i = 0; i < 200; ++i) {
        auto label = Label::createWithTTF("第" + std::to_string(i) + "号 标签", font, 20);
        // Ten columns and twenty rows: label 57 sits at (830, 170), and the last one at (1050,
        // 590) is still inside the view.
        label->setPosition(float(60 + (i % 10) * 110), float(20 + (i / 10) * 30));
        scene->addChild(label);
    }
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->drawScene();  // the first frame renders the glyphs once
    unsigned long rendered = Label::getRenderCount();
    for (auto _ : state)
        Director::getInstance()->drawScene();
    // The total over all timed frames, not a figure per frame; it stays 0 while no label is
    // rendered again.
    state.counters["textRenders"] = double(Label::getRenderCount() - rendered);
    Director::getInstance()->reset();
}
BENCHMARK(BM_Frame200UnchangedLabels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
