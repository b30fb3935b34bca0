/*
 * Plays the in-game save and load screen through its buttons, against real slots in the key-value
 * store. Each test starts a game in slot 0, opens the screen over it and works on another slot, so
 * the running game and the stored one can be told apart. What a slot holds is checked by reading
 * it again with MiniArchive, and what the player sees by looking at its row. Slots prepared by a
 * test must be written before play(), because storing a game replaces the current Archive.
 */
#include "map/GameLayer.h"
#include "script/OptionBox.h"
#include "state/Archive.h"
#include "state/MiniArchive.h"
#include "title/ArchiveLayer.h"
#include "title/TitleFixture.h"

namespace lodestar::test {
namespace {

class SaveLoadScreenTest : public TitleTest {
  protected:
    // A new game on its first map, the player in control.
    void play() {
        ASSERT_TRUE(Archive::init(0, GameMode::Normal));
        Ptr<GameScene> scene = GameScene::create("data/scenes/qingshi_smithy.dat", 1, false);
        ASSERT_TRUE(scene);
        boot(scene);
        ASSERT_TRUE(waitForPlay());
    }
    // Returns null when the screen is not the first layer, which callers assert on. The wait lets
    // its opening movement end, so that later taps hit the buttons where they rest.
    ArchiveLayer* openScreen(bool maySave = true) {
        game()->showSystemLayer(ArchiveLayer::create(maySave));
        auto* screen = game()->getFirstLayerAs<ArchiveLayer>();
        if (screen) waitForActions(screen, 2);
        return screen;
    }
    // Looks the screen up on every call and keeps no pointer, so it gives null once the screen or
    // the game scene has gone.
    ArchiveEntry* row(int slot) {
        auto* screen = game() ? game()->getFirstLayerAs<ArchiveLayer>() : nullptr;
        return screen ? screen->getEntry(slot) : nullptr;
    }
    // Holds the key for 0.4 seconds and returns where the leader stands after two more frames.
    // That point is what gets saved or compared.
    Vec2 walk(SDL_Keycode key) {
        holdKey(key, 0.4f);
        step(2);
        return leaderFoot();
    }
};

TEST_F(SaveLoadScreenTest, SaveToASlotLoadItBackAndWalkOnAsInAFreshScene) {
    play();
    const Vec2 savedAt = walk(SDLK_RIGHT);
    ASSERT_NE(openScreen(), nullptr);
    // Slot 2 is still empty here, so there is nothing to load; the same button must turn on after
    // the save.
    EXPECT_FALSE(row(2)->getChildByTag<Button>(ArchiveEntry::LoadTag)->isEnabled());
    tap(row(2)->getChildByTag(ArchiveEntry::SaveTag));  // empty: saved at once
    ASSERT_NE(row(2)->getSummary(), nullptr);
    EXPECT_TRUE(row(2)->getChildByTag<Button>(ArchiveEntry::LoadTag)->isEnabled());
    EXPECT_TRUE(row(2)->getChildByTag<Button>(ArchiveEntry::DeleteTag)->isEnabled());
    EXPECT_TRUE(find(byText("韩家铁匠铺")).visible());
    game()->removeFirstLayer();
    ASSERT_TRUE(waitForPlay());

    // The leader walks off after saving. Without this distance, a load that left the position
    // alone would pass the checks below.
    const Vec2 elsewhere = walk(SDLK_UP);
    ASSERT_GT(elsewhere.distance(savedAt), 20) << "the leader did not walk";
    ASSERT_NE(openScreen(), nullptr);
    tap(row(2)->getChildByTag(ArchiveEntry::LoadTag));
    answerYes();
    // The saved game, on its map, at its place, with the controls and the play counter of a fresh
    // scene, and the screen gone.
    ASSERT_TRUE(waitForPlay());
    step(30);
    EXPECT_EQ(game()->getPlayCounter(), 1);
    EXPECT_EQ(game()->getFirstLayer(), nullptr);
    EXPECT_TRUE(controlsShown());
    EXPECT_NEAR(leaderFoot().x, savedAt.x, 0.5f);
    EXPECT_NEAR(leaderFoot().y, savedAt.y, 0.5f);
    EXPECT_GT(walk(SDLK_UP).distance(savedAt), 20) << "the loaded game cannot be played";
}

TEST_F(SaveLoadScreenTest, DeleteAsksThenEmptiesTheSlotAndTheRunningGameGoesOn) {
    // storeGame makes slot 4 the current Archive; play() then starts the game in slot 0, which the
    // last check of this test relies on.
    storeGame(4, "data/scenes/qingshi_smithy.dat", Vec2(200, 200));
    play();
    ASSERT_NE(openScreen(false), nullptr);
    ArchiveLayer* screen = game()->getFirstLayerAs<ArchiveLayer>();
    ArchiveEntry* entry = screen->getEntry(4);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getChildByTag(ArchiveEntry::SaveTag), nullptr) << "the load screen does not save";
    // The press only opens the question. The stored game must survive until the yes, which is why
    // the slot is read both before and after the answer.
    entry->pressDelete();
    step(2);
    EXPECT_NE(MiniArchive::load(4), nullptr) << "deleted before the answer";
    answerYes();
    EXPECT_EQ(MiniArchive::load(4), nullptr);
    EXPECT_EQ(entry->getSummary(), nullptr);
    EXPECT_NE(entry->getChildByTag(ArchiveEntry::TextTag), nullptr);
    EXPECT_FALSE(entry->getChildByTag<Button>(ArchiveEntry::DeleteTag)->isEnabled());
    ASSERT_NE(Archive::getInstance(), nullptr);
    EXPECT_EQ(Archive::getInstance()->getSlot(), 0);
}

TEST_F(SaveLoadScreenTest, ADamagedSlotCannotBeLoadedAndSavingOverItAsksFirst) {
    damageSlot(1);
    play();
    ASSERT_NE(openScreen(), nullptr);
    EXPECT_TRUE(find(byText(ArchiveEntry::DamagedText)).visible());
    EXPECT_FALSE(row(1)->getChildByTag<Button>(ArchiveEntry::LoadTag)->isEnabled());
    // Calls the row's handler directly, so it is the handler itself, and not just the disabled
    // button, that has to refuse.
    row(1)->pressLoad();
    step(2);
    EXPECT_TRUE(findAll(byType<OptionBox>()).empty()) << "a damaged save offered for loading";
    tap(row(1)->getChildByTag(ArchiveEntry::SaveTag));
    // At this point only the question has been opened, so the damaged value must still be in the
    // slot; the yes then writes a readable game over it.
    EXPECT_TRUE(MiniArchive::load(1)->isDamaged()) << "written over without asking";
    answerYes();
    ASSERT_NE(MiniArchive::load(1), nullptr);
    EXPECT_FALSE(MiniArchive::load(1)->isDamaged());
    EXPECT_TRUE(row(1)->getChildByTag<Button>(ArchiveEntry::LoadTag)->isEnabled());
}

}  // namespace
}  // namespace lodestar::test
