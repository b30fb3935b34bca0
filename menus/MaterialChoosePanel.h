#pragma once

#include <functional>
#include <string>
#include <vector>

#include "menus/PopupPanel.h"

namespace lodestar {

// The chooser of the forge's stones and of the pets' food: five slots with the items' icons,
// names and amounts (red at 0) over a dimmed screen. Touching a slot marks it; confirm hands the
// chosen slot to the opener, who puts an owned item to use or opens the quick market for one
// that is not; the chooser closes either way.
class MaterialChoosePanel : public PopupPanel {
  public:
    enum Tag : int { WindowTag = 1, CloseTag, ConfirmTag, FirstSlotTag = 10 };
    enum SlotTag : int { SlotBoxTag = 1, SlotIconTag, SlotNameTag, SlotAmountTag, SlotSelectedTag };

    // The pictures of one chooser.
    struct Look {
        std::string window, close, confirm, box, selected;
    };
    static const Look StoneLook;
    static const Look FoodLook;

    using Chosen = std::function<void(int slot, int itemId)>;
    static Ptr<MaterialChoosePanel> create(const Look& look, std::vector<int> itemIds, Chosen chosen);
    bool init(const Look& look, std::vector<int> itemIds, Chosen chosen);
    void rebuild() override {}

    int getChosenSlot() const { return chosen_; }
    Node* getSlot(int index) const;

  private:
    void choose(int index);

    Look look_;
    std::vector<int> itemIds_;
    Chosen onChosen_;
    int chosen_ = -1;
};

}  // namespace lodestar
