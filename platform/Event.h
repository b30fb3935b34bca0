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
    KEY_0 = 48,  // digits and letters keep their character codes
    KEY_9 = 57,
    KEY_A = 65,
    KEY_Z = 90,
};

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
    enum class Type { Touch, Keyboard };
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
