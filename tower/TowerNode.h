#pragma once

#include <functional>
#include <string>

#include "platform/Button.h"

namespace lodestar {

// A hero's head on the tower (1, 2, 3); empty for any other id.
std::string getTowerCharacterHead(int characterId);

// One floor on the tower: the base picture for the first floor, a storey for the others, its
// number in the tower's number font and whether it has been cleared. The selected floor carries
// the party's heads. Tapping it (not a scroll) calls back with the floor.
class TowerNode : public Button {
  public:
    enum Tag : int { NumberTag = 1, WordTag, HeadsTag };
    static constexpr const char* NumberFont = "data/fonts/numberlist_tower.png";
    static constexpr int NumberWidth = 14, NumberHeight = 18;
    // The number's height on the node, in the node's own units.
    static constexpr float BaseNumberY = 240, StoreyNumberY = 90;

    // Null when the picture is not loaded. `glyphScale` keeps the number's glyphs at their size
    // on a node drawn smaller.
    static Ptr<TowerNode> create(int floor, bool base, bool cleared, float glyphScale,
                                 std::function<void(int floor)> onClick);

    int getFloor() const { return floor_; }
    // Shows (or hides) the heads of the party members.
    void buildSelected();
    void removeSelected();

  private:
    void onClick();

    int floor_ = 0;
    float numberY_ = 0;
    std::function<void(int)> onClick_;
};

}  // namespace lodestar
