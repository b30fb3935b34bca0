/*
 * Declares actions whose whole effect is one update call: calling back, showing, hiding, placing
 * or removing a node. The static create functions build them and store what update will need, so
 * the node stays untouched until update runs.
 */
#pragma once

#include <functional>

#include "platform/Action.h"
#include "platform/Geometry.h"

namespace lodestar {

class CallFunc : public ActionInstant {
  public:
    static Ptr<CallFunc> create(std::function<void()> callback);
    void update(float t) override;

  private:
    // Kept after it has run, so objects the callback owns live as long as the action.
    std::function<void()> callback_;
};

// A call-back that receives the node running it.
class CallFuncN : public ActionInstant {
  public:
    static Ptr<CallFuncN> create(std::function<void(Node*)> callback);
    void update(float t) override;

  private:
    std::function<void(Node*)> callback_;
};

class Show : public ActionInstant {
  public:
    static Ptr<Show> create() { return make<Show>(); }
    void update(float t) override;
};

class Hide : public ActionInstant {
  public:
    static Ptr<Hide> create() { return make<Hide>(); }
    void update(float t) override;
};

class Place : public ActionInstant {
  public:
    static Ptr<Place> create(const Vec2& position);
    void update(float t) override;

  private:
    // Goes to setPosition unchanged: a position, not an offset.
    Vec2 position_;
};

// Removes the node running it from its parent (cleaning it up).
class RemoveSelf : public ActionInstant {
  public:
    static Ptr<RemoveSelf> create() { return make<RemoveSelf>(); }
    void update(float t) override;
};

}  // namespace lodestar
