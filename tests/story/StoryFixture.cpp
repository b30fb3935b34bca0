/*
 * Builds one private asset tree for the story tests and puts a running game scene on top of it for
 * each test. SetUp points the file layer, fonts and key at that tree and registers the layers and
 * story entities; enter then writes a saved game as JSON, loads it and boots the scene, and run
 * executes a single step on it. TearDown drops the scene and the factories, so a later test starts
 * from its own registrations.
 */
#include "story/StoryFixture.h"

#include <filesystem>

#include "combat_ui/CombatLayer.h"
#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "platform/FileUtils.h"
#include "script/SceneUtils.h"
#include "script/StoryEntities.h"
#include "support/SavedGame.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"

namespace lodestar::test {

namespace {

struct StoryAssets {
    TempDir root;
    TempDir home;
    StoryAssets() {
        namespace fs = std::filesystem;
        // Copies overwrite, so where paths coincide the tree copied last, the story fixture, wins.
        const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
        fs::copy(sourceDir() + "/tests/fixtures/combat_ui", root.path(), options);
        fs::copy(sourceDir() + "/tests/fixtures/map/data/maps", root.file("data/maps"), options);
        fs::copy(sourceDir() + "/tests/story/fixture", root.path(), options);
        // The link targets are made absolute because a relative one would be resolved from the
        // directory that holds the link.
        for (const char* generated : {"images", "fonts", "audio"})
            fs::create_directory_symlink(fs::absolute(buildDir()) / "data" / generated,
                                         fs::path(root.path()) / "data" / generated);
        // Grass, stone, a crate and water.
        writePng(root.file("data/maps/tiles.png"), 128, 32, [](int x, int) {
            const Color4B tiles[] = {
                {70, 140, 60, 255}, {150, 150, 150, 255}, {150, 100, 40, 255}, {50, 90, 180, 255}};
            // Four tiles of 32 pixels fill the width of 128; x = 70 gives index 2, the crate.
            return tiles[x / 32];
        });
    }
};

StoryAssets& assets() {
    // Built on first use and kept until the program ends, so the copying is done once for all
    // tests.
    static StoryAssets a;
    return a;
}

std::string heroJson(int id, bool inTeam) {
    // At level 30 these come to 1080 + 99 = 1179 HP and 990 + 79 = 1069 MP.
    const int maxHp = int(1.2 * 30 * 30 + 99), maxMp = int(1.1 * 30 * 30 + 79);
    return R"({"id": )" + std::to_string(id) + R"(, "attributes": {"Level": 30, "HP": )" +
           std::to_string(maxHp) + R"(, "MP": )" + std::to_string(maxMp) +
           R"(, "AP": 0}, "equipments": [{}, {}, {}, {}, {}], "inTeam": )" + (inTeam ? "1" : "0") + "}";
}

}  // namespace

void StoryTest::SetUp() {
    FileUtils::getInstance().setAssetRoot(assets().root.path());
    FileUtils::getInstance().setWritablePath(assets().home.path());
    CryptoUtils::installDefaultKey();
    ScaleFactor = 1;
    SysFont = assets().root.path() + "/data/fonts/BigYoungBoldGB.ttf";
    DialogFont = assets().root.path() + "/data/fonts/FZGuLi-S12S.ttf";
    Config::getInstance();
    GameLayer::registerFactory();
    CombatLayer::registerFactory();
    registerStoryEntities();
    ScreenTest::SetUp();
}

void StoryTest::TearDown() {
    ScreenTest::TearDown();
    // The pointer does not own the scene, so it must not outlive the teardown above.
    game_ = nullptr;
    SceneFactories::get() = SceneFactories{};
}

GameScene* StoryTest::enter(const std::string& heroes, const std::string& extra, const std::string& scene) {
    std::string roles;
    // Each hero is looked up by his digit: "12" puts heroes 1 and 2 in the party and leaves 3
    // away. This works for one-digit ids only.
    for (int id = 1; id <= 3; ++id)
        roles += (roles.empty() ? "" : ", ") + heroJson(id, heroes.find(char('0' + id)) != std::string::npos);
    loadGame(R"({"roles": [)" + roles + R"(], "pets": [], "scene": {"path": ")" + scene +
             R"(", "initPositionId": 0}, "mode": 0)" + (extra.empty() ? "" : ", " + extra) + "}");
    Ptr<GameScene> s = GameScene::create(scene, 0, false);
    if (!s) return nullptr;
    game_ = s.get();
    boot(s);
    step(40);  // the fade and the map's entry
    return game_;
}

Ptr<ExecutableEntity> StoryTest::run(const std::string& json, ReportCounter& parent) {
    Ptr<JsonDocument> doc = JsonDocument::parse(json, "story test");
    Ptr<ExecutableEntity> step =
        doc && doc->ok() ? SceneUtils::parseEntity(doc->root(), "story test") : nullptr;
    if (!step) {
        ADD_FAILURE() << "not a story step: " << json;
        return nullptr;
    }
    // The parent is attached before the step runs, because a step may report from within exec. A
    // step whose canExec is false is returned without being run.
    parent.setChild(step);
    if (step->canExec()) step->exec(scene());
    return step;
}

}  // namespace lodestar::test
