#pragma once

#include <functional>
#include <string>
#include <vector>

#include "combat/BattleStarter.h"
#include "combat/Combat.h"
#include "combat_ui/CombatLayer.h"
#include "support/ScreenTest.h"

namespace lodestar::test {

// Battle screen tests at the design size, over the small data set in tests/fixtures/combat_ui and
// the pictures the asset generator made for the build. The asset root is a copy of this program's
// own, so tests may add scripts to it.
class CombatUiTest : public ScreenTest {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A saved game with heroes 1..`heroes` at `level` (hero 1 with the fixture's skills, 1103 not
    // learnt), medicines 20001 x3, 20002 x0 and 20003 x1, and the given shortcuts of hero 1.
    static std::string game(int heroes = 1, int level = 30, int hp = -1, const std::string& shortcuts = "");
    // Writes a script into the asset tree's script folder.
    static void writeScript(const std::string& name, const std::string& json);

    // Opens the battle screen on a scene of its own; with `begin` the battle starts (banner first).
    CombatLayer* open(std::vector<EnemyPair> enemies, bool begin = true);
    static constexpr float LongFrameSeconds = 0.05f;
    // Steps in frames of LongFrameSeconds until `done` holds; false when it still does not.
    bool stepInLongFrames(const std::function<bool()>& done, int maxFrames);
    // Steps until a party member waits for its command and its buttons accept touches.
    bool waitForCommand(int maxFrames = 300);
    // Steps until the battle is over and the screen has ended it (through the victory screen's
    // "continue" when it was won).
    bool waitForEnd(int maxFrames = 1000);

    Ptr<Combat> combat;
    Ptr<CombatLayer> layer;
    std::vector<bool> endings;  // what the end handler was told
};

}  // namespace lodestar::test
