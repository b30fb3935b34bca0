/*
 * Turns a floor record into a shown sweep result: generate has init read the battle and pass it,
 * with the tower's pictures, to initWindow, and shows the layer only if that succeeded.
 */
#include "tower/TowerRushLayer.h"

#include "combat/CombatItem.h"
#include "combat/CombatResult.h"
#include "script/CombatEntity.h"
#include "state/Archive.h"
#include "tower/TowerLayer.h"
#include "tower/TowerNode.h"

namespace lodestar {

TowerRushLayer* TowerRushLayer::generate(const TowerModel& floor) {
    Ptr<TowerRushLayer> layer = createWithInit<TowerRushLayer>(floor);
    if (!layer) return nullptr;
    layer->showOn(nullptr);
    return layer.get();
}

bool TowerRushLayer::init(const TowerModel& floor) {
    Ptr<CombatEntity> battle = TowerLayer::floorBattle(floor);
    Archive* archive = Archive::getInstance();
    if (!battle || !archive) return false;
    static const Look TowerLook{TowerLayer::Atlas,    "tower_rush_bg.png", "tower_button_close.png",
                                "tower_exp_bg.png",   "tower_exp_bar.png", "tower_item_box.png",
                                getTowerCharacterHead};
    if (!initWindow(*battle, TowerLook, nullptr)) return false;
    // Comes after initWindow so that the save includes the granted rewards; a failed window
    // returns earlier and writes nothing.
    archive->save();
    return true;
}

}  // namespace lodestar
