#pragma once

#include <functional>
#include <string>

#include "platform/EventListener.h"
#include "platform/Sprite.h"

namespace lodestar {

class ScrollView;

// A sprite that acts when tapped, the way every screen's buttons behave: a touch that begins on
// it enlarges it to PressedScale times its size and is taken; moving off shrinks it back, moving
// on again enlarges it; lifting the finger on it shrinks it back, plays its sound and calls back;
// lifting it elsewhere, or a cancelled touch, does nothing. A disabled button is drawn grey and
// ignores touches. Inside a scroll view the touch is shared with the view, and one that moved
// more than ScrollMoves times (or scrolled the view) is a scroll, not a press.
class Button : public Sprite {
  public:
    using Callback = std::function<void(Button*)>;
    static constexpr float PressedScale = 1.1f;
    static constexpr int ScrollMoves = 5;

    // Null when the frame is not loaded or the picture cannot be read.
    static Ptr<Button> create(const std::string& frameName, Callback callback = nullptr);
    static Ptr<Button> createWithFile(const std::string& picture, Callback callback = nullptr);
    // A button with no picture of its own, drawn by the children put on it.
    static Ptr<Button> createWithSize(const Size& size, Callback callback = nullptr);
    Button();

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // An effect played through AudioEngine on every press; empty (the default) plays none.
    void setSoundName(const std::string& path) { soundName_ = path; }
    const std::string& getSoundName() const { return soundName_; }
    // Disabling draws the button grey and drops a touch in progress.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // A touch is on the button now (it is enlarged).
    bool isPressed() const { return pressed_; }

    void onEnter() override;
    void onExit() override;

  private:
    void listen();
    void release();  // forgets the touch and shrinks back
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void setPressed(bool pressed);

    Callback callback_;
    std::string soundName_;
    bool enabled_ = true;
    Ptr<EventListenerTouchOneByOne> listener_;
    ScrollView* scrollView_ = nullptr;  // the enclosing view while on stage
    int touchId_ = -1;
    int moves_ = 0;
    bool pressed_ = false;
    bool scrolling_ = false;
    float restScaleX_ = 1, restScaleY_ = 1;
};

}  // namespace lodestar
