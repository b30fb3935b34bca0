#pragma once

#include <string>

#include "core/SceneLayers.h"
#include "platform/Json.h"
#include "platform/Node.h"
#include "script/CompositeEntity.h"

namespace lodestar {

class GameScene;

// The kinds of trigger a scene places on its map's bodies.
enum class EntityUnitType : int {
    Click = 0,              // the action button while the leader touches the body (solid)
    Collision = 1,          // the leader walking into the body (sensor), taking control
    Sensor = 2,             // the same, leaving the player walking
    TranslucentSensor = 3,  // any figure inside turns half transparent (no script)
    Plain = 4,              // run by code only: the opening and the encounter trigger (solid)
};

// A trigger: binds a script (its child) to a map body by id. Click, Collision and plain triggers
// take control from the player while their script runs; Sensor and translucent ones do not.
class SceneEntityUnit : public CompositeEntity, public SceneStep {
  public:
    // `path` is the trigger's place in its file, for reports.
    static Ptr<SceneEntityUnit> parse(const JsonValue& json, const std::string& path = {});
    bool init(const JsonValue& json) override;

    int getId() const { return id_; }
    EntityUnitType getType() const { return type_; }
    int getTouchCount() const { return touchCount_; }

    // A figure starts or stops touching the trigger's body.
    virtual void collision(Node* node) {}
    virtual void collisionCancel(Node* node) {}

    // Whether its script can run; a trigger without a script never runs.
    bool canExec() override;
    void exec(Scene* scene) override;
    void exec(GameScene* scene) override;
    void execPost(Scene* scene) override;
    bool takesControl() const;

  protected:
    int id_ = 0;
    EntityUnitType type_ = EntityUnitType::Plain;
    int touchCount_ = 0;
};

// Shows a bubble over the leader (or over a map object) while the leader may press the button.
class ClickEntityUnit : public SceneEntityUnit {
  public:
    static constexpr int BubbleTag = 10;
    static constexpr float BubbleScale = 1.35f;
    static constexpr float FrameSeconds = 0.15f;

    bool init(const JsonValue& json) override;
    void collision(Node* node) override;
    void collisionCancel(Node* node) override;
    int getRelativeTag() const { return relativeTag_; }
    int getExpressionId() const { return expressionId_; }

  private:
    // Who shows the bubble: the map object with the relative tag, else the touching figure.
    Node* bubbleTarget(Node* node) const;
    int relativeTag_ = 0;
    int expressionId_ = 0;
};

class SensorEntityUnit : public SceneEntityUnit {};

// A translucent area of the map: figures inside are drawn half transparent.
class TranslucentSensorEntityUnit : public SensorEntityUnit {
  public:
    static constexpr uint8_t TranslucentOpacity = 128;
    static Ptr<TranslucentSensorEntityUnit> create(int id);
    void collision(Node* node) override;
    void collisionCancel(Node* node) override;
};

}  // namespace lodestar
