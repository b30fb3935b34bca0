/*
 * Makes the game data that the map tests run on and puts a test onto a map. On first use it copies
 * the fixture files into a temporary directory and draws the tiles and sprite atlases they need;
 * later tests share that tree. `SetUp` points the game's globals at it before the screen starts,
 * and `enter` then loads a saved game, creates the scene and boots it. The remaining helpers work
 * on the scene entered last.
 */
#include "map/MapFixture.h"

#include <SDL_image.h>

#include <filesystem>
#include <vector>

#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "map/RoleSprite.h"
#include "platform/FileUtils.h"
#include "support/SavedGame.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

namespace lodestar::test {

namespace {

struct Frame {
    std::string name;
    int width, height;
    Color4B colour;
};

// One picture with the frames side by side (each with a dark rim) and its texture-packer atlas.
void writeAtlas(const TempDir& root, const std::string& plist, const std::vector<Frame>& frames) {
    // Each frame takes its width plus a gap of 2, and the tallest sets the height: two frames of
    // 24 by 40 start at 0 and 26 in a picture of 52 by 40.
    int width = 0, height = 0;
    for (const Frame& f : frames) {
        width += f.width + 2;
        height = std::max(height, f.height);
    }
    // Cuts the six characters of ".plist", so the path has to end in that.
    std::string png = plist.substr(0, plist.size() - 6) + ".png";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    int x = 0;
    std::vector<int> starts;
    for (const Frame& f : frames) {
        starts.push_back(x);
        std::string size = "{" + std::to_string(f.width) + "," + std::to_string(f.height) + "}";
        // Offset zero, no rotation and a source size equal to the frame tell the reader that
        // nothing was trimmed, so sprites keep the size given here.
        xml += "<key>" + f.name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) + ",0}," +
               size +
               "}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
               "<key>sourceSize</key><string>" +
               size + "</string></dict>";
        x += f.width + 2;
    }
    // The atlas names its picture without a directory, as both files lie side by side.
    std::string file = std::filesystem::path(png).filename().string();
    xml +=
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
        "<string>" +
        file + "</string></dict></dict></plist>";
    root.write(plist, xml);
    writePng(root.file(png), width, height, [&](int px, int py) {
        for (size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            // Pixels in the gaps and below a shorter frame match no frame and fall through to the
            // transparent colour.
            if (px < starts[i] || px >= starts[i] + f.width || py >= f.height) continue;
            bool rim = px - starts[i] < 2 || px - starts[i] >= f.width - 2 || py < 2 || py >= f.height - 2;
            Color4B c = f.colour;
            // The rim has a third of the colour and is opaque even if the frame is not: (90, 90,
            // 110, 200) gets a rim of (30, 30, 36, 255).
            return rim ? Color4B(uint8_t(c.r / 3), uint8_t(c.g / 3), uint8_t(c.b / 3), 255) : c;
        }
        return Color4B(0, 0, 0, 0);
    });
}

struct MapAssets {
    TempDir root;
    TempDir home;
    MapAssets() {
        namespace fs = std::filesystem;
        fs::copy(sourceDir() + "/tests/fixtures/map/data", root.file("data"), fs::copy_options::recursive);
        // Comes second and skips files that exist, so the map fixture's own config wins over that
        // of the state tests.
        fs::copy(sourceDir() + "/tests/state/fixture/data/config", root.file("data/config"),
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        // Tiles: 1 grass, 2 stone, 3 a crate, 4 water.
        writePng(root.file("data/maps/tiles.png"), 128, 32, [](int x, int y) {
            const Color4B tiles[] = {
                {70, 140, 60, 255}, {150, 150, 150, 255}, {150, 100, 40, 255}, {50, 90, 180, 255}};
            // The picture is 128 wide, so the index runs from 0 to 3; x = 70 gives 2, the crate.
            Color4B c = tiles[x / 32];
            bool line = x % 32 == 0 || y == 0;
            return line ? Color4B(uint8_t(c.r * 3 / 4), uint8_t(c.g * 3 / 4), uint8_t(c.b * 3 / 4), 255) : c;
        });
        // DesignerStartTest finds hero 1 by counting pixels with red above 180 and green and blue
        // below 90, so his colour cannot be changed freely.
        const Color4B heroColours[] = {{220, 60, 60, 255}, {60, 90, 220, 255}, {230, 200, 50, 255}};
        for (int hero = 1; hero <= 3; ++hero) {
            std::vector<Frame> frames;
            for (int d = 0; d < RoleDirectionCount; ++d)
                for (int step = 0; step < 3; ++step) {
                    Color4B c = heroColours[hero - 1];
                    // Darkens the three walking steps by 0, 30 and 60 to tell them apart. The
                    // limit at 0 matters: hero 3's blue would be 50 - 60 = -10, which wraps to 246
                    // in a byte.
                    int shade = step * 30;
                    frames.push_back(
                        {RoleSprite::frameName(hero, RoleDirection(d), step), 24, 40,
                         Color4B(uint8_t(std::max(0, c.r - shade)), uint8_t(std::max(0, c.g - shade)),
                                 uint8_t(std::max(0, c.b - shade)), 255)});
                }
            writeAtlas(root, RoleSprite::atlasPath(hero), frames);
        }
        writeAtlas(root, GameLayer::CommonAtlas,
                   {{"joyStick_bg.png", 120, 120, {90, 90, 110, 200}},
                    {"joyStick.png", 50, 50, {200, 200, 220, 255}},
                    {"dialog_button.png", 80, 80, {180, 60, 60, 255}},
                    {"dialog_selected_button.png", 80, 80, {240, 120, 120, 255}},
                    {"system_window_2.png", 60, 60, {30, 30, 40, 220}},
                    {"system_GDS_normal.png", 40, 20, {60, 160, 60, 255}},
                    {"system_GDS_utmost.png", 40, 20, {160, 40, 40, 255}},
                    {"map_blood_moon.png", 60, 60, {235, 30, 40, 255}},
                    {"map_blood_moon_halo.png", 140, 140, {200, 20, 30, 110}}});
        std::vector<Frame> bubbles;
        for (const char* name :
             {"expression_2_1.png", "expression_2_2.png", "expression_2_3.png", "expression_2_4.png",
              "expression_4_1.png", "expression_4_2.png", "expression_4_3.png", "expression_4_4.png",
              "expression_10_1.png", "expression_10_2.png", "expression_10_3.png"})
            bubbles.push_back({name, 16, 16, {255, 255, 255, 255}});
        writeAtlas(root, TMXMap::ExpressionAtlas, bubbles);
    }
};

MapAssets& assets() {
    // Built on the first call and kept until the program ends, so a file that a test changes in it
    // stays changed for the tests after it.
    static MapAssets a;
    return a;
}

}  // namespace

const std::string& mapAssetRoot() {
    return assets().root.path();
}

std::string savedGameJson(const std::string& heroes, float x, float y, int direction) {
    std::string roles;
    // Reads single characters, not JSON: the digits 1 to 3 each add a hero and all else is
    // skipped, so "[1, 2]" gives heroes 1 and 2.
    for (char c : heroes)
        if (c >= '1' && c <= '3') {
            if (!roles.empty()) roles += ",";
            roles += std::string(R"({"id": )") + c + R"(, "attributes": {"Level": 1}, "inTeam": 1})";
        }
    return R"({"roles": [)" + roles + R"(], "scene": {"path": "data/scenes/field.dat", "position": {"x": )" +
           std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "direction": )" +
           std::to_string(direction) + R"(}}, "money": 10})";
}

void MapScreenTest::SetUp() {
    FileUtils::getInstance().setAssetRoot(mapAssetRoot());
    FileUtils::getInstance().setWritablePath(assets().home.path());
    if (!CryptoUtils::isKeyComplete()) CryptoUtils::installDefaultKey();
    ScaleFactor = 1;
    SysFont = buildDir() + "/data/fonts/BigYoungBoldGB.ttf";
    GameLayer::registerFactory();
    // Comes last so that paths, key, font and factories are in place when the screen starts.
    ScreenTest::SetUp();
}

void MapScreenTest::TearDown() {
    ScreenTest::TearDown();
    game_ = nullptr;
    // Undoes `registerFactory`, so that tests of other fixtures do not inherit the map's scene
    // factories.
    SceneFactories::get() = SceneFactories{};
}

GameScene* MapScreenTest::enter(const std::string& scene, int entry, const std::string& heroes) {
    // The party comes from the saved game, so it is loaded before the scene is created.
    loadGame(savedGameJson(heroes));
    Ptr<GameScene> s = GameScene::create(scene, entry, false);
    // A refused scene gives null and leaves `game_` as it was.
    if (!s) return nullptr;
    game_ = s.get();
    boot(s);
    step(2);
    return game_;
}

void MapScreenTest::dragStick(Vec2 direction, int frames, float dt) {
    JoyStick* s = stick();
    // Without a stick, as when the controls are hidden, nothing is touched and no frame passes.
    if (!s) return;
    Vec2 centre = s->convertToWorldSpace(s->getCenter());
    // Only the direction counts, not its length. The touch lands 40 from the centre, inside the
    // fixture's stick background of 120 across.
    touchDown(centre + direction.getNormalized() * 40);
    step(frames, dt);
    touchUp(centre + direction.getNormalized() * 40);
    step();
}

Vec2 MapScreenTest::foot() const {
    // With no layer or no role position the result is a default `Vec2`, which a caller cannot tell
    // from a real place with the same values.
    Ptr<InitPosition> p = layer() ? layer()->getRolePosition() : nullptr;
    return p ? p->getPosition() : Vec2();
}

}  // namespace lodestar::test
