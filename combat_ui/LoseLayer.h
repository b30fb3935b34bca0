#pragma once

#include "combat_ui/DefeatLayer.h"

namespace lodestar {

// The defeat screen of a battle that may not be lost: fight it again for diamonds (the recharge
// screen when there are too few), or go back to the title.
class LoseLayer : public DefeatLayer {
  public:
    static constexpr int RefightDiamonds = 10;
    static constexpr const char* Atlas = "data/images/battle_defeated.plist";

    static Ptr<LoseLayer> create();
    bool init() override;
    void refight() override;
    void leave() override { backToMainLayer(); }
    void backToMainLayer();
};

}  // namespace lodestar
