#pragma once

#include "combat_ui/CombatRushLayer.h"
#include "models/TowerModel.h"

namespace lodestar {

// The tower's sweep result: the floor's battle is won without fighting (its rewards granted and
// the game saved when the window is made), in the tower's pictures: each member's experience bar
// counting up from before the rewards, the won items, energy and money.
class TowerRushLayer : public CombatRushLayer {
  public:
    // Over the running scene; null (nothing granted) when the floor's battle cannot be read or no
    // game is being played.
    static TowerRushLayer* generate(const TowerModel& floor);
    bool init(const TowerModel& floor);
};

}  // namespace lodestar
