#pragma once

#include "menus/PopupPanel.h"

namespace lodestar {

// A pop-up card beside what it describes (a piece, an item, a pet skill): its window is the child
// tagged CardWindowTag, and a touch outside the window closes it.
class CardPopupPanel : public PopupPanel {
  public:
    static constexpr int CardWindowTag = 1;
    bool onTouchBegan(Touch* touch, Event* event) override;
};

}  // namespace lodestar
