/*
 * Closes on a touch outside the window, or any touch without one, and claims it.
 */
#include "menus/CardPopupPanel.h"

namespace lodestar {

bool CardPopupPanel::onTouchBegan(Touch* touch, Event*) {
    Node* window = getChildByTag(CardWindowTag);
    if (!window || !window->hitTest(touch->getLocation())) close();
    return true;
}

}  // namespace lodestar
