/*
 * Opens the settings screen against a real service process, or an address where no service is
 * started, and drives it with taps and stepped frames. openSettings sets the host, opens the
 * screen and waits until its check for exchange codes has ended, so each test begins with a
 * settled screen. Results are read from the screen, from the layers and boxes that taps open, and
 * from the stored settings.
 */
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "commerce/ExchangeLayer.h"
#include "core/GlobalSettings.h"
#include "core/HttpUtils.h"
#include "core/MainScene.h"
#include "menus/SettingLayer.h"
#include "platform/KeyValueStore.h"
#include "script/OptionBox.h"
#include "support/MenuScreenTest.h"

namespace lodestar::test {
namespace {

// Adds a home directory for service processes to the menu fixture. It outlives the single
// processes, so codes added between two runs are there for the second.
class SettingScreenTest : public MenuScreenTest {
  protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        // A host inherited from the shell's environment must not influence which service is asked.
        unsetenv(HttpUtils::kHostEnv);
    }
    // Opens the screen and waits, in real time, for the service's word on exchange codes.
    SettingLayer* openSettings(const std::string& serviceUrl) {
        // The host is set before the screen exists, so that its check goes to the given service.
        EXPECT_TRUE(HttpUtils::getInstance()->setHost(serviceUrl));
        SettingLayer* screen = open(SettingLayer::create());
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Frames must keep running for the check to finish. After 10 seconds the loop gives up and
        // the expectation below fails, so a silent service cannot hang the test.
        while (screen->isChecking() && std::chrono::steady_clock::now() < deadline) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(screen->isChecking());
        return screen;
    }
    TempDir serviceHome;
};

TEST_F(SettingScreenTest, TheExchangeButtonShowsOnlyWhileTheServiceHasCodes) {
    // Kept outside the blocks because the last part asks the first service's address again, after
    // that process has gone.
    std::string url;
    {
        ServiceProcess service(serviceHome.path());
        url = "http://127.0.0.1:" + std::to_string(service.port());
        SettingLayer* screen = openSettings(url);
        EXPECT_FALSE(screen->getExchangeButton()->isVisible());
        screen->close();
        stepSeconds(0.3f);
    }
    // The codes are added while no service runs, and the next process on the same home has to find
    // them.
    ASSERT_EQ(addCodes(serviceHome.path(), "--diamonds 10 --count 1").first, 0);
    {
        ServiceProcess service(serviceHome.path());
        SettingLayer* screen = openSettings("http://127.0.0.1:" + std::to_string(service.port()));
        ASSERT_TRUE(screen->getExchangeButton()->isVisible());
        tap(screen->getExchangeButton());
        stepSeconds(0.6f);
        EXPECT_NE(game->getFirstLayerAs<ExchangeLayer>(), nullptr);
        game->getFirstLayerAs<ExchangeLayer>()->close();
        stepSeconds(0.3f);
    }
    // The service down: the button never shows.
    SettingLayer* screen = openSettings(url);
    EXPECT_FALSE(screen->getExchangeButton()->isVisible());
}

TEST_F(SettingScreenTest, MusicAndSoundBoxesFlipTheStoredSettings) {
    // The tests start no service on port 1, so the check ends without codes, which the boxes do
    // not depend on.
    SettingLayer* screen = openSettings("http://127.0.0.1:1");
    GlobalSettings* settings = GlobalSettings::getInstance();
    // The starting values are read, not assumed, so the test holds from either state.
    bool music = settings->getMusicState(), sound = settings->getSoundEffectState();
    EXPECT_EQ(SettingLayer::isTicked(screen->getMusicBox()), music);
    tap(screen->getMusicBox());
    EXPECT_EQ(settings->getMusicState(), !music);
    EXPECT_EQ(SettingLayer::isTicked(screen->getMusicBox()), !music);
    tap(screen->getSoundBox());
    EXPECT_EQ(settings->getSoundEffectState(), !sound);
    // As the next launch reads them.
    Ptr<GlobalSettings> stored = createWithInit<GlobalSettings>(&KeyValueStore::getInstance());
    // A second object is loaded from the same store. The shared instance would show the new values
    // even if they had never been written.
    EXPECT_EQ(stored->getMusicState(), !music);
    EXPECT_EQ(stored->getSoundEffectState(), !sound);
    screenshot(buildDir() + "/screenshots/settings.png");
    // A rebuilt screen shows the same.
    screen->rebuild();
    EXPECT_EQ(SettingLayer::isTicked(screen->getMusicBox()), !music);
    // Tapping both boxes again returns the shared settings to their starting values for later
    // tests.
    tap(screen->getMusicBox());
    tap(screen->getSoundBox());
}

TEST_F(SettingScreenTest, ReturningToTheTitleAsksFirst) {
    SettingLayer* screen = openSettings("http://127.0.0.1:1");
    tap(screen->getChildByTag(SettingLayer::ReturnTag));
    stepSeconds(0.3f);
    auto* box = onScene<OptionBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text(box->getChildByTag(OptionBox::QuestionTag)), "确定返回（未保存的游戏将丢失）？");
    // "No" keeps the game.
    tap(box->getChildByTag(OptionBox::NoTag));
    stepSeconds(0.5f);
    // The very same screen must still be there, not a new one.
    EXPECT_EQ(game->getFirstLayerAs<SettingLayer>(), screen);
    tap(screen->getChildByTag(SettingLayer::ReturnTag));
    stepSeconds(0.3f);
    // The question is looked up again, since the earlier pointer belongs to the box already
    // answered with "No".
    ASSERT_NE(onScene<OptionBox>(), nullptr);
    tap(onScene<OptionBox>()->getChildByTag(OptionBox::YesTag));
    // The scene may change some frames after the tap, so it is polled. The cast gives null while
    // another kind of scene is shown.
    EXPECT_TRUE(waitUntil([this] { return dynamic_cast<MainScene*>(scene()) != nullptr; }, 5, "the title"));
}

}  // namespace
}  // namespace lodestar::test
