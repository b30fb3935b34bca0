#pragma once

#include "platform/Node.h"
#include "state/Character.h"
#include "state/UserItem.h"

namespace lodestar {

// What the forge and the item screen show of a piece of equipment.
namespace equipment_card {

enum Tag : int {
    NameTag = 50,
    StarsTag,
    EnchantTag,
    IconTag,
    UsingTag,
    TypeTag,
    LevelTag,
    BasicTag,
    ExtraTag,
};
inline const Color4B BonusGreen(57, 211, 31, 255);
inline const Color4B LossRed(209, 24, 24, 255);
inline const Color4B SuitsGold(255, 197, 65, 255);
inline const Color4B UnsuitedRed(250, 78, 78, 255);

// The lines "name  +base" (and "+bonus" in green when the piece has stars) for every attribute
// from MaxExp to APGain with a base value, top-left anchored at `topLeft`, `step` apart. Answers
// the y below the last line.
float addBasicLines(Node& parent, const UserEquipment& piece, Vec2 topLeft, float step);
// The whole card on a window of the pop-up's size: name, ten star places `starStep` apart, the
// enchantment, the icon, type and level lines (coloured by whether they suit `hero` when one is
// given), the bar, "基本属性" and "附加属性".
void build(Node& window, const UserEquipment& piece, const Character* hero, float starStep);
// A row of star pictures, centred on the node's origin: lit ones, then (with `places`) empty ones.
Ptr<Node> stars(int lit, int places, float step);

}  // namespace equipment_card
}  // namespace lodestar
