#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/EventListener.h"

namespace lodestar {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Delivers touches, keys, input actions and the mouse wheel. Order: fixed priorities below 0 (lowest
// first), then listeners of nodes front-most first (reverse drawing order), then fixed priorities
// above 0. A touch begins only for node listeners whose node is not clipped away there by an
// enclosing clipping node. Listeners may add or remove listeners and nodes, their own included,
// while an event is being delivered; a listener added during a touch does not hear the rest of it.
class EventDispatcher {
  public:
    // The listener only hears events while its node is part of the running scene.
    void addEventListenerWithSceneGraphPriority(Ptr<EventListener> listener, Node* node);
    // `priority` must not be 0 (reserved for scene-graph listeners); 0 is refused.
    bool addEventListenerWithFixedPriority(Ptr<EventListener> listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t getListenerCount() const { return listeners_.size(); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // `location` in design units.
    void dispatchTouch(TouchPhase phase, int touchId, const Vec2& location);
    // Keys and controller buttons. A press the keyboard listeners did not stop then arrives as the
    // action the running scene's InputMap binds to the key, unless a scene fade is under way.
    void dispatchKey(KeyCode key, bool pressed);
    // Delivers an action as if a key bound to it was pressed (tests, on-screen controls).
    void dispatchAction(InputAction action);
    // `location` in design units; `scroll` in notches, y up.
    void dispatchMouseScroll(const Vec2& location, const Vec2& scroll);

    // Keys and controller buttons held now (as dispatched).
    bool isKeyDown(KeyCode key) const { return keysDown_.count(key) > 0; }
    const std::set<KeyCode>& getKeysDown() const { return keysDown_; }
    // KeyModifier bits of the modifier keys held now.
    unsigned getModifiers() const;
    // Forgets the keys held (a reset; a window that lost the keyboard reports its releases itself).
    void releaseAllKeys() { keysDown_.clear(); }
    // Cancels every touch in progress (a scene change).
    void cancelAllTouches();
    // Whether a touch, a key or an input action would reach some listener now: an enabled one of
    // the dispatcher's own priority, or of a node that is in the running scene and shown.
    bool canHearInput() const;
    // The listeners that took a touch in progress (empty when none did or it is over).
    std::vector<EventListenerTouchOneByOne*> getTouchClaimants(int touchId) const;

  private:
    std::vector<Ptr<EventListener>> orderedListeners(EventListener::Type type) const;
    std::vector<Ptr<EventListener>> listeners_;
    std::set<KeyCode> keysDown_;
    struct ActiveTouch {
        Ptr<Touch> touch;
        std::vector<Ptr<EventListenerTouchOneByOne>> claimedBy;
    };
    std::map<int, ActiveTouch> touches_;
    unsigned nextOrder_ = 0;
    bool enabled_ = true;
};

}  // namespace lodestar
