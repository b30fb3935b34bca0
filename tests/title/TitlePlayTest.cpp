#include "core/GlobalSettings.h"
#include "core/LoadManager.h"
#include "map/GameLayer.h"
#include "platform/Director.h"
#include "script/OptionBox.h"
#include "state/Archive.h"
#include "state/MiniArchive.h"
#include "title/AboutLayer.h"
#include "title/GameModeChooseLayer.h"
#include "title/MainArchiveLayer.h"
#include "title/MainLayer.h"
#include "title/TitleFixture.h"

namespace lodestar::test {
namespace {

constexpr int Title = MainScene::MainLayerTag;

class TitlePlayTest : public TitleTest {
  protected:
    MainLayer* mainLayer() { return title() ? dynamic_cast<MainLayer*>(title()->getMainLayer()) : nullptr; }
    MainArchiveLayer* chooser() {
        return mainLayer() ? mainLayer()->getChildByTag<MainArchiveLayer>(MainLayer::ArchiveTag) : nullptr;
    }
    GameModeChooseLayer* modes() {
        return mainLayer() ? mainLayer()->getChildByTag<GameModeChooseLayer>(MainLayer::ModeTag) : nullptr;
    }
    void tapTitleButton(int tag) { tap(find({Title, MainLayer::OptionGroupTag, tag})); }
    // Opens the slot chooser and waits for its drop-in.
    MainArchiveLayer* openChooser(int button) {
        tapTitleButton(button);
        if (!chooser()) return nullptr;
        waitForActions(chooser(), 2);
        return chooser();
    }
};

TEST_F(TitlePlayTest, NewGameInSlotOneThenBackToTheTitleAndLoadItWhereItWasLeft) {
    bootTitle();
    ASSERT_NE(mainLayer(), nullptr);
    EXPECT_TRUE(find(byText("当前版本：1.3.0")).visible());

    MainArchiveLayer* slots = openChooser(MainLayer::NewGameTag);
    ASSERT_NE(slots, nullptr);
    EXPECT_FALSE(slots->isActionEnabled());
    EXPECT_EQ(find({Title, MainLayer::OptionGroupTag}), nullptr);  // the title's buttons are gone
    tap(slots->getCard(0));
    EXPECT_TRUE(slots->isActionEnabled());
    tap(slots->getChildByTag(MainArchiveLayer::ActionTag));  // an empty slot: no question
    ASSERT_NE(modes(), nullptr);
    waitForActions(modes(), 2);
    EXPECT_FALSE(modes()->isStartEnabled());
    tap(modes()->getChildByTag(GameModeChooseLayer::NormalTag));
    ASSERT_TRUE(modes()->isStartEnabled());
    tap(modes()->getChildByTag(GameModeChooseLayer::StartTag));

    // The picture story is not in this build: the first map follows the curtain.
    ASSERT_TRUE(waitForPlay());
    Archive* saved = Archive::getInstance();
    EXPECT_EQ(saved->getSlot(), 0);
    EXPECT_EQ(saved->getMode(), GameMode::Normal);
    EXPECT_EQ(saved->getScenePath(), "data/scenes/qingshi_smithy.dat");
    EXPECT_EQ(saved->getSceneName(), "韩家铁匠铺");
    EXPECT_EQ(game()->getPlayCounter(), 1);
    ASSERT_NE(MiniArchive::load(0), nullptr) << "the new game is stored in its slot once on the map";

    // A few steps east, saved as the system menu does; then back to the title.
    const Vec2 start = leaderFoot();
    holdKey(SDLK_RIGHT, 0.4f);
    step(2);
    const Vec2 walked = leaderFoot();
    EXPECT_GT(walked.distance(start), 20) << "the leader did not walk";
    ASSERT_TRUE(Archive::getInstance()->save());
    game()->backToMainScene();
    ASSERT_TRUE(waitUntil(
        [this] {
            return !director()->isInTransition() && mainLayer() &&
                   mainLayer()->getChildByTag(MainLayer::OptionGroupTag);
        },
        3, "the title"));

    MainArchiveLayer* loads = openChooser(MainLayer::LoadTag);
    ASSERT_NE(loads, nullptr);
    tap(loads->getCard(1));  // empty: selected, but nothing to load
    EXPECT_EQ(loads->getSelectedSlot(), 1);
    EXPECT_FALSE(loads->isActionEnabled());
    tap(loads->getCard(0));
    EXPECT_TRUE(find(byText("韩家铁匠铺")).visible());
    EXPECT_TRUE(find(byText("普通模式")).visible());
    // The cards as the player sees them (kept for a look, the test does not compare it).
    screenshot(buildDir() + "/screenshots/TitlePlayTest.loadChooser.png");
    ASSERT_TRUE(loads->isActionEnabled());
    tap(loads->getChildByTag(MainArchiveLayer::ActionTag));
    ASSERT_TRUE(waitForPlay());
    EXPECT_EQ(Archive::getInstance()->getScenePath(), "data/scenes/qingshi_smithy.dat");
    EXPECT_NEAR(leaderFoot().x, walked.x, 0.5f);
    EXPECT_NEAR(leaderFoot().y, walked.y, 0.5f);
}

TEST_F(TitlePlayTest, ANewGameOverAHeldOrDamagedSlotAsksFirstAndHellModeIsChosenByKeys) {
    storeGame(0, "data/scenes/qingshi_smithy.dat", Vec2(200, 200));
    damageSlot(1);
    bootTitle();
    // The bare title decodes only its own first sheet; the question box below brings the common one.
    EXPECT_EQ(LoadManager::getInstance()->getUseCount(ModalBox::CommonAtlas), 0);
    MainArchiveLayer* slots = openChooser(MainLayer::NewGameTag);
    ASSERT_NE(slots, nullptr);
    EXPECT_TRUE(find(byText(MainArchiveLayer::DamagedText)).visible());
    tap(slots->getCard(1));
    tap(slots->getChildByTag(MainArchiveLayer::ActionTag));
    EXPECT_EQ(modes(), nullptr) << "a damaged slot is written over without asking";
    const std::vector<Node*> boxes = findAll(byType<OptionBox>());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GT(boxes[0]->getChildByTag(OptionBox::BackgroundTag)->getContentSize().width, 0)
        << "the question over the title has no picture";
    answerYes();
    EXPECT_EQ(LoadManager::getInstance()->getUseCount(ModalBox::CommonAtlas), 0) << "the box kept its sheet";
    ASSERT_NE(modes(), nullptr);
    waitForActions(modes(), 2);
    screenshot(buildDir() + "/screenshots/TitlePlayTest.modeChoice.png");

    // Keys: right moves the highlight normal -> hell, confirm chooses it, right to start, confirm.
    pressKey(SDLK_RIGHT);
    pressKey(SDLK_RIGHT);
    pressKey(SDLK_RETURN);
    EXPECT_EQ(modes()->getSelectedMode(), 1);
    EXPECT_NE(
        modes()->getChildByTag(GameModeChooseLayer::HellTag)->getChildByTag(GameModeChooseLayer::PointerTag),
        nullptr);
    pressKey(SDLK_LEFT);
    pressKey(SDLK_RETURN);  // normal after all: the mark and the pointer move
    EXPECT_EQ(modes()->getSelectedMode(), 0);
    EXPECT_EQ(
        modes()->getChildByTag(GameModeChooseLayer::HellTag)->getChildByTag(GameModeChooseLayer::PointerTag),
        nullptr);
    tap(modes()->getChildByTag(GameModeChooseLayer::HellTag));
    EXPECT_EQ(modes()->getGameMode(), GameMode::Hell);
    tap(modes()->getChildByTag(GameModeChooseLayer::StartTag));
    ASSERT_TRUE(waitForPlay());
    EXPECT_EQ(Archive::getInstance()->getMode(), GameMode::Hell);
    EXPECT_EQ(Archive::getInstance()->getSlot(), 1);
}

TEST_F(TitlePlayTest, KeysDriveTheTitleAndBackCancelsTheChoosersButEndsTheBareTitle) {
    storeGame(2, "data/scenes/qingshi_smithy.dat", Vec2(200, 200));
    damageSlot(1);
    // Music off, effects on: the switch shows on.
    GlobalSettings* settings = GlobalSettings::getInstance();
    if (settings->getMusicState()) settings->changeMusicState();
    if (!settings->getSoundEffectState()) settings->changeSoundEffectState();
    bootTitle();
    // Down twice from nothing: new game, then load; confirm opens the load chooser.
    pressKey(SDLK_DOWN);
    pressKey(SDLK_DOWN);
    pressKey(SDLK_RETURN);
    ASSERT_NE(chooser(), nullptr);
    waitForActions(chooser(), 2);
    tap(chooser()->getCard(1));
    EXPECT_FALSE(chooser()->isActionEnabled()) << "a damaged save offered for loading";
    pressKey(SDLK_ESCAPE);  // back is the chooser's cancel, not the end of the program
    EXPECT_EQ(chooser(), nullptr);
    step(2);
    ASSERT_NE(find({Title, MainLayer::OptionGroupTag}), nullptr);
    EXPECT_TRUE(director()->getRunningScene());

    pressKey(SDLK_DOWN);
    pressKey(SDLK_DOWN);
    pressKey(SDLK_RETURN);
    ASSERT_NE(chooser(), nullptr);
    waitForActions(chooser(), 2);
    // Right three times: cards 1, 2, 3; confirm selects slot 3, which holds the stored game.
    for (int i = 0; i < 3; ++i)
        pressKey(SDLK_RIGHT);
    pressKey(SDLK_RETURN);
    EXPECT_EQ(chooser()->getSelectedSlot(), 2);
    EXPECT_TRUE(chooser()->isActionEnabled());

    pressKey(SDLK_ESCAPE);
    step(2);
    // About, and its close.
    tapTitleButton(MainLayer::AboutButtonTag);
    ASSERT_NE(mainLayer()->getChildByTag(MainLayer::AboutTag), nullptr);
    tap(mainLayer()->getChildByTag(MainLayer::AboutTag)->getChildByTag(AboutLayer::CloseTag));
    EXPECT_EQ(mainLayer()->getChildByTag(MainLayer::AboutTag), nullptr);
    ASSERT_NE(find({Title, MainLayer::OptionGroupTag}), nullptr);

    // The sound switch turns both settings on, even when only one was on, and both off.
    ASSERT_TRUE(mainLayer()->getSoundFlag());
    tapTitleButton(MainLayer::SoundTag);
    EXPECT_FALSE(settings->getMusicState());
    EXPECT_FALSE(settings->getSoundEffectState());
    tapTitleButton(MainLayer::SoundTag);
    EXPECT_TRUE(settings->getMusicState());
    EXPECT_TRUE(settings->getSoundEffectState());

    pressKey(SDLK_ESCAPE);
    EXPECT_TRUE(director()->isEnding() || !director()->getRunningScene()) << "back on the bare title ends";
}

}  // namespace
}  // namespace lodestar::test
