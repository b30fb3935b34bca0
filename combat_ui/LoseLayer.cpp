/*
 * Offers a paid rematch or a return to the title after a defeat, passing both choices on to the
 * battle layer.
 */
#include "combat_ui/LoseLayer.h"

#include "combat_ui/CombatLayer.h"
#include "core/GlobalData.h"

namespace lodestar {

Ptr<LoseLayer> LoseLayer::create() {
    return createWithInit<LoseLayer>();
}

bool LoseLayer::init() {
    // Each step runs only if the one before succeeded; the atlas comes before the buttons.
    return DefeatLayer::init() && useImage(Atlas) &&
           initButtons("defeated_bg.png", "defeated_button_ag.png", Vec2(350, 170),
                       "defeated_button_back.png", Vec2(290, 100));
}

void LoseLayer::refight() {
    GlobalData* account = GlobalData::getInstance();
    // Exactly 10 diamonds are enough.
    if (account->getDiamond() < RefightDiamonds) return openChargeLayer();
    account->addDiamond(-RefightDiamonds);
    account->save();
    if (CombatLayer* layer = battle()) layer->refight();
}

void LoseLayer::backToMainLayer() {
    if (CombatLayer* layer = battle()) layer->backToTitle();
}

}  // namespace lodestar
