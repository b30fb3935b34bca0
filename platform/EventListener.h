#pragma once

#include <functional>

#include "platform/Event.h"
#include "platform/Ref.h"

namespace lodestar {

class EventListener : public Ref {
  public:
    enum class Type { TouchOneByOne, Keyboard };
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

}  // namespace lodestar
