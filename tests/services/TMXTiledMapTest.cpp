/*
 * Each test here writes a small map file and its pictures into a temporary asset root, loads the
 * map, and checks either what was parsed or what was drawn. Map text is assembled from strings, so
 * a test can vary one attribute at a time or splice in a second tileset. Drawing checks put the
 * map in a scene, boot it, and then read single pixels or a layer's count of drawn tiles. Cells
 * are listed from the top row down while the map stands on the bottom edge of the frame, so pixel
 * rows are worked out from the frame's height.
 */
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/FileUtils.h"
#include "platform/TMXTiledMap.h"
#include "services/ServiceFixtures.h"
#include "support/ScreenTest.h"
#include "support/TestPictures.h"

using namespace lodestar;
using namespace lodestar::test;

namespace {

// Calls gid with 0 to count - 1 and puts commas only between values, so a count of 0 gives an
// empty string. A cell's index is row * width + column.
std::string csvOf(int count, const std::function<uint32_t(int)>& gid) {
    std::string csv;
    for (int i = 0; i < count; ++i) {
        if (i) csv += ',';
        csv += std::to_string(gid(i));
    }
    return csv;
}

// Every entry of layers continues a layer tag that is still open: it may begin with more
// attributes, must then close the tag with ">", and must bring its own data and "</layer>". Layers
// are named l0, l1 and so on. imageWidth is only what the file claims; the picture on disk keeps
// its real size.
std::string mapText(int w, int h, const std::vector<std::string>& layers,
                    const std::string& image = "tiles.png", int imageWidth = 32) {
    std::string text =
        "<map orientation=\"orthogonal\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
        "\" tilewidth=\"16\" tileheight=\"16\">"
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\"><image source=\"" +
        image + "\" width=\"" + std::to_string(imageWidth) + "\" height=\"16\"/></tileset>";
    for (size_t i = 0; i < layers.size(); ++i)
        text += "<layer name=\"l" + std::to_string(i) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
                std::to_string(h) + "\"" + layers[i];
    return text + "</map>";
}

class TMXTiledMapTest : public ScreenTest {
  protected:
    // Set in the constructor because GoogleTest runs it before SetUp, where the base class does
    // its own setup.
    TMXTiledMapTest() {
        frameWidth = 320;
        frameHeight = 180;
    }
    void SetUp() override {
        ScreenTest::SetUp();
        // The pictures lie beside m.tmx because the map names them without a directory, and such
        // names resolve against the map's own.
        FileUtils::createDirectories(dir.file("data/maps"));
        // Tile 1: left half red, right half blue. Tile 2: green.
        writePng(dir.file("data/maps/tiles.png"), 32, 16, [](int x, int) {
            if (x >= 16) return Color4B(0, 255, 0, 255);
            return x < 8 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
        });
    }
    // Overwrites the same m.tmx on each call. A failed load is recorded with the map's own error
    // and gives null, so callers assert the result before using it.
    Ptr<TMXTiledMap> load(const std::string& text) {
        dir.write("data/maps/m.tmx", text);
        Ptr<TMXTiledMap> map = make<TMXTiledMap>();
        if (map->initWithTMXFile("data/maps/m.tmx")) return map;
        ADD_FAILURE() << map->getLastError();
        return nullptr;
    }
    // Must stay declared before root, which is built from its path and is destroyed first.
    TempDir dir;
    AssetRootScope root{dir.path()};
};

}  // namespace

TEST_F(TMXTiledMapTest, OnlyTilesInTheCameraViewAreDrawn) {
    // 200 x 200 makes 40,000 tiles in each layer, far more than the view can hold, so a layer
    // drawn whole breaks the upper bound below.
    const int n = 200;
    std::string full =
        "><data encoding=\"csv\">" + csvOf(n * n, [](int i) { return 1 + i % 2; }) + "</data></layer>";
    Ptr<TMXTiledMap> map = load(mapText(n, n, {full, full, full}));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapSize(), Size(200, 200));
    EXPECT_EQ(map->getContentSize(), Size(3200, 3200));
    ASSERT_EQ(map->getLayers().size(), 3u);

    Ptr<Scene> s = Scene::create();
    map->setScale(1.8f);
    Ptr<Camera> camera = Camera::createOrthographic(160, 90, 0, 1);  // 10 x 5.6 tiles of view
    camera->setCameraFlag(CameraFlag::USER1);
    camera->setPosition(800, 1600);
    map->addChild(camera);
    map->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    s->addChild(map);
    boot(s);
    director()->drawScene();
    for (TMXLayer* layer : map->getLayers()) {
        // A view of 10 x 5.6 tiles holds at least 50; 12 x 8 = 96 allows for cells cut by the
        // edges.
        EXPECT_GT(layer->getDrawnTileCount(), 40);
        EXPECT_LE(layer->getDrawnTileCount(), 12 * 8);
    }
    // Moving the camera off the map leaves nothing to draw.
    camera->setPosition(-1000, -1000);
    // The count belongs to the last draw, so the moved camera needs another one before it is
    // checked.
    director()->drawScene();
    EXPECT_EQ(map->getLayers()[0]->getDrawnTileCount(), 0);
}

TEST_F(TMXTiledMapTest, TilesLandInTheirCellsWithTheirFlips) {
    // 2x1 map: tile 1 as it is, then tile 1 flipped horizontally; scaled 4x from the origin.
    Ptr<TMXTiledMap> map = load(mapText(
        2, 1, {"><data encoding=\"csv\">1," + std::to_string(kTMXFlipHorizontal | 1) + "</data></layer>"}));
    ASSERT_TRUE(map);
    map->setScale(4);
    Ptr<Scene> s = Scene::create();
    s->addChild(map);
    boot(s);
    Size frame = director()->getRenderView()->getFrameSize();
    Size design = director()->getWinSize();
    float px = frame.width / design.width;  // frame pixels per design unit
    // Takes design units from the bottom-left corner, while pixelAt counts rows from the top. With
    // px = 1 and a frame 180 high, at(16, 32) reads column 16, row 147.
    auto at = [&](float x, float y) { return pixelAt(int(x * px), int(frame.height - 1 - y * px)); };
    EXPECT_EQ(at(4 * 4, 8 * 4), Color4B(255, 0, 0, 255));          // left quarter of tile 1: red
    EXPECT_EQ(at(12 * 4, 8 * 4), Color4B(0, 0, 255, 255));         // its right quarter: blue
    EXPECT_EQ(at((16 + 4) * 4, 8 * 4), Color4B(0, 0, 255, 255));   // flipped: blue on the left
    EXPECT_EQ(at((16 + 12) * 4, 8 * 4), Color4B(255, 0, 0, 255));  // and red on the right
}

TEST_F(TMXTiledMapTest, TileIdsFarUpTheGidRangeCostNoMoreThanTheTilesUsed) {
    // A tileset may start at any first gid the format allows; the layer must not size anything
    // by the largest gid (half a billion here) but by the tiles it uses.
    const uint32_t first = 0x1FFFFFF0u;
    // first + 1 is 0x1FFFFFF1, still below 0x20000000, the TMX diagonal flip bit, so the id and
    // the flip flag do not overlap.
    std::string text = mapText(2, 1,
                               {"><data encoding=\"csv\">1," +
                                std::to_string(kTMXFlipHorizontal | (first + 1)) + "</data></layer>"});
    // A replace of length 0 inserts. The far tileset lands after the one from mapText and before
    // the layer that uses it.
    text.replace(text.find("<layer"), 0,
                 "<tileset firstgid=\"" + std::to_string(first) +
                     "\" name=\"far\" tilewidth=\"16\" tileheight=\"16\"><image source=\"tiles.png\" "
                     "width=\"32\" height=\"16\"/></tileset>");
    Ptr<TMXTiledMap> map = load(text);
    ASSERT_TRUE(map);
    map->setScale(4);
    Ptr<Scene> s = Scene::create();
    s->addChild(map);
    boot(s);
    Size frame = director()->getRenderView()->getFrameSize();
    float px = frame.width / director()->getWinSize().width;
    auto at = [&](float x, float y) { return pixelAt(int(x * px), int(frame.height - 1 - y * px)); };
    EXPECT_EQ(at(4 * 4, 8 * 4), Color4B(255, 0, 0, 255));         // tile 1 of the first tileset
    EXPECT_EQ(at((16 + 8) * 4, 8 * 4), Color4B(0, 255, 0, 255));  // the far tileset's second tile
    // The second tile is plain green, so its pixels cannot show the flip; the gid read back shows
    // that the flag was kept.
    EXPECT_EQ(map->getLayer("l0")->getTileGIDAt(1, 0), kTMXFlipHorizontal | (first + 1));
}

TEST_F(TMXTiledMapTest, LayerVisibilityOpacityAndTilesetImageSizeComeFromTheFile) {
    Ptr<TMXTiledMap> map =
        load(mapText(2, 2,
                     {" opacity=\"0.5\"><data encoding=\"csv\">1,2,0,1</data></layer>",
                      " visible=\"0\"><data encoding=\"csv\">2,2,2,2</data></layer>"},
                     "tiles.png", 999));  // the file states a wrong image width: the texture's wins
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->getLayer("l0")->isVisible());
    EXPECT_FALSE(map->getLayer("l1")->isVisible());
    EXPECT_EQ(map->getLayer("l0")->getTileGIDAt(1, 0), 2u);
    // Column 5 lies outside the two-column layer and reads as 0, the gid of an empty cell.
    EXPECT_EQ(map->getLayer("l0")->getTileGIDAt(5, 0), 0u);
    const TMXTilesetInfo& ts = map->getMapInfo()->getTilesets()[0];
    EXPECT_EQ(ts.imageWidth, 32);
    // Gid 2 is the second tile: 32 / 16 gives two columns, so it starts at x = 16 in the first
    // row.
    EXPECT_EQ(ts.rectForGid(2), (TMXRect{16, 0, 16, 16}));
    ASSERT_NE(map->getTilesetTexture(0), nullptr);
    EXPECT_EQ(map->getTilesetTexture(0)->getPixelsWide(), 32);

    map->setScale(4);
    Ptr<Scene> s = Scene::create();
    s->addChild(map);
    boot(s);
    Size frame = director()->getRenderView()->getFrameSize();
    float px = frame.width / director()->getWinSize().width;
    // At scale 4 a cell is 64 units wide, so (80, 80) falls in column 1 of the upper row, the
    // second CSV value.
    Color4B c =
        pixelAt(int(20 * 4 * px), int(frame.height - 1 - 20 * 4 * px));  // tile 2 (green) at half opacity
    // Half of 255 is about 128; the margin absorbs rounding in the blending.
    EXPECT_NEAR(c.g, 128, 8);
    EXPECT_EQ(map->getLayer("l1")->getDrawnTileCount(), 0);
}

// The picture exists but cannot be decoded, which is a different failure from the missing map at
// the end. The map is initialised directly because load would report the expected failure as a
// test failure.
TEST_F(TMXTiledMapTest, AnUnloadableTilesetImageFailsTheMap) {
    dir.write("data/maps/broken.png", "not a picture");
    dir.write("data/maps/m.tmx", mapText(1, 1, {"><data encoding=\"csv\">1</data></layer>"}, "broken.png"));
    Ptr<TMXTiledMap> map = make<TMXTiledMap>();
    EXPECT_FALSE(map->initWithTMXFile("data/maps/m.tmx"));
    EXPECT_NE(map->getLastError().find(
                  "data/maps/m.tmx: tileset 't' image 'data/maps/broken.png' cannot be loaded"),
              std::string::npos)
        << map->getLastError();
    EXPECT_FALSE(TMXTiledMap::create("data/maps/none.tmx"));
}

TEST_F(TMXTiledMapTest, OverlappingTallTilesStackInTheMapsRenderOrder) {
    writePng(dir.file("data/maps/tall.png"), 16, 32, [](int, int) { return Color4B(128, 0, 128, 255); });
    // A green tile in the top row; below it a tile twice as tall, reaching up over the green one.
    auto text = [](const std::string& order) {
        std::string t = mapText(1, 2, {"><data encoding=\"csv\">2,3</data></layer>"});
        // Gids 1 and 2 belong to the first tileset, so the tall one starts at 3, the value in the
        // lower cell.
        t.replace(t.find("<layer"), 0,
                  "<tileset firstgid=\"3\" name=\"tall\" tilewidth=\"16\" tileheight=\"32\"><image "
                  "source=\"tall.png\" width=\"16\" height=\"32\"/></tileset>");
        // The first " width=" is in the map tag, so the attribute goes there. An empty order
        // leaves it out and tests the default.
        if (!order.empty()) t.replace(t.find(" width="), 0, " renderorder=\"" + order + "\"");
        return t;
    };
    // The down orders draw the lower row last, so the tall tile covers the green one; the up
    // orders draw the top row last, and green stays on top.
    const std::pair<std::string, Color4B> cases[] = {{"", Color4B(128, 0, 128, 255)},
                                                     {"right-down", Color4B(128, 0, 128, 255)},
                                                     {"left-down", Color4B(128, 0, 128, 255)},
                                                     {"right-up", Color4B(0, 255, 0, 255)},
                                                     {"left-up", Color4B(0, 255, 0, 255)}};
    for (const auto& [order, top] : cases) {
        SCOPED_TRACE(order);
        Ptr<TMXTiledMap> map = load(text(order));
        ASSERT_TRUE(map);
        Ptr<Scene> s = Scene::create();
        s->addChild(map);
        boot(s);
        // With equal sizes a design unit is one pixel, so the positions below need no scaling.
        ASSERT_EQ(director()->getRenderView()->getFrameSize(), director()->getWinSize());
        EXPECT_EQ(pixelAt(8, frameHeight - 24), top);  // the top cell
        // The tall tile's own cell is purple in every order, which shows that it was drawn even
        // when green wins above.
        EXPECT_EQ(pixelAt(8, frameHeight - 8), Color4B(128, 0, 128, 255));
    }
    // Parsed without building a map, since an unknown order is already refused there, with the
    // reason in error.
    dir.write("data/maps/m.tmx", text("up-left"));
    std::string error;
    EXPECT_FALSE(TMXMapInfo::parse("data/maps/m.tmx", &error));
    EXPECT_EQ(error, "data/maps/m.tmx: unknown render order 'up-left'");
}
