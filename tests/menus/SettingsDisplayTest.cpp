/*
 * Checks that the full-screen choice and window size set on the settings screen go through the
 * installation's settings file and come back, both in a reopened screen and in the built game run
 * as a separate process. The fixture starts and ends without a settings file; each test writes its
 * own text before opening the screen. Taps on the screen write the file, and readDisplay and
 * writeDisplay are called directly to see the stored values and error texts.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "core/HttpUtils.h"
#include "core/InstallationSettings.h"
#include "menus/SettingLayer.h"
#include "platform/Json.h"
#include "support/MenuScreenTest.h"

namespace lodestar::test {
namespace {

using Display = InstallationSettings::Display;

class SettingsDisplayTest : public MenuScreenTest {
  protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        // Neither a host from the caller's environment nor a settings file left by an earlier run
        // may reach a test.
        unsetenv(HttpUtils::kHostEnv);
        std::filesystem::remove(InstallationSettings::filePath());
    }
    void TearDown() override {
        std::filesystem::remove(InstallationSettings::filePath());
        MenuScreenTest::TearDown();
    }
    SettingLayer* openSettings() {
        // Nobody answers there: the exchange check fails at once.
        EXPECT_TRUE(HttpUtils::getInstance()->setHost("http://127.0.0.1:1"));
        return open(SettingLayer::create());
    }
    static std::string sizeShown(SettingLayer* screen) {
        return text(screen->getChildByTag(SettingLayer::WindowSizeTag));
    }
    // ASSERT_TRUE returns from this helper only, so a failed write is recorded but the calling
    // test carries on.
    static void writeSettings(const std::string& text) {
        ASSERT_TRUE(FileUtils::writeFileAtomically(InstallationSettings::filePath(), text));
    }
};

TEST_F(SettingsDisplayTest, FullScreenAndWindowSizeAreKeptAcrossARelaunch) {
    // The installation's other choices stay as they are.
    writeSettings(R"({"serviceHost": "http://127.0.0.1:1", "note": [1, {"a": null}]})");
    SettingLayer* screen = openSettings();
    EXPECT_FALSE(SettingLayer::isTicked(screen->getFullScreenBox()));
    EXPECT_EQ(sizeShown(screen), "1136×640");
    tap(screen->getFullScreenBox());
    EXPECT_TRUE(SettingLayer::isTicked(screen->getFullScreenBox()));
    // From 1136×640, two steps up and one down end one step up, at 1280×720. This also needs a
    // size above 1280×720: if that were the largest, the second tap would do nothing and the step
    // down would lead back to 1136×640.
    tap(screen->getLargerButton());
    tap(screen->getLargerButton());
    tap(screen->getSmallerButton());
    EXPECT_EQ(sizeShown(screen), "1280×720");
    // The largest and smallest sizes go no further.
    for (int i = 0; i < 6; ++i)
        tap(screen->getSmallerButton());
    EXPECT_EQ(sizeShown(screen), "960×540");
    tap(screen->getLargerButton());
    tap(screen->getLargerButton());
    EXPECT_EQ(sizeShown(screen), "1280×720");

    std::string error;
    // The screen is still open here, so the taps themselves must have written the file, not the
    // closing.
    EXPECT_EQ(InstallationSettings::readDisplay(&error), (Display{true, 1280, 720})) << error;
    std::optional<std::string> file = FileUtils::readFile(InstallationSettings::filePath());
    ASSERT_TRUE(file);
    Ptr<JsonDocument> doc = parseJsonQuietly(*file);
    ASSERT_TRUE(doc && doc->root().isObject()) << *file;
    EXPECT_EQ(doc->root().getString("serviceHost"), "http://127.0.0.1:1");
    EXPECT_EQ(doc->root().member("note").toJson(), std::optional<std::string>(R"([1,{"a":null}])"));
    pressKey(SDLK_ESCAPE);
    stepSeconds(0.3f);
    ASSERT_EQ(game->getFirstLayer(), nullptr);

    // The game launched again on this installation draws its frame at the chosen size ...
    TempDir relaunch;
    std::filesystem::copy_file(InstallationSettings::filePath(),
                               relaunch.file(InstallationSettings::kFileName));
    std::string shot = relaunch.file("settings.png");
    // No --size is given, so the 1280 by 720 picture can only come from the copied settings file.
    CommandRun run = runCommand("SDL_VIDEODRIVER=dummy '" + buildDir() + "/lodestar' --home '" +
                                relaunch.path() + "' --data '" + FileUtils::getInstance().getAssetRoot() +
                                "' --headless --frames 20 --screenshot '" + shot + "' --menu settings 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 1280);
    EXPECT_EQ(picture->h, 720);
    SDL_FreeSurface(picture);
    // ... and its settings screen shows them.
    screen = openSettings();
    EXPECT_TRUE(SettingLayer::isTicked(screen->getFullScreenBox()));
    EXPECT_EQ(sizeShown(screen), "1280×720");
    tap(screen->getFullScreenBox());
    EXPECT_EQ(InstallationSettings::readDisplay(&error), (Display{false, 1280, 720}));
    // The real window opens at that size (SDL's dummy driver makes windows too).
    std::filesystem::copy_file(InstallationSettings::filePath(),
                               relaunch.file(InstallationSettings::kFileName),
                               std::filesystem::copy_options::overwrite_existing);
    // Without --headless the game opens a window, hence the dummy audio driver as well. Full
    // screen was unticked just above, so the stored size decides the picture.
    run = runCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + buildDir() + "/lodestar' --home '" +
                     relaunch.path() + "' --data '" + FileUtils::getInstance().getAssetRoot() +
                     "' --frames 5 --screenshot '" + shot + "' 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 1280);
    EXPECT_EQ(picture->h, 720);
    SDL_FreeSurface(picture);
}

TEST_F(SettingsDisplayTest, AFileThatCannotBeReadGivesTheDefaultsAndIsNotOverwritten) {
    // One settings text, the display it must be read as, and words its error must contain. Full
    // screen and size are judged apart, but width and height stand or fall together: a width of
    // 100000 also drops the valid height 720 and gives 1136×640, while full screen stays true. A
    // "yes" for full screen gives false and keeps 1280×720.
    struct Case {
        const char* file;
        Display shown;
        const char* mentions;
        bool kept;  // the file is not a JSON object: writing leaves it alone
    } cases[] = {
        {R"({"storageKey": "00112233)", Display{}, "not a JSON object", true},
        {R"([true])", Display{}, "not a JSON object", true},
        {R"({"fullScreen": "yes", "windowWidth": 1280, "windowHeight": 720})", Display{false, 1280, 720},
         "\"fullScreen\" must be true or false", false},
        {R"({"fullScreen": true, "windowWidth": 100000, "windowHeight": 720})", Display{true, 1136, 640},
         "from 320 to 8192", false},
        {R"({"fullScreen": true, "windowWidth": 1280.5, "windowHeight": 720})", Display{true, 1136, 640},
         "whole numbers", false},
        {R"({"windowHeight": 720})", Display{}, "both", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeSettings(c.file);
        std::string error;
        EXPECT_EQ(InstallationSettings::readDisplay(&error), c.shown);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_NE(error.find(InstallationSettings::kFileName), std::string::npos) << error;
        SettingLayer* screen = openSettings();
        EXPECT_EQ(sizeShown(screen), SettingLayer::sizeText(c.shown));
        // The tap makes the screen try to save, but its result can't be seen here, so writeDisplay
        // is then called directly for its answer. For a kept file the comparison below covers both
        // attempts: the text must be the same to the byte.
        tap(screen->getLargerButton());
        EXPECT_EQ(InstallationSettings::writeDisplay(screen->getDisplay(), &error), !c.kept) << error;
        if (c.kept)
            EXPECT_EQ(FileUtils::readFile(InstallationSettings::filePath()),
                      std::optional<std::string>(c.file));
        screen->close();
        stepSeconds(0.3f);
    }
}

}  // namespace
}  // namespace lodestar::test
