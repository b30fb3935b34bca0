#pragma once

#include "combat_ui/DefeatLayer.h"

namespace lodestar {

class Combat;
class TowerModel;

// The defeat screen of a tower floor: its enemies and rewards, fight it again for power (the
// quick market on power when there is too little), or leave the battle as lost.
class ChallengeLoseLayer : public DefeatLayer {
  public:
    enum CardTag : int { PowerTag = 10, FirstEnemyHeadTag = 20, FirstRewardTag = 40 };
    static constexpr const char* Atlas = "data/images/system_tower_failure.plist";

    // Null when the battle's floor is not in the tower data.
    static Ptr<ChallengeLoseLayer> create(Ptr<Combat> combat);
    bool init(Ptr<Combat> combat);
    void refight() override;
    void leave() override { backToGame(); }
    void backToGame();
    const TowerModel& getFloor() const { return *floor_; }

  private:
    void showPower();

    Ptr<Combat> combat_;
    Ptr<TowerModel> floor_;
};

}  // namespace lodestar
