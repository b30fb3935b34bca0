/*
 * Taps the system menu's buttons on a running exploration scene and checks which screen or box
 * comes up, whether the menu and joystick are there, and what the play counter, archive and
 * account hold. SetUp adds a small scene to the trade assets, registers the factories, prepares
 * the account and a Normal game in slot 0, and only then creates and boots the scene. Tests read
 * the archive and account through the same singletons the game changes. The menu goes away while a
 * screen is open, so it is looked up again through bar() after a visit.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "commerce/ChargeLayer.h"
#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/GlobalData.h"
#include "core/SceneLayers.h"
#include "map/GameLayer.h"
#include "menus/CommonLayer.h"
#include "menus/ForgeLayer.h"
#include "menus/MenuButtonGroup.h"
#include "platform/Director.h"
#include "script/MyMessageBox.h"
#include "script/OptionBox.h"
#include "state/Archive.h"
#include "support/FixtureAssets.h"
#include "support/ScreenTest.h"
#include "support/TestPictures.h"

namespace lodestar::test {
namespace {

// The exploration screen of a small walled yard over the trade data, with the game's own
// pictures: the system menu beside the joystick opens the real menu screens.
class MenuButtonGroupTest : public ScreenTest {
  protected:
    MenuButtonGroupTest() {
        // Set in the constructor, which gtest runs before SetUp, so the size is in place when
        // ScreenTest::SetUp starts.
        frameWidth = 1136;
        frameHeight = 640;
    }

    void SetUp() override {
        ScreenTest::SetUp();
        namespace fs = std::filesystem;
        std::string root = useFixtureAssets("trade");
        // copy_file fails if its target exists, so the files are added only when the scene is not
        // there yet. The scene file alone is checked and speaks for the map and tile picture too.
        if (!fs::exists(root + "/data/scenes/small.dat")) {
            fs::create_directories(root + "/data/scenes");
            fs::create_directories(root + "/data/maps");
            fs::copy_file(sourceDir() + "/tests/fixtures/map/data/scenes/small.dat",
                          root + "/data/scenes/small.dat");
            fs::copy_file(sourceDir() + "/tests/fixtures/map/data/maps/small.tmx",
                          root + "/data/maps/small.tmx");
            writePng(root + "/data/maps/tiles.png", 128, 32,
                     [](int, int) { return Color4B(70, 140, 60, 255); });
        }
        ScaleFactor = 1;
        // These must be registered before GameScene::create. TearDown resets the whole table, so
        // registering once for all tests would not be enough.
        GameLayer::registerFactory();
        MenuButtonGroup::registerFactory();
        ChargeLayer::registerFactory();
        GlobalData::getInstance()->init("{}");
        ASSERT_TRUE(Archive::init(0, GameMode::Normal));
        Ptr<GameScene> s = GameScene::create("data/scenes/small.dat", 1, false);
        ASSERT_TRUE(s);
        // Owns nothing: once s ends with SetUp, the scene lives only as long as what boot() set up
        // holds it.
        game = s.get();
        boot(s);
        step(2);
        // The yard has no script to hand the player control.
        if (!game->canPlay()) game->setCanPlay(true);
        step();
    }

    void TearDown() override {
        ScreenTest::TearDown();
        SceneFactories::get() = SceneFactories{};
    }

    GameLayer* layer() const { return dynamic_cast<GameLayer*>(game->getGameLayer()); }
    // Null when there is no game layer as well as when the layer has no menu, so
    // EXPECT_FALSE(bar()) simply means no menu is up. Don't keep the result across a screen
    // change, as the next menu is another object.
    MenuButtonGroup* bar() const {
        return layer() ? layer()->getChildByTag<MenuButtonGroup>(GameLayer::MenuButtonGroupTag) : nullptr;
    }

    GameScene* game = nullptr;
};

TEST_F(MenuButtonGroupTest, EachButtonOpensItsScreenAndBackGivesTheMapItsControls) {
    ASSERT_TRUE(bar()) << dumpScene();
    ASSERT_TRUE(layer()->getJoyStick());
    // Compared again after each screen, so one that takes play away without giving it back fails
    // here even if the controls have returned.
    int counter = game->getPlayCounter();
    const char* frames[] = {
        "system_button_state.png",   "system_button_item.png",   "system_button_equipment.png",
        "system_button_mission.png", "system_button_system.png", "system_button_skill.png",
        "system_button_xinfa.png",   "system_button_shop.png",   "system_button_recharge.png",
        "system_button_tower.png",   "button_shouchong.png",     "system_button_present.png"};
    for (const char* frame : frames) {
        SCOPED_TRACE(frame);
        Sprite* button = bar() ? bar()->getButton(frame) : nullptr;
        ASSERT_TRUE(button);
        tap(button);
        stepSeconds(0.4f);
        Layer* screen = game->getFirstLayer();
        ASSERT_TRUE(screen) << "no screen opened";
        EXPECT_FALSE(bar()) << "the menu stays while a screen is open";
        EXPECT_FALSE(layer()->getJoyStick());
        pressKey(SDLK_ESCAPE);
        stepSeconds(0.6f);
        EXPECT_FALSE(game->getFirstLayer()) << "back does not close the screen";
        EXPECT_TRUE(bar());
        EXPECT_TRUE(layer()->getJoyStick());
        EXPECT_EQ(game->getPlayCounter(), counter);
    }
}

TEST_F(MenuButtonGroupTest, GreyButtonsAndHelpOpenNothing) {
    ASSERT_TRUE(bar());
    // A new game of the trade data has no pet and has not finished the forge mission.
    for (const char* frame : {"system_button_pet.png", "system_button_forging.png"}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(bar()->getButton(frame));
        tap(bar()->getButton(frame));
        stepSeconds(0.4f);
        EXPECT_FALSE(game->getFirstLayer());
        EXPECT_TRUE(bar());
    }
    // A fresh account has never recharged: its button carries the red point.
    EXPECT_EQ(bar()->getButton("system_button_recharge.png")->getChildrenCount(), 1u);
    // Help only sounds.
    int counter = game->getPlayCounter();
    tap(bar()->getButton("system_button_help.png"));
    stepSeconds(0.4f);
    EXPECT_FALSE(game->getFirstLayer());
    EXPECT_TRUE(findAll(byType<ModalBox>()).empty());
    EXPECT_EQ(game->getPlayCounter(), counter);
    EXPECT_TRUE(bar());
}

TEST_F(MenuButtonGroupTest, TheForgeButtonWorksOnceItsMissionIsDone) {
    // The menu now on the scene was built before this change, so opening and leaving the mission
    // screen is what brings one that has seen it.
    Archive::getInstance()->addMissionStatus(10015, MissionDone);
    // The bar is built afresh each time the controls come back.
    tap(bar()->getButton("system_button_mission.png"));
    stepSeconds(0.4f);
    pressKey(SDLK_ESCAPE);
    stepSeconds(0.6f);
    ASSERT_TRUE(bar());
    tap(bar()->getButton("system_button_forging.png"));
    stepSeconds(0.4f);
    EXPECT_TRUE(game->getFirstLayerAs<ForgeLayer>()) << dumpScene();
    EXPECT_FALSE(bar());
}

TEST_F(MenuButtonGroupTest, FirstRechargeAndUpgradeButtonsOnlyWhileTheyCanBeUsed) {
    ASSERT_TRUE(bar()->getButton("button_shouchong.png"));
    ASSERT_TRUE(bar()->getButton("system_button_upGDS.png"));
    Archive::getInstance()->addMissionStatus(89006, MissionDone);
    // Never added to the scene: the buttons are made in create() from the archive's present state,
    // so a fresh object shows the change without opening a screen.
    Ptr<MenuButtonGroup> bought = MenuButtonGroup::create();
    ASSERT_TRUE(bought);
    EXPECT_FALSE(bought->getButton("button_shouchong.png"));
    EXPECT_TRUE(bought->getButton("system_button_upGDS.png"));
    Archive::getInstance()->setMode(GameMode::Hell);
    Ptr<MenuButtonGroup> hell = MenuButtonGroup::create();
    EXPECT_FALSE(hell->getButton("system_button_upGDS.png"));
    // Shows that the Hell menu does have buttons, so the missing upgrade button is not just an
    // empty menu.
    EXPECT_TRUE(hell->getButton("system_button_help.png"));
}

TEST_F(MenuButtonGroupTest, TheModeUpgradeAsksAndTakesFiftyDiamondsOrOpensTheRecharge) {
    GlobalData* account = GlobalData::getInstance();
    // ASSERT_EQ leaves only this lambda: if the box is missing, the failure is recorded and the
    // test goes on with the checks after the call.
    auto askAndConfirm = [&] {
        tap(bar()->getButton("system_button_upGDS.png"));
        stepSeconds(0.3f);
        std::vector<Node*> boxes = findAll(byType<OptionBox>());
        ASSERT_EQ(boxes.size(), 1u) << dumpScene();
        EXPECT_EQ(static_cast<OptionBox*>(boxes[0])->getQuestion(),
                  "花费50宝石升级为地狱模式？（升级后不可降回普通模式）");
        tap(boxes[0]->getChildByTag(OptionBox::YesTag));
        stepSeconds(0.6f);
    };
    // addDiamond takes a change, not a total: from a balance of 0 this adds 49, from 60 it would
    // take 11. Either way the account ends one short of the price.
    ASSERT_TRUE(account->addDiamond(49 - account->getDiamond()));
    askAndConfirm();
    ASSERT_TRUE(game->getFirstLayerAs<ChargeLayer>()) << "too few diamonds: the recharge screen";
    EXPECT_EQ(Archive::getInstance()->getMode(), GameMode::Normal);
    EXPECT_EQ(account->getDiamond(), 49);
    game->getFirstLayerAs<ChargeLayer>()->close();
    stepSeconds(0.6f);

    ASSERT_TRUE(bar());
    // With the slot empty, the Valid state found below can only come from the upgrade's own save.
    // The diamond added next makes 49 + 1 = 50, exactly the price, so the balance must end at 0.
    ASSERT_TRUE(Archive::remove(0) || Archive::readSlot(0).state == SlotContents::State::Empty);
    ASSERT_TRUE(account->addDiamond(1));
    askAndConfirm();
    EXPECT_FALSE(game->getFirstLayer());
    EXPECT_EQ(Archive::getInstance()->getMode(), GameMode::Hell);
    EXPECT_EQ(account->getDiamond(), 0);
    SlotContents saved = Archive::readSlot(0);
    ASSERT_EQ(saved.state, SlotContents::State::Valid) << "the upgraded game is saved";
    EXPECT_EQ(saved.document->root().getInt("mode"), int(GameMode::Hell));
    ASSERT_TRUE(bar()) << "the controls are back";
    EXPECT_FALSE(bar()->getButton("system_button_upGDS.png"));
}

TEST_F(MenuButtonGroupTest, SavingFromTheMenuWritesTheSlotAndGivesPlayBackWhenTheBoxCloses) {
    // An older save would make the check for Valid below pass without the button doing anything.
    ASSERT_TRUE(Archive::remove(0) || Archive::readSlot(0).state == SlotContents::State::Empty);
    int counter = game->getPlayCounter();
    ASSERT_TRUE(bar());
    tap(bar()->getButton("system_button_save.png"));
    step(10);
    EXPECT_EQ(Archive::readSlot(0).state, SlotContents::State::Valid);
    // The counter drops while the box is up and must return to exactly its old value, so giving
    // play back twice would fail too.
    EXPECT_LT(game->getPlayCounter(), counter);
    EXPECT_FALSE(layer()->getJoyStick()) << "play is paused while the box is up";
    ASSERT_EQ(findAll(byType<MyMessageBox>()).size(), 1u) << dumpScene();
    find(byText(MenuButtonGroup::SavedText));
    tap(Vec2(100, 100));
    stepSeconds(0.6f);
    EXPECT_EQ(game->getPlayCounter(), counter);
    EXPECT_TRUE(layer()->getJoyStick());
    EXPECT_TRUE(bar());
}

}  // namespace
}  // namespace lodestar::test
