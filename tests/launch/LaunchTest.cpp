/*
 * Starts the application the way a platform would, by constructing AppDelegate, then calling
 * initGLContextAttrs and applicationDidFinishLaunching, and checks what each stage leaves behind:
 * key, fonts, tips, scale and title scene. A second group checks the use counts of LoadManager on
 * an instance of its own. Key, store, Hints, director and audio engine are shared by the whole
 * program, so the tests reset what they depend on and the fixtures restore the key and the
 * environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/AppDelegate.h"
#include "core/CryptoUtils.h"
#include "core/EncodedStore.h"
#include "core/GameGlobals.h"
#include "core/LoadManager.h"
#include "core/MainScene.h"
#include "launch/LaunchFixtures.h"
#include "platform/AudioEngine.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

namespace lodestar::test {
namespace {

std::string readFile(const std::string& path) {
    // The placeholder differs from the font bytes, so a missing file fails a comparison readably.
    return FileUtils::readFile(path).value_or("<missing>");
}

void forgetFontInstall() {
    // The entry's name is itself encoded under the current key, so this finds the marker only
    // while the key that stored it is in place.
    KeyValueStore::getInstance().remove(CryptoUtils::encodeWithBase64(LoadManager::kFontVersionKey));
}

// The key as it stands now, seen through what it encodes.
std::string probe() {
    return CryptoUtils::encodeWithBase64("which slots are filled");
}

// What the probe encodes to under the built-in pieces of `slots` (the other bytes zero).
std::string probeWithSlots(std::initializer_list<int> slots) {
    CryptoUtils::Key key{};
    for (int slot : slots) {
        auto piece = CryptoUtils::defaultKeyPiece(slot);
        // Slots lie four bytes apart: slot 3 starts at byte 12.
        std::copy(piece.begin(), piece.end(), key.begin() + 4 * slot);
    }
    // This replaces the program's key and does not put the old one back, so take any probe of the
    // real key before calling.
    CryptoUtils::setKey(key);
    return probe();
}

class LaunchTest : public LaunchScreenTest {
  public:
    // The constructor runs before SetUp, so the frame size is already changed from the fixture's
    // 320 by 180 when the screen is set up.
    LaunchTest() {
        frameWidth = 1136;
        frameHeight = 640;
    }

  protected:
    void SetUp() override {
        LaunchScreenTest::SetUp();
        // Hints is global and a launch fills it; tips left by an earlier test would spoil the
        // checks on its size and emptiness.
        Hints.clear();
    }
    void TearDown() override {
        LaunchScreenTest::TearDown();
        // Tests may leave a cleared or partial key behind, under which the next test could not
        // find the stored entries.
        CryptoUtils::installDefaultKey();
        unsetenv("LODESTAR_STORAGE_KEY");
    }
};

TEST_F(LaunchTest, KeySlotsArriveInOrderAndTheKeyIsCompleteBeforeStorage) {
    // Must come before clearKey, since the marker's stored name depends on the key.
    forgetFontInstall();
    CryptoUtils::clearKey();
    AppDelegate app;
    EXPECT_FALSE(CryptoUtils::isKeyComplete());
    // Each stage is kept as a probe string, because the expected values can be made only by
    // overwriting the key, which would disturb the launch.
    std::string afterConstruction = probe();
    app.initGLContextAttrs();
    EXPECT_FALSE(CryptoUtils::isKeyComplete());
    std::string afterContext = probe();
    const GLContextAttrs& attrs = Application::getGLContextAttrs();
    EXPECT_EQ((std::vector<int>{attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits,
                                attrs.depthBits, attrs.stencilBits}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));

    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_TRUE(CryptoUtils::isKeyComplete());
    std::string afterLaunch = probe();

    // Account data and settings were stored under the complete key.
    KeyValueStore& store = KeyValueStore::getInstance();
    EXPECT_TRUE(EncodedStore::read(store, "globalData"));
    EXPECT_TRUE(EncodedStore::read(store, "globalSettings"));
    EXPECT_EQ(EncodedStore::read(store, "version"), std::optional<std::string>("1.3.0"));

    // Construction brings slots 0 and 3, the context attributes slot 1, and the launch slot 2.
    // These comparisons stand last because probeWithSlots changes the key that the store reads
    // above rely on.
    EXPECT_EQ(afterConstruction, probeWithSlots({0, 3}));
    EXPECT_EQ(afterContext, probeWithSlots({0, 1, 3}));
    EXPECT_EQ(afterLaunch, probeWithSlots({0, 1, 2, 3}));
}

TEST_F(LaunchTest, TipsFontsAndTheTitleScene) {
    // Without a marker the launch has to install the fonts afresh, whatever earlier tests did to
    // them.
    forgetFontInstall();
    AppDelegate app;
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    // Asserted, since the lines below index into the list.
    ASSERT_EQ(Hints.size(), 14u);
    EXPECT_EQ(Hints.front(), "提示：宠物的技能是可以在宠物界面禁止施放的哦~");
    EXPECT_EQ(Hints[7], "提示：看见回复石的时候可千万要记得存档！！！");
    EXPECT_EQ(Hints.back(), "提示：商城宠物都自带 战斗宠物上限+1(最多4只)");

    EXPECT_EQ(SysFont, writableDir() + "/BigYoungBoldGB.ttf");
    EXPECT_EQ(DialogFont, writableDir() + "/FZGuLi-S12S.ttf");
    EXPECT_EQ(readFile(SysFont), kSysFontBytes);
    EXPECT_EQ(readFile(DialogFont), kDialogFontBytes);
    // Assets and writable directory share a file system here: the fonts are linked, not copied.
    EXPECT_TRUE(std::filesystem::equivalent(
        SysFont, *FileUtils::getInstance().fullPathForAsset(LoadManager::kSysFontAsset)));

    EXPECT_FLOAT_EQ(director()->getAnimationInterval(), 1.0f / 60);
    Size design = director()->getRenderView()->getDesignResolutionSize();
    EXPECT_EQ(design, Size(1136, 640));
    auto* title = dynamic_cast<MainScene*>(scene());
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->getMainLayer(), nullptr);
    // Counted by the fixture's mainLayer factory, so the title was built once and through that
    // factory.
    EXPECT_EQ(titleLayersMade, 1);
}

TEST_F(LaunchTest, TheLaunchNoticeSitsAboveEverythingOnTheFirstTitleOnly) {
    Ptr<Node> notice;
    // Each call would overwrite notice with a new node, which is how a second notice would show up
    // below.
    SceneFactories::get().noticeWidget = [&] { return notice = Node::create(); };
    AppDelegate app;
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->getParent(), scene());
    EXPECT_EQ(notice->getLocalZOrder(), TopZOrder);
    // Holds on to the first node, so the comparison further down can tell whether the factory ran
    // again.
    Ptr<Node> first = notice;
    Ptr<MainScene> again = MainScene::create();
    director()->replaceScene(again);
    step();
    EXPECT_EQ(notice, first);  // no second notice
    EXPECT_EQ(again->getChildrenCount(), 1u);
}

TEST_F(LaunchTest, ScaleFactorIsFrameWidthOver1136) {
    struct Case {
        int width, height;
        float scale;
    };
    // Only the width counts: 1920 by 1080 gives 1920 / 1136, about 1.690, and 800 by 480 gives
    // about 0.704.
    for (Case c : {Case{1136, 640, 1.0f}, Case{1920, 1080, 1920.0f / 1136}, Case{800, 480, 800.0f / 1136}}) {
        // Every case is a launch of its own, so the director is reset and given a window of the
        // new size first.
        director()->reset();
        director()->setRenderView(RenderView::createHeadless(c.width, c.height));
        AppDelegate app;
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_FLOAT_EQ(ScaleFactor, c.scale) << c.width;
        // The design resolution follows the frame, so it is not fixed at 1136 by 640.
        EXPECT_EQ(director()->getRenderView()->getDesignResolutionSize(),
                  Size(float(c.width), float(c.height)));
    }
    EXPECT_NEAR(1920.0f / 1136, 1.690f, 0.001f);
}

TEST_F(LaunchTest, FontsAreCopiedOnceUntilTheMarkerIsMissingOrOld) {
    forgetFontInstall();
    {
        AppDelegate app;
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }
    ASSERT_EQ(readFile(SysFont), kSysFontBytes);
    // A second launch after a completed install leaves the copies alone.
    ASSERT_TRUE(FileUtils::writeFileAtomically(SysFont, "changed since"));
    {
        // The second launch starts from a fresh director and window; the store and the font files
        // carry over from the first.
        director()->reset();
        director()->setRenderView(RenderView::createHeadless(frameWidth, frameHeight));
        AppDelegate app;
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }
    // Having nothing to install also counts as success.
    EXPECT_TRUE(LoadManager::initFont());
    EXPECT_EQ(readFile(SysFont), "changed since");

    // A marker of another release, or none (an interrupted install), copies again.
    for (const char* marker : {"1.2.0", ""}) {
        // An installed font can be a link to the asset itself. The file is therefore replaced, not
        // written in place; otherwise the asset would change too and a new install could not bring
        // back kSysFontBytes.
        ASSERT_TRUE(FileUtils::writeFileAtomically(SysFont, "changed since"));
        // A marker with text is stored as another release's version; otherwise the entry is
        // removed altogether.
        if (*marker)
            EncodedStore::write(KeyValueStore::getInstance(), "version", marker);
        else
            forgetFontInstall();
        EXPECT_TRUE(LoadManager::initFont());
        EXPECT_EQ(readFile(SysFont), kSysFontBytes) << marker;
        EXPECT_EQ(EncodedStore::read(KeyValueStore::getInstance(), "version"),
                  std::optional<std::string>("1.3.0"));
    }
}

TEST_F(LaunchTest, AMissingFontLeavesTheMarkerUnsetAndTheLaunchGoesOn) {
    forgetFontInstall();
    TempDir empty;
    // An asset root without files makes the font install fail while the rest of the launch can
    // still be tried.
    FileUtils::getInstance().setAssetRoot(empty.path());
    AppDelegate app;
    app.initGLContextAttrs();
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    std::string error;
    // The launch hides the failure, so initFont is called directly to see its result and the file
    // named in its message.
    EXPECT_FALSE(LoadManager::initFont(&error));
    EXPECT_NE(error.find("BigYoungBoldGB.ttf"), std::string::npos) << error;
    // With no marker stored the next attempt installs again, as the call below does once the
    // assets are back.
    EXPECT_FALSE(EncodedStore::read(KeyValueStore::getInstance(), "version"));
    FileUtils::getInstance().setAssetRoot(assetRoot());
    EXPECT_TRUE(LoadManager::initFont());
    EXPECT_EQ(readFile(SysFont), kSysFontBytes);
}

TEST_F(LaunchTest, AMalformedStorageKeySettingStopsTheLaunch) {
    // Set here and not earlier, because useLaunchDirs removes the variable during SetUp.
    setenv("LODESTAR_STORAGE_KEY", "not-a-key", 1);
    AppDelegate app;
    app.initGLContextAttrs();
    EXPECT_FALSE(app.applicationDidFinishLaunching());
    // The launch gives up before it makes a scene or loads the tips.
    EXPECT_EQ(scene(), nullptr);
    EXPECT_TRUE(Hints.empty());
}

TEST_F(LaunchTest, BackgroundStopsFramesAndMusicAndSavesNothing) {
    AppDelegate app;
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Music has to be playing first, or the pause and resume checks would have nothing to act on.
    ASSERT_TRUE(LoadManager::getInstance()->playMusic("theme", true));
    KeyValueStore& store = KeyValueStore::getInstance();
    // Taken after the launch, which writes to the store itself. The values are compared as stored,
    // without decoding, so a rewritten entry shows up as well.
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& key : store.keys())
        before.emplace_back(key, store.getString(key));

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_TRUE(AudioEngine::getInstance().isBackgroundMusicPaused());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_FALSE(AudioEngine::getInstance().isBackgroundMusicPaused());
    EXPECT_TRUE(AudioEngine::getInstance().isBackgroundMusicPlaying());

    std::vector<std::pair<std::string, std::string>> after;
    for (const std::string& key : store.keys())
        after.emplace_back(key, store.getString(key));
    EXPECT_EQ(after, before);
    // The audio engine is shared, so the theme would otherwise play on into later tests.
    LoadManager::getInstance()->stopMusic();
}

// ---- counted loads

class LoadManagerTest : public LaunchScreenTest {
  protected:
    // A new instance for each test, apart from LoadManager::getInstance(), so its counts start at
    // zero.
    Ptr<LoadManager> loads = make<LoadManager>();
};

TEST_F(LoadManagerTest, AtlasStaysUntilItsLastUserUnloadsIt) {
    const std::string atlas = "data/images/icons.plist";
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    EXPECT_TRUE(loads->loadImage(atlas));
    EXPECT_TRUE(loads->loadImage(atlas));
    // Two loads make a count of 2; the first unload leaves 1 and the frames in the cache, the
    // second leaves 0 and removes them.
    EXPECT_EQ(loads->getUseCount(atlas), 2);
    EXPECT_NE(frames->getSpriteFrameByName("icon.png"), nullptr);
    loads->unloadImage(atlas);
    EXPECT_EQ(loads->getUseCount(atlas), 1);
    EXPECT_NE(frames->getSpriteFrameByName("icon.png"), nullptr);
    loads->unloadImage(atlas);
    EXPECT_EQ(loads->getUseCount(atlas), 0);
    EXPECT_EQ(frames->getSpriteFrameByName("icon.png"), nullptr);
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded(atlas));
    loads->unloadImage(atlas);  // never loaded (any more): nothing happens
    loads->unloadImage("data/images/other.plist");
    EXPECT_EQ(loads->getUseCount(atlas), 0);

    EXPECT_FALSE(loads->loadImage("data/images/missing.plist"));
    // A failed load is not counted, so it needs no matching unload.
    EXPECT_EQ(loads->getUseCount("data/images/missing.plist"), 0);
}

TEST_F(LoadManagerTest, TexturesAreCountedAndAnEmptyNameIsIgnored) {
    const std::string picture = "data/images/single.png";
    TextureCache* cache = director()->getTextureCache();
    EXPECT_TRUE(loads->loadTexture(picture));
    EXPECT_TRUE(loads->loadTexture(picture));
    loads->unloadTexture(picture);
    EXPECT_TRUE(cache->getTextureForKey(picture));
    loads->unloadTexture(picture);
    EXPECT_FALSE(cache->getTextureForKey(picture));
    EXPECT_FALSE(loads->loadTexture(""));
    // The refused load leaves no count under the empty name either.
    EXPECT_EQ(loads->getUseCount(""), 0);
}

TEST_F(LoadManagerTest, EffectsAreNamedShortAndCounted) {
    AudioEngine& audio = AudioEngine::getInstance();
    // The short name is turned into a path for the audio engine, while the use count below is
    // asked for by the short name.
    EXPECT_EQ(LoadManager::audioPath("sound41"), "data/audio/sound41.ogg");
    EXPECT_TRUE(loads->loadSoundEffect("click"));
    EXPECT_TRUE(loads->loadSoundEffect("click"));
    loads->unloadSoundEffect("click");
    EXPECT_TRUE(audio.isEffectLoaded("data/audio/click.ogg"));
    loads->unloadSoundEffect("click");
    EXPECT_FALSE(audio.isEffectLoaded("data/audio/click.ogg"));
    EXPECT_FALSE(loads->loadSoundEffect(""));

    // Playing counts an effect once, without raising an existing count.
    audio.clearPlayHistory();
    EXPECT_TRUE(loads->playSoundEffect("click"));
    EXPECT_TRUE(loads->playSoundEffect("click"));
    // The count was back at 0, so the first play raised it to 1 and the second left it there; a
    // single unload is then enough to release the effect.
    EXPECT_EQ(loads->getUseCount("click"), 1);
    // Asserted, because front() on an empty history is undefined.
    ASSERT_EQ(audio.getPlayHistory().size(), 2u);
    EXPECT_EQ(audio.getPlayHistory().front(),
              (AudioPlay{AudioPlay::Kind::Effect, "data/audio/click.ogg", false, 1}));
    loads->unloadSoundEffect("click");
    EXPECT_EQ(loads->getUseCount("click"), 0);
    EXPECT_FALSE(audio.isEffectLoaded("data/audio/click.ogg"));
}

TEST_F(LoadManagerTest, MusicByShortName) {
    AudioEngine& audio = AudioEngine::getInstance();
    EXPECT_FALSE(loads->loadMusic(""));
    EXPECT_TRUE(loads->loadMusic("theme"));
    EXPECT_TRUE(loads->playMusic("theme", true));
    EXPECT_EQ(audio.getBackgroundMusicPath(), "data/audio/theme.ogg");
    loads->pauseMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    loads->resumeMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    loads->stopMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Stopping ends playback but keeps the path, so a path alone does not mean that music is
    // playing.
    EXPECT_EQ(audio.getBackgroundMusicPath(), "data/audio/theme.ogg");
    EXPECT_FALSE(loads->playMusic("missing", false));
}

}  // namespace
}  // namespace lodestar::test
