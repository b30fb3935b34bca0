#pragma once

#include "platform/Geometry.h"
#include "platform/Ref.h"

namespace lodestar {

class Node;

// Platform key codes. The back key of a phone is code 6, Escape on the desktop.
enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_PAUSE = 1,
    KEY_SCROLL_LOCK = 2,
    KEY_PRINT = 3,
    KEY_SYSREQ = 4,
    KEY_BREAK = 5,
    KEY_ESCAPE = 6,
    KEY_BACK = 6,
    KEY_BACKSPACE = 7,
    KEY_TAB = 8,
    KEY_RETURN = 9,
    KEY_SPACE = 10,
    KEY_LEFT_ARROW = 11,
    KEY_RIGHT_ARROW = 12,
    KEY_UP_ARROW = 13,
    KEY_DOWN_ARROW = 14,
    KEY_F11 = 15,
    KEY_MENU = 16,
    KEY_KP_ENTER = 17,
    KEY_LEFT_SHIFT = 18,
    KEY_RIGHT_SHIFT = 19,
    KEY_LEFT_CTRL = 20,
    KEY_RIGHT_CTRL = 21,
    KEY_LEFT_ALT = 22,
    KEY_RIGHT_ALT = 23,
    KEY_LEFT_SUPER = 24,
    KEY_RIGHT_SUPER = 25,
    KEY_0 = 48,  // digits and letters keep their character codes
    KEY_9 = 57,
    KEY_A = 65,
    KEY_D = 68,
    KEY_S = 83,
    KEY_W = 87,
    KEY_Z = 90,
    // Game controller buttons, in SDL's order of controller buttons.
    KEY_GAMEPAD_A = 100,
    KEY_GAMEPAD_B = 101,
    KEY_GAMEPAD_X = 102,
    KEY_GAMEPAD_Y = 103,
    KEY_GAMEPAD_SELECT = 104,
    KEY_GAMEPAD_GUIDE = 105,
    KEY_GAMEPAD_START = 106,
    KEY_GAMEPAD_LEFT_STICK = 107,
    KEY_GAMEPAD_RIGHT_STICK = 108,
    KEY_GAMEPAD_LEFT_SHOULDER = 109,
    KEY_GAMEPAD_RIGHT_SHOULDER = 110,
    KEY_GAMEPAD_DPAD_UP = 111,
    KEY_GAMEPAD_DPAD_DOWN = 112,
    KEY_GAMEPAD_DPAD_LEFT = 113,
    KEY_GAMEPAD_DPAD_RIGHT = 114,
};

// Modifier keys held, as bits (either side counts).
enum KeyModifier : unsigned {
    MOD_NONE = 0,
    MOD_SHIFT = 1,
    MOD_CTRL = 2,
    MOD_ALT = 4,
    MOD_SUPER = 8,
};

// What the game reads from keys and controllers, whatever the device: see InputMap.
enum class InputAction { Confirm, Back, Menu, Up, Down, Left, Right };

// One finger (or the mouse). Locations are in design units, y upwards.
class Touch : public Ref {
  public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void setTouchInfo(int id, const Vec2& location, bool starting) {
        id_ = id;
        previous_ = starting ? location : location_;
        if (starting) start_ = location;
        location_ = location;
    }

  private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

class Event {
  public:
    enum class Type { Touch, Keyboard, Input, Mouse };
    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }
    // Keeps the event from the listeners after this one.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    Type type_;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

}  // namespace lodestar
