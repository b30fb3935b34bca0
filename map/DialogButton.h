#pragma once

#include "platform/EventListener.h"
#include "platform/Sprite.h"

namespace lodestar {

// The action button beside the joystick: runs the Click trigger the leader is touching. The
// "confirm" key or button presses it too.
class DialogButton : public Sprite {
  public:
    static constexpr const char* Frame = "dialog_button.png";
    static constexpr const char* PressedFrame = "dialog_selected_button.png";

    // Null without its frame.
    static Ptr<DialogButton> create();
    bool init() override;

    // Runs the map's current Click trigger when it can run.
    void doProcess();
    bool isPressed() const { return getChildrenCount() > 0; }

    void onEnter() override;
    void onExit() override;

  private:
    bool inside(Vec2 world) const;
    void press();
    Ptr<EventListenerTouchOneByOne> listener_;
    Ptr<EventListenerInput> confirm_;
};

}  // namespace lodestar
