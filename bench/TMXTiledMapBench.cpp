// One frame of a 200x200 map with 3 tile layers seen through the map camera (scale 1.8, a
// 1136x640 frame), drawn by the software renderer of a headless view; and the same frame's tile
// culling and batching alone, without rasterising (the map's own cost); and the frame with every
// tile turned a quarter (the software renderer copies those one by one); and a frame of the scheduler
// with a few hundred animated cells in view changing picture, drawn, and the scheduler's step alone.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/Camera.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/RenderView.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/TMXTiledMap.h"

using namespace lodestar;

namespace {

// With `animated`, tiles 61-64 (gids) play four tiles each, 50 ms a frame, on every other cell
// of the first two layers.
Ptr<TMXTiledMap> makeMap(uint32_t flips, bool animated = false) {
    auto dir = std::filesystem::temp_directory_path() / "lodestar-bench-tmx";
    std::filesystem::create_directories(dir / "data/maps");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 128;
            p[3] = 255;
        }
    IMG_SavePNG(s, (dir / "data/maps/tiles.png").c_str());
    SDL_FreeSurface(s);
    const int n = 200;
    std::string text =
        "<map orientation=\"orthogonal\" width=\"200\" height=\"200\" tilewidth=\"32\" tileheight=\"32\">"
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\"><image source=\"tiles.png\" "
        "width=\"256\" height=\"256\"/>";
    if (animated)
        for (int t = 60; t < 64; ++t) {
            text += "<tile id=\"" + std::to_string(t) + "\"><animation>";
            for (int f = 0; f < 4; ++f)
                text += "<frame tileid=\"" + std::to_string((t + f * 5) % 64) + "\" duration=\"50\"/>";
            text += "</animation></tile>";
        }
    text += "</tileset>";
    for (int l = 0; l < 3; ++l) {
        text +=
            "<layer name=\"l" + std::to_string(l) + "\" width=\"200\" height=\"200\"><data encoding=\"csv\">";
        for (int i = 0; i < n * n; ++i) {
            if (i) text += ',';
            // Every other cell of the first two layers animated: about 240 in view.
            const bool moving = animated && l < 2 && i % 2 == 0;
            const uint32_t tile = moving ? 61 + i / 2 % 4 : 1 + (i * 7 + l) % (animated ? 60 : 64);
            text += std::to_string(flips | tile);
        }
        text += "</data></layer>";
    }
    text += "</map>";
    FileUtils::writeFileAtomically((dir / "data/maps/big.tmx").string(), text + "");
    FileUtils::getInstance().setAssetRoot(dir.string());
    return TMXTiledMap::create("data/maps/big.tmx");
}

struct Frame {
    Ptr<Scene> scene;
    Ptr<TMXTiledMap> map;
    Ptr<Camera> camera;
    explicit Frame(uint32_t flips = 0, bool animated = false) {
        Director::getInstance()->reset();
        Director::getInstance()->setRenderView(RenderView::createHeadless(1136, 640));
        map = makeMap(flips, animated);
        scene = Scene::create();
        map->setScale(1.8f);
        Size win = Director::getInstance()->getWinSize();
        camera = Camera::createOrthographic(win.width / 1.8f, win.height / 1.8f, 0, 1);
        camera->setCameraFlag(CameraFlag::USER1);
        camera->setPosition(2400, 3000);
        map->addChild(camera);
        map->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
        scene->addChild(map);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    ~Frame() { Director::getInstance()->reset(); }
    // Animated cells (gids 61-64) the camera sees.
    int animatedInView() const {
        Vec2 c = camera->getPosition();  // the view's bottom-left corner
        Size view = Director::getInstance()->getWinSize() / 1.8f;
        int n = 0;
        for (TMXLayer* l : map->getLayers())
            for (int row = 0; row < l->getLayerHeight(); ++row)
                for (int col = 0; col < l->getLayerWidth(); ++col) {
                    float x = col * 32.0f, y = (l->getLayerHeight() - 1 - row) * 32.0f;
                    if (x + 32 > c.x && x < c.x + view.width && y + 32 > c.y && y < c.y + view.height &&
                        l->getTileGIDAt(col, row) > 60)
                        ++n;
                }
        return n;
    }
    int tiles() const {
        int n = 0;
        for (TMXLayer* l : map->getLayers())
            n += l->getDrawnTileCount();
        return n;
    }
};

void BM_TileMapFrame200x200x3(benchmark::State& state) {
    Frame f;
    for (auto _ : state)
        Director::getInstance()->drawScene();
    state.counters["tiles"] = f.tiles();
}
BENCHMARK(BM_TileMapFrame200x200x3)->Unit(benchmark::kMicrosecond);

void BM_TileMapFrameAllTurned200x200x3(benchmark::State& state) {
    Frame f(kTMXFlipDiagonal | kTMXFlipHorizontal);
    for (auto _ : state)
        Director::getInstance()->drawScene();
    state.counters["tiles"] = f.tiles();
}
BENCHMARK(BM_TileMapFrameAllTurned200x200x3)->Unit(benchmark::kMicrosecond);

void BM_TileMapCullAndBatch200x200x3(benchmark::State& state) {
    Frame f;
    Renderer* renderer = Director::getInstance()->getRenderer();
    // The camera's view of the map as the scene hands it to the layers, without the rasteriser.
    AffineTransform view = Director::getInstance()->getRenderView()->getFrameTransform() *
                           f.camera->getViewProjection(Director::getInstance()->getWinSize()) *
                           f.map->getNodeToWorldTransform();
    for (auto _ : state) {
        for (TMXLayer* l : f.map->getLayers())
            l->draw(*renderer, view);
        state.PauseTiming();
        renderer->flush();  // rasterising is the other benchmark's business
        state.ResumeTiming();
    }
    state.counters["tiles"] = f.tiles();
}
BENCHMARK(BM_TileMapCullAndBatch200x200x3)->Unit(benchmark::kMicrosecond)->Iterations(300);

// A whole frame, the scheduler's (which changes the animated tiles' pictures, 50 ms a frame at
// 60 frames a second) and the drawing, with animated cells in view.
void BM_TileMapAnimatedFrame200x200x3(benchmark::State& state) {
    Frame f(0, true);
    for (auto _ : state)
        Director::getInstance()->mainLoop(1.0f / 60);
    state.counters["tiles"] = f.tiles();
    state.counters["animated"] = f.animatedInView();
}
BENCHMARK(BM_TileMapAnimatedFrame200x200x3)->Unit(benchmark::kMicrosecond);

// The scheduler's step alone on that map: what the animation adds to a frame.
void BM_TileMapAnimationStep200x200x3(benchmark::State& state) {
    Frame f(0, true);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (auto _ : state)
        scheduler->update(1.0f / 60);
    state.counters["animated"] = f.animatedInView();
}
BENCHMARK(BM_TileMapAnimationStep200x200x3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
