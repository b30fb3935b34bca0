#pragma once

#include <string>

#include "core/GameScene.h"
#include "map/GameLayer.h"
#include "map/JoyStick.h"
#include "map/TMXMap.h"
#include "support/ScreenTest.h"

namespace lodestar::test {

// The asset tree of the exploration tests: the TMX maps and scene files of tests/fixtures/map, the
// records of the state tests, and small generated pictures for the tiles, the figures, the
// controls and the bubbles. Made once per test program.
const std::string& mapAssetRoot();

// A party of the given heroes (role ids), standing at (x, y) facing `direction` when saved.
std::string savedGameJson(const std::string& heroes, float x = 0, float y = 0, int direction = 1);

// Exploration screen tests at 1136 x 640 (scale factor 1) over the fixture tree.
class MapScreenTest : public ScreenTest {
  protected:
    MapScreenTest() {
        frameWidth = 1136;
        frameHeight = 640;
    }
    void SetUp() override;
    void TearDown() override;

    // A game scene on `scene` at `entry` with the party of `heroes`, on screen with the controls.
    GameScene* enter(const std::string& scene, int entry, const std::string& heroes = "[1, 2, 3]");

    GameScene* game() const { return game_; }
    GameLayer* layer() const { return game_ ? dynamic_cast<GameLayer*>(game_->getGameLayer()) : nullptr; }
    TMXMap* map() const { return layer() ? layer()->getMap() : nullptr; }
    RoleSprite* figure(size_t index) const { return map() ? map()->getCharacter(index) : nullptr; }
    JoyStick* stick() const { return layer() ? layer()->getJoyStick() : nullptr; }

    // Holds the joystick at full deflection towards `direction` (screen space) for `frames`.
    void dragStick(Vec2 direction, int frames, float dt = 1.0f / 60);
    // The leader's foot point, as the saved game stores it.
    Vec2 foot() const;

  private:
    GameScene* game_ = nullptr;
};

}  // namespace lodestar::test
