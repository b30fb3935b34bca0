// One exploration frame as the player sees it on the software renderer of a 1136x640 headless
// view: three figures walking (the camera following), 200 map objects, three tile layers of a
// 100x80 map, physics, the controls, a whole Director frame. The goal is a quarter of a 60 Hz
// frame (4.17 ms) or less. The game's own pictures and records come from the build's data/.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "map/GameLayer.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/InputMap.h"
#include "platform/RenderView.h"
#include "state/Archive.h"

using namespace lodestar;
namespace fs = std::filesystem;

namespace {

// Builds a throwaway asset tree with a generated map, starts the game's scene on it and times
// whole Director frames while a virtual stick steers the party. makeAssets() writes the files,
// Exploration points the game at them and warms the scene up, and BM_ExplorationFrame drives it.
// The steps depend on their order: view and asset root first, then key, factory and archive, then
// the scene. The sizes are in tiles and pixels, so the map measures 3200x2560 pixels.
constexpr int kWidth = 100, kHeight = 80, kTile = 32;

// The sheet holds 8x2 tiles of 32 pixels, which is why the map uses gids 1 to 16.
void writeTiles(const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(100 + y);
            // Integer division gives one blue level per tile column: x = 70 is column 2, so 60.
            p[2] = uint8_t(x / 32 * 30);
            p[3] = 255;
        }
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

// Fills one cell in `every` and writes 0, TMX's empty cell, in the others. With id 3 and every 7,
// cell 21 gets 1 + (147 + 3) % 16 = 7.
std::string tileLayer(int id, int every) {
    std::string s = "<layer id=\"" + std::to_string(id) + "\" name=\"l" + std::to_string(id) + "\" width=\"" +
                    std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) +
                    "\"><data encoding=\"csv\">";
    for (int i = 0; i < kWidth * kHeight; ++i) {
        if (i) s += ',';
        s += i % every == 0 ? std::to_string(1 + (i * 7 + id) % 16) : "0";
    }
    return s + "</data></layer>";
}

// A map and scene beside links to the build's pictures and records.
std::string makeAssets() {
    fs::path root = fs::temp_directory_path() / "lodestar-bench-exploration";
    // A link left from an earlier run would make create_symlink() throw. remove_all() deletes
    // links themselves, not the build's data behind them.
    fs::remove_all(root);
    fs::create_directories(root / "data/maps");
    fs::create_directories(root / "data/scenes");
    fs::path data = fs::path(FileUtils::executableDir()) / ".." / "data";
    // canonical() throws when an entry is absent, so incomplete build data stops the benchmark
    // here.
    for (const char* link : {"images", "config", "fonts", "particle", "default.dat"})
        fs::create_symlink(fs::canonical(data / link), root / "data" / link);
    writeTiles(root / "data/maps/tiles.png");
    std::string map =
        "<map orientation=\"orthogonal\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
        std::to_string(kHeight) +
        "\" tilewidth=\"32\" tileheight=\"32\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" "
        "tileheight=\"32\"><image source=\"tiles.png\" width=\"256\" height=\"64\"/></tileset>";
    // The layers fill 8000, 2667 and 1143 cells: a full floor under two sparser layers.
    map += tileLayer(1, 1) + tileLayer(2, 3) + tileLayer(3, 7);
    // 3200 and 2560 repeat kWidth * kTile and kHeight * kTile as text, so they must be changed
    // along with those constants.
    map +=
        "<objectgroup name=\"collision\"><object id=\"1\" type=\"InitPosition\" x=\"400\" y=\"2200\" "
        "width=\"30\" height=\"30\"/><object id=\"2\" x=\"0\" y=\"0\" width=\"3200\" height=\"2560\"/>"
        "</objectgroup><objectgroup name=\"border\"><object id=\"3\" x=\"0\" y=\"0\" width=\"3200\" "
        "height=\"2560\"/></objectgroup><objectgroup name=\"objects\">";
    // 200 objects spread over the map, many of them within the walk's view.
    for (int i = 0; i < 200; ++i) {
        // The multipliers scatter the objects within x 200 to 2999 and y 300 to 2399, inside the
        // map. Object 30 lands at (1510, 870).
        int x = 200 + (i * 137) % 2800, y = 300 + (i * 89) % 2100;
        map += "<object id=\"" + std::to_string(10 + i) + "\" gid=\"" + std::to_string(1 + i % 16) +
               "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" width=\"32\" height=\"32\"/>";
    }
    map += "</objectgroup></map>";
    FileUtils::writeFileAtomically((root / "data/maps/bench.tmx").string(), map);
    // The map path is written relative to data/scenes, where this record lies.
    FileUtils::writeFileAtomically((root / "data/scenes/bench.dat").string(),
                                   R"({"sceneId": 1, "name": "bench", "path": "../maps/bench.tmx"})");
    return root.string();
}

// Owns the running game for one benchmark. The destructor body resets the Director first; the
// scene pointer is released after it.
struct Exploration {
    Ptr<GameScene> scene;
    Exploration() {
        Director::getInstance()->reset();
        Director::getInstance()->setRenderView(RenderView::createHeadless(1136, 640));
        FileUtils::getInstance().setAssetRoot(makeAssets());
        // This directory is not cleared here, so files written to it stay for the next run.
        FileUtils::getInstance().setWritablePath(
            (fs::temp_directory_path() / "lodestar-bench-home").string());
        if (!CryptoUtils::isKeyComplete()) CryptoUtils::installDefaultKey();
        ScaleFactor = 1;
        GameLayer::registerFactory();
        Archive::init(0, GameMode::Normal);
        // Two join, while the benchmark insists on three characters on the map before it measures.
        Archive::getInstance()->characterJoin(2);
        Archive::getInstance()->characterJoin(3);
        scene = GameScene::create("bench.dat", 1, false);
        Director::getInstance()->runWithScene(scene);
        // One second of game time passes here, keeping start-up work out of the timed frames.
        for (int i = 0; i < 60; ++i)
            Director::getInstance()->mainLoop(1.0f / 60);
    }
    ~Exploration() { Director::getInstance()->reset(); }
    // Null when the scene has no layer or one of another type; the benchmark checks for that.
    GameLayer* layer() const { return dynamic_cast<GameLayer*>(scene->getGameLayer()); }
};

void BM_ExplorationFrame(benchmark::State& state) {
    Exploration e;
    GameLayer* layer = e.layer();
    if (!layer || layer->getMap()->getCharacterCount() != 3) {
        state.SkipWithError("the exploration scene could not be built");
        return;
    }
    InputMap* input = e.scene->getInputMap();
    // Each heading lasts 240 frames, four seconds of game time, so frame 500 uses the third. The
    // four cancel out, which brings an unhindered party back after 960 frames.
    Vec2 directions[] = {{1, 0.3f}, {-1, 0.3f}, {1, -0.3f}, {-1, -0.3f}};
    int frame = 0;
    for (auto _ : state) {
        // The party walks back and forth across the map; the camera follows.
        input->setVirtualStick(directions[(frame++ / 240) % 4].getNormalized());
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    Camera* camera = layer->getMap()->getCamera();
    state.counters["cameraX"] = camera->getPositionX();
    state.counters["objects"] = double(layer->getMap()->getObjectLayer()->getChildrenCount());
}
BENCHMARK(BM_ExplorationFrame)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
