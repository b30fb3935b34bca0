#pragma once

// Screen tests of the title, save and daily screens, played on the shipped game (its first map is
// their subject): the build's data folder, a private writable directory for the whole program
// (the store stays open once used), emptied slots and a fresh account before every test, and the
// game service at a host the test chooses (by default one where nothing answers).

#include <string>

#include "core/GameScene.h"
#include "core/MainScene.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

namespace lodestar::test {

class TitleTest : public ScreenTest {
  protected:
    // A loopback port where nothing listens.
    static constexpr const char* SilentHost = "http://127.0.0.1:9";

    void SetUp() override;
    void TearDown() override;

    // Boots the title scene and lets its layer come on screen.
    void bootTitle();
    MainScene* title() { return dynamic_cast<MainScene*>(scene()); }
    GameScene* game() { return dynamic_cast<GameScene*>(scene()); }
    // Steps until the game scene runs with its map on screen and the player in control.
    bool waitForPlay(float seconds = 20);
    // Whether the controls (joystick) are shown on the map.
    bool controlsShown();
    // The leader's foot point on the map.
    Vec2 leaderFoot();
    // Answers the open yes/no question.
    void answerYes();
    // Makes a saved game in `slot` from the new game, the leader at `foot`.
    void storeGame(int slot, const std::string& scene, Vec2 foot);
    // Writes a value into a slot that is no saved game.
    void damageSlot(int slot);
};

}  // namespace lodestar::test
