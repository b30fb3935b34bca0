#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/Director.h"
#include "platform/RenderView.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "support/TestSupport.h"

using namespace lodestar;

namespace {

// Exit codes of the drawing child.
constexpr int kClean = 0, kBleeds = 1, kNoGpu = 77;

// Runs in a child process: SDL's offscreen video driver with a GPU renderer (Mesa draws it
// without a display), a wall of red tiles cut from a red|green tileset at the map's scale.
int drawTilesOnTheGpu() {
    SDL_VideoQuit();  // the parent's dummy driver has no GPU renderer
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_VideoInit("offscreen") != 0) return kNoGpu;
    Ptr<RenderView> view = RenderView::createWithSize("tiles", 320, 180);
    if (!view) return kNoGpu;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(view->getSDLRenderer(), &info);
    if (!(info.flags & SDL_RENDERER_ACCELERATED)) return kNoGpu;
    Director* director = Director::getInstance();
    director->setRenderView(view);

    test::TempDir dir;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = x < 4 ? 255 : 0;
            p[1] = x < 4 ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    std::string tileset = dir.file("tiles.png");
    IMG_SavePNG(s, tileset.c_str());
    SDL_FreeSurface(s);

    auto scene = Scene::create();
    auto map = Node::create();
    map->setScale(1.8f);
    scene->addChild(map);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            auto tile = Sprite::create(tileset, Rect(0, 0, 4, 4));  // linear filtering, the default
            if (!tile) return kBleeds;
            tile->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
            tile->setPosition(4.0f * x + 0.3f, 4.0f * y + 0.3f);
            map->addChild(tile);
        }
    director->runWithScene(scene);
    director->drawScene();
    std::vector<uint8_t> px(320 * 180 * 4);
    SDL_RenderReadPixels(view->getSDLRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 320 * 4);
    // The tiles cover frame x 0..144, y 0..72 from the bottom: pure red there, no fringe of the
    // neighbour's green and no gap between tiles.
    int off = 0;
    for (int y = 180 - 70; y < 178; ++y)
        for (int x = 2; x < 140; ++x) {
            const uint8_t* p = &px[size_t(y * 320 + x) * 4];
            off += p[0] < 250 || p[1] > 5 || p[2] > 5;
        }
    return off == 0 ? kClean : kBleeds;
}

// GPU renderers filter linearly in earnest: a tile cut from a tileset must not pick up the colour
// of its neighbour in the picture along its edges (seams between map tiles at non-integer scales).
TEST(AcceleratedDrawTest, LinearTilesTakeNothingFromTheirNeighboursInTheTileset) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(drawTilesOnTheGpu());  // _exit: the GPU driver's own allocations stay its business
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the drawing child crashed";
    if (WEXITSTATUS(status) == kNoGpu) GTEST_SKIP() << "no GPU renderer on SDL's offscreen driver here";
    EXPECT_EQ(WEXITSTATUS(status), kClean) << "seams or neighbouring texels show between the tiles";
}

}  // namespace
