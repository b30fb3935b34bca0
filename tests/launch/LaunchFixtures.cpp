#include "launch/LaunchFixtures.h"

#include <SDL_image.h>

#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "platform/FileUtils.h"
#include "services/ServiceFixtures.h"
#include "support/TestSupport.h"

namespace lodestar::test {

// The space after the last escape ends it; a "b" directly behind would be read as another hex
// digit.
const char* const kSysFontBytes = "sys-font\x01\x02 bytes";
const char* const kDialogFontBytes = "dialog-font\x03 bytes";

namespace {

// The one frame covers a picture of 2 by 2 pixels, the size of the icons.png drawn below, so the
// two must change together.
const char* const kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>icon.png</key>
    <dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{2,2}</string></dict>
  </dict>
  <key>metadata</key>
  <dict><key>format</key><integer>2</integer><key>textureFileName</key><string>icons.png</string></dict>
</dict>
</plist>)";

struct LaunchDirs {
    TempDir assets;
    TempDir home;
    LaunchDirs() {
        assets.write("data/fonts/BigYoungBoldGB.ttf", kSysFontBytes);
        assets.write("data/fonts/FZGuLi-S12S.ttf", kDialogFontBytes);
        assets.write("data/audio/click.ogg", makeOggTone(0.05f));
        assets.write("data/audio/theme.ogg", makeOggTone(0.2f, 220));
        assets.write("data/images/icons.plist", kAtlas);
        // One hero, for the games the scene tests load.
        assets.write("data/config/role.dat", R"([{"id": 1, "name": "侠客", "type": "Player"}])");
        // With all bits set each pixel is opaque white, whatever the channel order.
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(picture, nullptr, 0xffffffff);
        // IMG_SavePNG creates no directories, so this has to follow the writes that make
        // data/images.
        IMG_SavePNG(picture, (assets.path() + "/data/images/icons.png").c_str());
        SDL_FreeSurface(picture);
        std::string png = *FileUtils::readFile(assets.path() + "/data/images/icons.png");
        // The same picture under a name no atlas uses, so a texture can be loaded and dropped by
        // itself.
        assets.write("data/images/single.png", png);
    }
};

// A function-local static: both directories appear at the first call and last until the program
// exits, so their paths stay the same from test to test.
LaunchDirs& dirs() {
    static LaunchDirs d;
    return d;
}

}  // namespace

const std::string& assetRoot() {
    return dirs().assets.path();
}

const std::string& writableDir() {
    return dirs().home.path();
}

void useLaunchDirs() {
    FileUtils::getInstance().setAssetRoot(assetRoot());
    FileUtils::getInstance().setWritablePath(writableDir());
    unsetenv("LODESTAR_STORAGE_KEY");
    // A complete key is left as it is; only a cleared or partly filled one is replaced.
    if (!CryptoUtils::isKeyComplete()) CryptoUtils::installDefaultKey();
}

std::vector<std::string>& screenLog() {
    static std::vector<std::string> log;
    return log;
}

Ptr<TestMapLayer> TestMapLayer::create(const std::string& path, int initPositionId) {
    Ptr<TestMapLayer> layer = createWithInit<TestMapLayer>();
    // Set after createWithInit has returned, so nothing that runs inside it sees the path or the
    // position.
    layer->path = path;
    layer->initPositionId = initPositionId;
    return layer;
}

void TestCombatStep::note(const std::string& what, GameScene* scene) {
    // Gives "end" or "end (curtain)", for example, depending on the scene's children at the moment
    // of the call.
    screenLog().push_back(what + (scene->getChildByTag(BlackCurtainTAG) ? " (curtain)" : ""));
}

void LaunchScreenTest::SetUp() {
    // The directories and the key are set before the base fixture starts, and the factories after
    // it.
    useLaunchDirs();
    ScreenTest::SetUp();
    screenLog().clear();
    SceneFactories& f = SceneFactories::get();
    f.gameLayer = [](const std::string& path, int id) -> Ptr<ExplorationLayer> {
        // The path "broken" lets a test follow what happens when a map layer cannot be made.
        if (path == "broken") return nullptr;
        return TestMapLayer::create(path, id);
    };
    f.combatLayer = [](const Ptr<Combat>& combat) -> Ptr<CombatScreen> {
        Ptr<TestCombatLayer> layer = createWithInit<TestCombatLayer>();
        layer->combat = combat;
        return layer;
    };
    // This factory holds the fixture's address, so it must not outlive the test; TearDown replaces
    // the whole set.
    f.mainLayer = [this]() -> Ptr<Layer> {
        ++titleLayersMade;
        return Layer::create();
    };
    f.cgLayer = []() -> Ptr<StoryPictureLayer> { return createWithInit<TestStoryPictures>(); };
}

void LaunchScreenTest::TearDown() {
    ScreenTest::TearDown();
    SceneFactories::get() = SceneFactories{};
}

}  // namespace lodestar::test
