#pragma once

#include <functional>

#include "platform/Event.h"
#include "platform/Ref.h"

namespace lodestar {

class EventListener : public Ref {
  public:
    enum class Type { TouchOneByOne, Keyboard, Input, Mouse };
    explicit EventListener(Type type) : type_(type) {}
    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

  private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;  // 0: ordered by the scene graph
    unsigned order_ = 0;
};

// One touch at a time per listener: began answers whether the listener takes the touch; only a
// listener that took it hears its moves and end. A swallowing listener that takes a touch keeps it
// from the listeners below it.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static Ptr<EventListenerTouchOneByOne> create() { return make<EventListenerTouchOneByOne>(); }
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

  private:
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
  public:
    static Ptr<EventListenerKeyboard> create() { return make<EventListenerKeyboard>(); }
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

// The input actions of the running scene's InputMap, front-most screen first. An action stops at
// the first listener with a handler for it, so a box over a menu takes "back" before the menu; a
// modal listener (setSwallowActions) also stops the actions it has no handler for. Listeners of
// hidden nodes hear nothing.
class EventListenerInput : public EventListener {
  public:
    static Ptr<EventListenerInput> create() { return make<EventListenerInput>(); }
    // Creates a listener that lives as long as `node` stays in the scene.
    static Ptr<EventListenerInput> addTo(Node* node);
    EventListenerInput() : EventListener(Type::Input) {}
    void setSwallowActions(bool swallow) { swallow_ = swallow; }
    bool isSwallowActions() const { return swallow_; }
    // Whether this listener handles `action` (has a handler for it).
    bool handles(InputAction action) const;

    std::function<void(Event*)> onConfirm;
    std::function<void(Event*)> onBack;
    std::function<void(Event*)> onMenu;
    // One step of Up (0, 1), Down (0, -1), Left (-1, 0) or Right (1, 0).
    std::function<void(Vec2 step, Event*)> onMove;

  private:
    bool swallow_ = false;
};

// The mouse beyond its role as a finger. `location` in design units; `scroll` in wheel notches,
// y up (away from the player), x right.
class EventListenerMouse : public EventListener {
  public:
    static Ptr<EventListenerMouse> create() { return make<EventListenerMouse>(); }
    EventListenerMouse() : EventListener(Type::Mouse) {}
    std::function<void(Vec2 location, Vec2 scroll, Event*)> onMouseScroll;
};

}  // namespace lodestar
