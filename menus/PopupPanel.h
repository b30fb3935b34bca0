#pragma once

#include "menus/CommonLayer.h"

namespace lodestar {

// A pop-up over a screen (a quantity chooser, an item's details, the quick market): it takes every
// touch while it is open, "back" closes it, and its window drops in from one screen above. Shown
// on a menu screen it is that screen's top child; shown on the running scene it sits above
// everything, scaled like the menu screens and centred.
class PopupPanel : public CommonLayer {
  public:
    // With `veil`, a black layer at alpha 141 covers the screen under the window.
    bool init(bool veil);
    // Adds the panel on top of `parent`, or of the running scene when parent is null.
    void showOn(Node* parent = nullptr);
    // A pop-up (other than `except`) shown on the running scene is open: the screens below it leave
    // their keys alone.
    static bool isOpenOnScene(const PopupPanel* except = nullptr);

  protected:
    // Puts the window on the panel and drops it in.
    void dropIn(Ptr<Node> window, int tag);
    // A button in the window's top-right corner that closes the pop-up.
    void addCloseButton(Node& window, const std::string& frame, int tag);
};

}  // namespace lodestar
