#pragma once

#include <functional>

#include "platform/Action.h"
#include "platform/IntervalActions.h"

namespace lodestar {

class GameLayer;
class Node;
class TMXMap;

// The timed steps of the cut-scenes that act on the map of the running scene. Objects are looked
// up when the step runs, on the map current at that moment; a step whose object is not there does
// nothing.
namespace MapActions {
// The exploration layer of the running scene, if it is a game scene showing a map.
GameLayer* currentLayer();
TMXMap* currentMap();
}  // namespace MapActions

// Runs the inner action on an object of the current map for the inner action's duration: the
// object is found on the first step and held to the end.
class MapRoleIntervalAction : public ActionInterval {
  public:
    using Lookup = std::function<Node*(TMXMap& map)>;
    // The object with that tag in the object layer.
    static Ptr<MapRoleIntervalAction> create(int tag, Ptr<FiniteTimeAction> inner);
    // The map's camera.
    static Ptr<MapRoleIntervalAction> createOnCamera(Ptr<FiniteTimeAction> inner);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // An endless inner action is stepped by frame time and never finishes.
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;
    float getDuration() const override { return inner_->getDuration(); }

  private:
    static Ptr<MapRoleIntervalAction> create(Lookup lookup, Ptr<FiniteTimeAction> inner);
    // Finds and holds the object on the first step; false when it is not there.
    bool begin();

    Lookup lookup_;
    Ptr<FiniteTimeAction> inner_;
    Ptr<Node> object_;
    bool begun_ = false;
};

// Instant: the running game scene runs the inner action on the object with that tag, on its own.
class MapRoleForkAction : public ActionInstant {
  public:
    static Ptr<MapRoleForkAction> create(int tag, Ptr<FiniteTimeAction> inner);
    void update(float t) override;

  private:
    int tag_ = 0;
    Ptr<FiniteTimeAction> inner_;
};

// A move whose target is drawn in depth order by its height (lower on the map is in front).
class MapRoleMoveAction : public MoveBy {
  public:
    static Ptr<MapRoleMoveAction> create(float duration, const Vec2& offset);
    void update(float t) override;
};

// A move after whose every step the map camera is on the leader again.
class CameraFollowMoveAction : public MoveBy {
  public:
    static Ptr<CameraFollowMoveAction> create(float duration, const Vec2& offset);
    void update(float t) override;
};

// Base of the instant map steps: run once, on the layer of the running scene.
class MapInstantAction : public ActionInstant {
  public:
    void update(float t) override;

  protected:
    virtual void run(GameLayer& layer) = 0;
};

// Puts a node on the map at a position relative to an object (tag 0: to the map), sorted by its
// height unless a depth was given.
class MapAddChildAction : public MapInstantAction {
  public:
    static Ptr<MapAddChildAction> create(Ptr<Node> node, const Vec2& position, int relativeTag,
                                         bool keepZOrder);

  protected:
    void run(GameLayer& layer) override;

  private:
    Ptr<Node> node_;
    Vec2 position_;
    int relativeTag_ = 0;
    bool keepZOrder_ = false;
};

class MapRemoveChildAction : public MapInstantAction {
  public:
    static Ptr<MapRemoveChildAction> create(int tag);

  protected:
    void run(GameLayer& layer) override;

  private:
    int tag_ = 0;
};

class MapAlterVisibleAction : public MapInstantAction {
  public:
    static Ptr<MapAlterVisibleAction> create(int tag, bool visible);

  protected:
    void run(GameLayer& layer) override;

  private:
    int tag_ = 0;
    bool visible_ = true;
};

class MapAlterOpacityAction : public MapInstantAction {
  public:
    static Ptr<MapAlterOpacityAction> create(int tag, uint8_t opacity);

  protected:
    void run(GameLayer& layer) override;

  private:
    int tag_ = 0;
    uint8_t opacity_ = 255;
};

// Figure `index` jumps to an entry point and the followers forget the steps behind them.
class AdjustRolePositionAction : public MapInstantAction {
  public:
    static Ptr<AdjustRolePositionAction> create(int index, int entryPointId);

  protected:
    void run(GameLayer& layer) override;

  private:
    int index_ = 0;
    int entryPointId_ = 0;
};

// The camera is placed on the leader again.
class AdjustCameraAction : public MapInstantAction {
  public:
    static Ptr<AdjustCameraAction> create() { return make<AdjustCameraAction>(); }

  protected:
    void run(GameLayer& layer) override;
};

}  // namespace lodestar
