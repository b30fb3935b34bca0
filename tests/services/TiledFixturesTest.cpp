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
#include "platform/TMXMapInfo.h"
#include "platform/TMXTiledMap.h"
#include "services/ServiceFixtures.h"
#include "support/ReferenceImage.h"
#include "support/ScreenTest.h"

using namespace lodestar;
using namespace lodestar::test;

namespace {

std::string fixtures() {
    return sourceDir() + "/tests/fixtures/tiled";
}

// What the frame shows at its bottom-left corner, where a map at the origin draws, against
// tmxrasterizer's picture of the same map: flips/<name><flags>. These pictures are Tiled's, the
// point of the comparison: remake them with make-fixtures.py, never from our own frames.
::testing::AssertionResult drawsAsTiled(const std::string& name, int flags, Renderer& renderer) {
    const std::string stem = "flips/" + name + std::to_string(flags);
    std::string file = stem + ".tmx";
    Ptr<TMXTiledMap> map = TMXTiledMap::create(file);
    if (!map) return ::testing::AssertionFailure() << file << " does not load";
    Director* director = Director::getInstance();
    if (!director->getRunningScene()) {
        director->runWithScene(Scene::create());
        director->mainLoop(1.0f / 60);
    }
    director->getRunningScene()->removeAllChildren();
    director->getRunningScene()->addChild(map);
    director->drawScene();
    Frame drawn;
    drawn.width = static_cast<int>(map->getContentSize().width);
    drawn.height = static_cast<int>(map->getContentSize().height);
    drawn.pixels.resize(static_cast<size_t>(drawn.width * drawn.height));
    SDL_Rect corner{0, renderer.getTargetHeight() - drawn.height, drawn.width, drawn.height};
    SDL_RenderReadPixels(renderer.getSDLRenderer(), &corner, SDL_PIXELFORMAT_RGBA32, drawn.pixels.data(),
                         drawn.width * 4);
    // Every texel has its own colour: not one pixel may differ.
    return matchesReference(drawn, fixtures() + "/" + stem + ".png", 2, 0);
}

const char* const kFlagNames[8] = {"none", "D", "V", "V+D", "H", "H+D", "H+V", "H+V+D"};

// animated/animated.tmx plays tile 0 as red 100 ms, green 200 ms, blue 300 ms, on cells 0
// ("water") and 2 ("more water"); cell 1 is the red tile itself, standing still. Steps the
// director in 1/60 s frames, the scheduler at `timeScale`, and answers every cell whose colour
// is not the frame's at the checked times: empty when the animation plays as Tiled times it.
std::string animatedTilesMismatches(Renderer& renderer) {
    Director* director = Director::getInstance();
    Ptr<TMXTiledMap> map = TMXTiledMap::create("animated/animated.tmx");
    if (!map) return "animated/animated.tmx does not load";
    director->runWithScene(Scene::create());
    director->mainLoop(1.0f / 60);
    director->getRunningScene()->addChild(map);
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    struct Check {
        int frames;  // since the previous check
        float timeScale;
        Color4B colour;
    };
    // Frames end at 100, 300 and 600 ms (6, 18 and 36 frames), then the loop starts again; at
    // double speed 3 more frames are 100 ms more.
    const Check checks[] = {{0, 1, red},   {5, 1, red}, {1, 1, green}, {11, 1, green}, {1, 1, blue},
                            {17, 1, blue}, {1, 1, red}, {6, 1, green}, {6, 2, blue},   {8, 2, blue},
                            {1, 2, red},   {0, 0, red}, {30, 0, red}};
    std::string mismatches;
    int frame = 0;
    for (const Check& c : checks) {
        director->getScheduler()->setTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i)
            director->mainLoop(1.0f / 60);
        frame += c.frames;
        director->drawScene();
        for (int cell = 0; cell < 3; ++cell) {
            SDL_Rect at{cell * 8 + 4, renderer.getTargetHeight() - 4, 1, 1};
            uint8_t p[4] = {};
            SDL_RenderReadPixels(renderer.getSDLRenderer(), &at, SDL_PIXELFORMAT_RGBA32, p, 4);
            const Color4B want = cell == 1 ? red : c.colour;
            if (Color4B(p[0], p[1], p[2], p[3]) != want)
                mismatches += "frame " + std::to_string(frame) + " cell " + std::to_string(cell) + ": " +
                              std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) +
                              "\n";
        }
    }
    director->getScheduler()->setTimeScale(1);
    return mismatches;
}

class TiledFixturesTest : public ScreenTest {
  protected:
    AssetRootScope root{fixtures()};
};

// Exit codes of the GPU drawing child.
constexpr int kNoGpu = 77;

}  // namespace

// Square tiles, and tiles taller than their cell (turned, they lie on their side).
const char* const kFixtures[] = {"flip", "tall"};

// Every combination of the horizontal, vertical and diagonal flags turns the tile as Tiled does.
TEST_F(TiledFixturesTest, FlippedAndRotatedTilesMatchTiledOnTheSoftwareRenderer) {
    boot();
    ASSERT_EQ(director()->getRenderView()->getFrameSize(), director()->getWinSize());
    for (const char* name : kFixtures)
        for (int flags = 0; flags < 8; ++flags) {
            SCOPED_TRACE(std::string(name) + " " + kFlagNames[flags]);
            EXPECT_TRUE(drawsAsTiled(name, flags, *director()->getRenderer()));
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
        for (const char* name : kFixtures)
            for (int flags = 0; flags < 8; ++flags)
                out << drawsAsTiled(name, flags, *Director::getInstance()->getRenderer()).message() << "\n";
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
    for (const char* name : kFixtures)
        for (int flags = 0; flags < 8; ++flags) {
            SCOPED_TRACE(std::string(name) + " " + kFlagNames[flags]);
            ASSERT_TRUE(std::getline(in, line));
            EXPECT_EQ(line, "");
        }
}

// Tiled's animated tile: every cell of it shows the frame of the scheduler's time, which the
// scheduler's time scale speeds up or stops.
TEST_F(TiledFixturesTest, AnimatedTilesPlayAsTiledTimesThemOnTheSoftwareRenderer) {
    Ptr<TMXMapInfo> info = TMXMapInfo::parse("animated/animated.tmx");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getTilesets()[0].tileAnimations.at(0),
              (std::vector<TMXAnimationFrame>{{1, 100}, {2, 200}, {3, 300}}));
    boot();
    ASSERT_EQ(director()->getRenderView()->getFrameSize(), director()->getWinSize());
    EXPECT_EQ(animatedTilesMismatches(*director()->getRenderer()), "");
}

TEST(TiledFixturesGpuTest, AnimatedTilesPlayAsTiledTimesThemOnTheGpu) {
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
        std::ofstream(report) << animatedTilesMismatches(*Director::getInstance()->getRenderer());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the drawing child crashed";
    if (WEXITSTATUS(status) == kNoGpu) GTEST_SKIP() << "no GPU renderer on SDL's offscreen driver here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "");
}

namespace {

// The map make-fixtures.py has Tiled write: 6 x 4 cells; "ground" from the embedded tileset,
// "deco" from the image collection props.tsx (gid 9 the tall tree, 10 the rock), flipped.
uint32_t groundGid(int x, int y) {
    return 1 + (x + y) % 8;
}
uint32_t decoGid(int x, int y) {
    if (x == 2 && y == 1) return 9;
    if (x == 4 && y == 2) return 10 | kTMXFlipHorizontal;
    if (x == 0 && y == 3) return 9 | kTMXFlipDiagonal | kTMXFlipVertical;
    return 0;
}

const TMXValueMap& objectWithId(const TMXObjectGroupInfo& group, int id) {
    for (const TMXValueMap& o : group.objects)
        if (o.at("id").asInt() == id) return o;
    static const TMXValueMap none;
    ADD_FAILURE() << "no object " << id;
    return none;
}

}  // namespace

// Every encoding Tiled writes, finite and infinite, reads back as the same map: tiles, both
// tilesets, and objects with their templates resolved.
TEST_F(TiledFixturesTest, MapsTiledExportedInEveryEncodingReadTheSame) {
    const char* const files[] = {"xml",         "csv",         "base64",       "base64-zlib",
                                 "base64-gzip", "base64-zstd", "infinite-csv", "infinite-base64-zstd"};
    for (std::string name : files) {
        SCOPED_TRACE(name);
        const bool infinite = name.rfind("infinite", 0) == 0;
        std::string error;
        Ptr<TMXMapInfo> map = TMXMapInfo::parse("roundtrip/" + name + ".tmx", &error);
        ASSERT_TRUE(map) << error;
        // Infinite: the union of Tiled's 16 x 16 chunks around the editor's (-3, -2)..(2, 1).
        const int dx = infinite ? 13 : 0, dy = infinite ? 14 : 0;
        EXPECT_EQ(map->getWidth(), infinite ? 32 : 6);
        EXPECT_EQ(map->getHeight(), infinite ? 32 : 4);
        EXPECT_EQ(map->getOriginColumn(), infinite ? -16 : 0);
        EXPECT_EQ(map->getOriginRow(), infinite ? -16 : 0);
        EXPECT_EQ(map->getProperties().at("music").asString(), "theme");
        ASSERT_EQ(map->getLayers().size(), 2u);
        const TMXLayerInfo &ground = map->getLayers()[0], &deco = map->getLayers()[1];
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                EXPECT_EQ(ground.gidAt(x + dx, y + dy), groundGid(x, y)) << x << "," << y;
                EXPECT_EQ(deco.gidAt(x + dx, y + dy), decoGid(x, y)) << x << "," << y;
            }
        if (infinite) EXPECT_EQ(ground.gidAt(0, 0), 0u);

        ASSERT_EQ(map->getTilesets().size(), 2u);  // the templates' tileset is the map's own
        const TMXTilesetInfo& props = map->getTilesets()[1];
        EXPECT_TRUE(props.isImageCollection());
        EXPECT_EQ(props.sourcePath, "roundtrip/props.tsx");
        EXPECT_EQ(props.tileImageForGid(9)->imagePath, "roundtrip/tree.png");
        EXPECT_EQ(props.rectForGid(9), (TMXRect{0, 0, 16, 32}));
        EXPECT_EQ(props.rectForGid(10 | kTMXFlipVertical), (TMXRect{0, 0, 16, 16}));
        EXPECT_FALSE(props.containsGid(11));
        EXPECT_EQ(props.tileProperties.at(0).at("kind").asString(), "tree");
        EXPECT_EQ(props.tileProperties.at(0).at("type").asString(), "Tree");

        const TMXObjectGroupInfo* things = map->getObjectGroup("things");
        ASSERT_NE(things, nullptr);
        ASSERT_EQ(things->objects.size(), 5u);
        const float ox = dx * 16.0f, oy = dy * 16.0f;
        const TMXValueMap& start = objectWithId(*things, 1);
        EXPECT_EQ(start.at("type").asString(), "InitPosition");
        EXPECT_FLOAT_EQ(start.at("x").asFloat(), 24 + ox);
        EXPECT_FLOAT_EQ(start.at("y").asFloat(), 40 + oy);
        EXPECT_EQ(start.at("direction").asInt(), 2);
        // Template instances: the template's object with the instance's own changes.
        const TMXValueMap& chest = objectWithId(*things, 2);
        EXPECT_EQ(chest.at("name").asString(), "chest");
        EXPECT_EQ(chest.at("type").asString(), "Chest");
        EXPECT_EQ(chest.at("gid").asUnsigned(), 10u);  // the rock: props' tile 1 in the map's gids
        EXPECT_EQ(chest.at("width").asInt(), 16);
        EXPECT_FLOAT_EQ(chest.at("x").asFloat(), 48 + ox);
        EXPECT_EQ(chest.at("gold").asInt(), 25);
        EXPECT_FALSE(chest.at("locked").asBool());
        EXPECT_EQ(objectWithId(*things, 3).at("gold").asInt(), 10);
        const TMXValueMap& door = objectWithId(*things, 4);
        EXPECT_EQ(door.at("name").asString(), "back door");
        EXPECT_EQ(door.at("type").asString(), "Door");
        EXPECT_EQ(door.at("height").asInt(), 32);
        EXPECT_EQ(door.at("target").asString(), "town");
        EXPECT_EQ(objectWithId(*things, 5).at("points").asPoints(),
                  (std::vector<TMXPoint>{{0, 0}, {32, 0}, {32, 8}}));
    }
}

// The image collection's tiles draw their own pictures: the tall tree stands over the cell above.
TEST_F(TiledFixturesTest, ImageCollectionTilesDrawTheirOwnPictures) {
    Ptr<TMXTiledMap> map = make<TMXTiledMap>();
    ASSERT_TRUE(map->initWithTMXFile("roundtrip/base64-zstd.tmx")) << map->getLastError();
    EXPECT_EQ(map->getTilesetTexture(1), nullptr);
    ASSERT_NE(map->getTileTexture(9), nullptr);
    EXPECT_EQ(map->getTileTexture(9)->getPixelsHigh(), 32);
    EXPECT_EQ(map->getTileTexture(10 | kTMXFlipHorizontal)->getPixelsHigh(), 16);
    EXPECT_EQ(map->getTileTexture(2), map->getTilesetTexture(0));
    EXPECT_EQ(map->getTileTexture(11), nullptr);
    Ptr<Scene> s = Scene::create();
    s->addChild(map);
    boot(s);
    ASSERT_EQ(director()->getRenderView()->getFrameSize(), director()->getWinSize());
    // The map is 64 pixels high; cell (2, 1) spans x 32..48, y 16..32 from the top of the map,
    // the tree (crown in its top 20 rows) y 0..32.
    auto at = [&](int x, int yFromMapTop) { return pixelAt(x, frameHeight - 64 + yFromMapTop); };
    EXPECT_EQ(at(40, 28), Color4B(30, 80, 20, 255));   // the trunk in its own cell
    EXPECT_EQ(at(40, 12), Color4B(30, 160, 40, 255));  // the crown over the cell above
    EXPECT_EQ(at(40, 40), Color4B(20, 160, 90, 255));  // ground tile 6 below
}
