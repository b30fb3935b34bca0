#pragma once

#include <functional>
#include <string>
#include <vector>

#include "menus/CardPopupPanel.h"
#include "platform/Button.h"
#include "state/Character.h"

namespace lodestar {

// A piece's card over the forge or the item screen, placed beside the cell or slot it was opened
// from, with the buttons its opener gives it (select for the forge; put on or take off and the
// forge for the item screen). A touch outside the window closes it; so does each button, after
// its action.
class EquipmentPopupPanel : public CardPopupPanel {
  public:
    enum Tag : int { WindowTag = CardWindowTag, FirstButtonTag = 10 };
    static constexpr float StarStep = 25;
    static constexpr const char* AffixAtlas = "data/images/affix.plist";

    struct Action {
        std::string frame;
        const char* sound = nullptr;
        bool enabled = true;
        std::function<void()> act;
    };

    // `hero` colours the type and level lines by whether they suit; `at` is where the window's
    // centre goes on the screen (kept on it).
    static Ptr<EquipmentPopupPanel> create(Ptr<UserEquipment> piece, Ptr<Character> hero, Vec2 at,
                                           std::vector<Action> actions);
    bool init(Ptr<UserEquipment> piece, Ptr<Character> hero, Vec2 at, std::vector<Action> actions);
    void rebuild() override {}

    UserEquipment* getPiece() const { return piece_.get(); }
    Button* getButton(size_t index) const;

  private:
    Ptr<UserEquipment> piece_;
    Ptr<Character> hero_;
};

// Where a pop-up's window goes beside a node: `dx` to the right of its centre (left when
// negative), in the coordinates of the menu screen the node stands on.
Vec2 besideNode(Node& node, float dx, float dy = 0);

}  // namespace lodestar
