#pragma once

#include <functional>
#include <vector>

#include "platform/Button.h"
#include "platform/EventListener.h"

namespace lodestar {

// Keyboard and gamepad play of a screen's buttons: the arrows move a highlight over them in the
// order they were added (left/up go back, right/down go on), "confirm" presses the highlighted
// one as a tap would, "back" runs the screen's own back action. Disabled buttons are skipped.
class ButtonFocus {
  public:
    static inline const Color3B HighlightTint{255, 222, 120};

    // Listens on `owner` (for as long as it stays on the scene); `onBack` may be empty.
    void listen(Node* owner, std::function<void()> onBack);
    void stopListening();
    // Forgets every button (before the screen rebuilds them).
    void clear();
    void add(Button* button, std::function<void()> press);
    // The highlighted button, null when none is.
    Button* current() const;
    void highlight(Button* button);

  private:
    void move(int delta);
    void press();
    void show();

    struct Entry {
        Button* button;
        std::function<void()> press;
    };
    std::vector<Entry> entries_;
    int index_ = -1;
    Ptr<EventListenerInput> listener_;
};

}  // namespace lodestar
