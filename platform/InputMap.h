#pragma once

#include <map>
#include <optional>

#include "platform/Event.h"
#include "platform/Geometry.h"
#include "platform/Ref.h"

namespace lodestar {

// How the running scene reads keys and game controllers: as a direction held, and as actions
// (confirm, back, menu, one step up / down / left / right) delivered to EventListenerInput
// listeners front-most screen first. Each scene has its own map (Scene::getInputMap), so a screen
// may rebind keys without touching the next one. The default bindings:
//   Confirm  Enter, keypad Enter, Space, gamepad A
//   Back     Escape (also the phone's back key), gamepad B
//   Menu     the menu key, gamepad Start
//   Up/Down/Left/Right  the arrows, W A S D, the d-pad
// While a text field takes the keyboard, keyboard keys are typing: they make no actions and no
// direction (controller buttons still do).
class InputMap : public Ref {
  public:
    static Ptr<InputMap> create();
    InputMap();

    // A key makes at most one action; binding it again replaces the old one.
    void bind(KeyCode key, InputAction action);
    void unbind(KeyCode key);
    std::optional<InputAction> getAction(KeyCode key) const;

    // Where the player pushes now, y up, length at most 1: the keys held that are bound to
    // Up/Down/Left/Right (normalised, so a diagonal is as long as a straight line), the left
    // stick of the controllers and the virtual stick, added and cut back to length 1.
    Vec2 getDirection() const;
    // A stick that is not a controller (an on-screen stick, or a test); held until set to zero.
    void setVirtualStick(Vec2 stick) { virtualStick_ = stick; }
    Vec2 getVirtualStick() const { return virtualStick_; }

    // The unit step of Up (0, 1), Down (0, -1), Left (-1, 0), Right (1, 0); zero for the others.
    static Vec2 stepOf(InputAction action);

  private:
    std::map<KeyCode, InputAction> bindings_;
    Vec2 virtualStick_;
};

}  // namespace lodestar
