// Maps saved by Tiled itself and pictures drawn by Tiled's own rasterizer, kept under
// tests/fixtures/tiled (made by make-fixtures.py there), so that these tests need no Tiled.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Director.h"
#include "platform/RenderView.h"
#include "platform/TMXTiledMap.h"
#include "services/ServiceFixtures.h"
#include "support/ScreenTest.h"

using namespace lodestar;
using namespace lodestar::test;

namespace {

std::string fixtures() {
    return sourceDir() + "/tests/fixtures/tiled";
}

constexpr int kTile = 8;  // the flip fixtures' tile and picture size

// What the frame shows at its bottom-left corner, where a map at the origin draws its one tile,
// against tmxrasterizer's picture of the same map: "" when they agree, else what differs.
std::string compareFlip(int flags, Renderer& renderer) {
    std::string file = "flips/flip" + std::to_string(flags) + ".tmx";
    Ptr<TMXTiledMap> map = TMXTiledMap::create(file);
    if (!map) return file + " does not load";
    Director* director = Director::getInstance();
    if (!director->getRunningScene()) {
        director->runWithScene(Scene::create());
        director->mainLoop(1.0f / 60);
    }
    director->getRunningScene()->removeAllChildren();
    director->getRunningScene()->addChild(map);
    director->drawScene();
    const int frameHeight = renderer.getTargetHeight();
    Color4B drawn[kTile * kTile];
    SDL_Rect corner{0, frameHeight - kTile, kTile, kTile};
    SDL_RenderReadPixels(renderer.getSDLRenderer(), &corner, SDL_PIXELFORMAT_RGBA32, drawn, kTile * 4);

    std::string picture = fixtures() + "/flips/flip" + std::to_string(flags) + ".png";
    SDL_Surface* loaded = IMG_Load(picture.c_str());
    if (!loaded) return picture + " cannot be read";
    SDL_Surface* ref = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::ostringstream out;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const auto* r = static_cast<const uint8_t*>(ref->pixels) + y * ref->pitch + x * 4;
            const Color4B& d = drawn[y * kTile + x];
            if (std::abs(d.r - r[0]) > 2 || std::abs(d.g - r[1]) > 2 || std::abs(d.b - r[2]) > 2)
                out << " (" << x << "," << y << ") drawn " << int(d.r) << "," << int(d.g) << "," << int(d.b)
                    << " Tiled " << int(r[0]) << "," << int(r[1]) << "," << int(r[2]) << ";";
        }
    SDL_FreeSurface(ref);
    std::string differences = out.str();
    return differences.empty() ? "" : "flags " + std::to_string(flags) + ":" + differences;
}

const char* const kFlagNames[8] = {"none", "D", "V", "V+D", "H", "H+D", "H+V", "H+V+D"};

class TiledFixturesTest : public ScreenTest {
  protected:
    AssetRootScope root{fixtures()};
};

// Exit codes of the GPU drawing child.
constexpr int kNoGpu = 77;

}  // namespace

// Every combination of the horizontal, vertical and diagonal flags turns the tile as Tiled does.
TEST_F(TiledFixturesTest, FlippedAndRotatedTilesMatchTiledOnTheSoftwareRenderer) {
    boot();
    ASSERT_EQ(director()->getRenderView()->getFrameSize(), director()->getWinSize());
    for (int flags = 0; flags < 8; ++flags) {
        SCOPED_TRACE(kFlagNames[flags]);
        EXPECT_EQ(compareFlip(flags, *director()->getRenderer()), "");
    }
}

// The same on a GPU renderer (Mesa's EGL on SDL's offscreen driver), in a child process.
TEST(TiledFixturesGpuTest, FlippedAndRotatedTilesMatchTiledOnTheGpu) {
    TempDir dir;
    const std::string report = dir.file("report.txt");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {  // _exit: the GPU driver's own allocations stay its business
        SDL_VideoQuit();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_VideoInit("offscreen") != 0) _exit(kNoGpu);
        Ptr<RenderView> view = RenderView::createWithSize("tiles", 64, 32);
        if (!view) _exit(kNoGpu);
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(view->getSDLRenderer(), &info);
        if (!(info.flags & SDL_RENDERER_ACCELERATED)) _exit(kNoGpu);
        Director::getInstance()->setRenderView(view);
        AssetRootScope root(fixtures());
        std::ofstream out(report);
        for (int flags = 0; flags < 8; ++flags)
            out << compareFlip(flags, *Director::getInstance()->getRenderer()) << "\n";
        out.close();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the drawing child crashed";
    if (WEXITSTATUS(status) == kNoGpu) GTEST_SKIP() << "no GPU renderer on SDL's offscreen driver here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(report);
    std::string line;
    for (int flags = 0; flags < 8; ++flags) {
        SCOPED_TRACE(kFlagNames[flags]);
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, "");
    }
}
