#pragma once

#include <functional>
#include <vector>

#include "platform/Button.h"
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "state/UserItem.h"

namespace lodestar {

// The forge's right side while strengthening: the chosen piece with its stars and base
// attributes; the stone slot, the chance and the cost, the blessing scroll's box and the
// strengthen button; and what breaking the piece would give, with the decompose button.
class ForgeDetailPanel : public Node {
  public:
    enum Tag : int {
        NameTag = 1,
        StarsTag,
        IconTag,
        StoneSlotTag,
        ChanceTag,
        CostTag,
        CheckBoxTag,
        ScrollCountTag,
        StrengthenTag,
        DecomposeStoneTag,
        DecomposeTag,
        EmptyTag,
    };
    static constexpr float StarStep = 30;

    struct Selection {
        Ptr<UserEquipment> piece;
        Ptr<UserItem> stone;
        bool blessed = false;
    };
    struct Handlers {
        std::function<void()> stoneSlot, checkBox, strengthen, decompose;
    };

    static Ptr<ForgeDetailPanel> create(const Selection& selection, Handlers handlers);
    bool init(const Selection& selection, Handlers handlers);

    // The strengthening show: sparks at the next star place, then the new star lit, or smoke
    // and, when a star was lost, smoke on the last one. Answers how long it plays.
    float playStarChange(int starsNow);

    Button* getStrengthenButton() const { return getChildByTag<Button>(StrengthenTag); }
    Button* getDecomposeButton() const { return getChildByTag<Button>(DecomposeTag); }
    int getShownStars() const { return int(stars_.size()); }

  private:
    void buildPiece();
    void buildStone();
    void buildDecompose();
    Vec2 starSpot(int index) const;

    Selection selection_;
    Handlers handlers_;
    std::vector<Sprite*> stars_;
};

}  // namespace lodestar
