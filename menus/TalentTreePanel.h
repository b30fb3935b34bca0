#pragma once

#include <vector>

#include "menus/TalentPopupPanel.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "state/Character.h"

namespace lodestar {

// The right side of the talent screen: the hero's talent points and the tree, one node per talent
// (grey until learnt, with its level tag). Tapping a node opens its card beside it.
class TalentTreePanel : public Node {
  public:
    enum Tag : int {
        PointsMarkTag = 1,
        PointsTag,
        LinesTag,
        PopupTag,
        LevelTagTag,
        LevelTextTag,
        FirstNodeTag = 100
    };
    // The tree picture's centre and the points, from the screen's centre.
    static constexpr float LinesX = 90, LinesY = -15, PointsX = -330, PointsY = 215;
    static constexpr const char* OpenSound = "sound40";
    static inline const Color4B LevelColour{222, 211, 151, 255};

    static Ptr<TalentTreePanel> create(Ptr<Character> hero);
    bool init(Ptr<Character> hero);

    // After a level was learnt: the points and every node again from the hero's state.
    void refresh();
    // The sprite's level tag again: "level/levels".
    void buildLevelTag(Button* node);
    // Where the card of a node at `nodeAt` opens.
    static Vec2 popupPosition(Vec2 nodeAt);

    // The nodes in the order they were placed.
    const std::vector<Button*>& getNodes() const { return nodes_; }
    // The node of a talent id; null when the tree does not show it.
    Button* getNode(int talentId) const;
    TalentPopupPanel* getPopup() const { return getChildByTag<TalentPopupPanel>(PopupTag); }

  private:
    void openPopup(size_t index);

    Ptr<Character> hero_;
    Label* points_ = nullptr;
    std::vector<Button*> nodes_;
    std::vector<Ptr<TalentModel>> talents_;
};

}  // namespace lodestar
