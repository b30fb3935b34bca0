/*
 * Builds triggers from JSON, runs their scripts and changes how figures look while they touch a
 * body. parse() picks the class by type, lets its init() read the fields and attaches the script
 * as the child. For the types that take control, exec() stops play before the script and
 * execPost() gives it back, so each such run needs both calls. collision() and collisionCancel()
 * work as a pair too: click triggers count touches in the trigger itself, translucent areas count
 * them in the figure.
 */
#include "map/SceneEntityUnit.h"

#include <string>
#include <vector>

#include "core/GameScene.h"
#include "map/GameLayer.h"
#include "map/RoleSprite.h"
#include "map/TMXMap.h"
#include "platform/Animation.h"
#include "platform/Sprite.h"
#include "script/SceneUtils.h"

namespace lodestar {

namespace {

// Names are compared exactly, so "click" becomes Plain, which takes control. TranslucentSensor
// cannot be asked for here; such units come from TranslucentSensorEntityUnit::create().
EntityUnitType typeOf(const std::string& type) {
    if (type == "Click") return EntityUnitType::Click;
    if (type == "Collision") return EntityUnitType::Collision;
    if (type == "Sensor") return EntityUnitType::Sensor;
    return EntityUnitType::Plain;
}

std::vector<std::string> bubbleFrames(int expressionId) {
    switch (expressionId) {
        case 0:
            return {"expression_2_1.png", "expression_2_2.png", "expression_2_3.png", "expression_2_4.png"};
        case 1:
            return {"expression_4_1.png", "expression_4_2.png", "expression_4_3.png", "expression_4_4.png"};
        case 2:
            // The middle frame is listed again, so the loop runs 1, 2, 3, 2 and returns to 1
            // without a jump.
            return {"expression_10_1.png", "expression_10_2.png", "expression_10_3.png",
                    "expression_10_2.png"};
        default:
            return {};
    }
}

}  // namespace

Ptr<SceneEntityUnit> SceneEntityUnit::parse(const JsonValue& json, const std::string& path) {
    EntityUnitType type = typeOf(json.getString("type"));
    Ptr<SceneEntityUnit> unit;
    switch (type) {
        case EntityUnitType::Click:
            unit = make<ClickEntityUnit>();
            break;
        case EntityUnitType::Sensor:
            unit = make<SensorEntityUnit>();
            break;
        // Collision and Plain share the base class and differ only in `type_`.
        default:
            unit = make<SceneEntityUnit>();
    }
    unit->type_ = type;
    if (!unit->init(json)) return nullptr;
    // A missing script, or one of a type nobody knows, makes a trigger that never runs.
    if (JsonValue child = json.member("child"))
        unit->setChild(SceneUtils::parseEntity(child, path + "/child"));
    unit->setSource("SceneEntityUnit", path);
    return unit;
}

bool SceneEntityUnit::init(const JsonValue& json) {
    if (!CompositeEntity::init(json)) return false;
    id_ = json.getInt("id");
    return true;
}

bool SceneEntityUnit::canExec() {
    // The script alone decides; the base class's own test is not asked.
    return getChild() && getChild()->canExec();
}

bool SceneEntityUnit::takesControl() const {
    // A type added to the enum leaves the player walking until it is listed here. exec() and
    // execPost() both ask this, so they agree on who stops play and who restores it.
    return type_ == EntityUnitType::Click || type_ == EntityUnitType::Collision ||
           type_ == EntityUnitType::Plain;
}

void SceneEntityUnit::exec(GameScene* scene) {
    // The cast selects the Scene overload; without it this function would call itself without end.
    exec(static_cast<Scene*>(scene));
}

void SceneEntityUnit::exec(Scene* scene) {
    if (takesControl()) {
        if (auto* game = dynamic_cast<GameScene*>(scene)) game->setCanPlay(false);
        if (GameLayer* layer = GameLayer::of(scene)) layer->stand();
    }
    CompositeEntity::exec(scene);
}

void SceneEntityUnit::execPost(Scene* scene) {
    // The run may have dropped the last other reference (a map change frees the old scene).
    Ptr<SceneEntityUnit> hold(this);
    // A Sensor never took control, so its end must not give it back while another step may be
    // holding it.
    if (takesControl())
        if (auto* game = dynamic_cast<GameScene*>(scene)) game->setCanPlay(true);
    CompositeEntity::execPost(scene);
}

// ---- Click

bool ClickEntityUnit::init(const JsonValue& json) {
    if (!SceneEntityUnit::init(json)) return false;
    relativeTag_ = json.getInt("relativeTag");
    expressionId_ = json.getInt("expressionId");
    return true;
}

Node* ClickEntityUnit::bubbleTarget(Node* node) const {
    // Tag 0 means the touching figure itself. With any other tag the result is null when the
    // figure has no parent or no object there has the tag, and both callers then leave the touch
    // count alone.
    if (!node || relativeTag_ == 0) return node;
    // The touching figure stands in the map's object layer, among the objects.
    Node* layer = node->getParent();
    return layer ? layer->getChildByTag(relativeTag_) : nullptr;
}

void ClickEntityUnit::collision(Node* node) {
    Node* target = bubbleTarget(node);
    if (!target) return;
    // Only the step from 0 to 1 adds a bubble; a second touch raises the count to 2 and returns.
    if (++touchCount_ != 1) return;
    Ptr<Animation> animation = Animation::create();
    for (const std::string& frame : bubbleFrames(expressionId_))
        animation->addSpriteFrameWithName(frame);
    animation->setDelayPerUnit(FrameSeconds);
    animation->setRestoreOriginalFrame(true);
    Ptr<Sprite> bubble = Sprite::create();
    bubble->setScale(BubbleScale);
    // An expression id without frames still adds a sprite, only with no picture, and
    // collisionCancel() removes it by the same tag.
    if (!animation->getFrames().empty()) {
        bubble->setSpriteFrame(animation->getFrames().front().frame.get());
        bubble->runAction(RepeatForever::create(Animate::create(animation)));
    }
    // Centred, then 5 to the right and 10 above the top edge: over a 40 by 60 target the bubble
    // sits at (25, 70).
    Size size = target->getContentSize();
    bubble->setPosition(size.width * 0.5f + 5, size.height + 10);
    target->addChild(bubble, 1, BubbleTag);
    // This has to follow addChild(): the mask is passed on to the children, and the new bubble
    // needs it as well.
    target->setCameraMask(static_cast<unsigned short>(TMXMap::MapCameraFlag), true);
}

void ClickEntityUnit::collisionCancel(Node* node) {
    Node* target = bubbleTarget(node);
    // A cancel without a counted touch stops here, so the count cannot fall below zero.
    if (touchCount_ == 0 || !target) return;
    if (--touchCount_ != 0) return;
    // Only the bubbles go: a figure's foot body is a child of it too.
    while (Node* bubble = target->getChildByTag(BubbleTag))
        target->removeChild(bubble);
}

// ---- translucent areas

Ptr<TranslucentSensorEntityUnit> TranslucentSensorEntityUnit::create(int id) {
    // No script is attached, so canExec() is false and the unit acts only through its two
    // collision calls.
    Ptr<TranslucentSensorEntityUnit> unit = make<TranslucentSensorEntityUnit>();
    unit->id_ = id;
    unit->type_ = EntityUnitType::TranslucentSensor;
    return unit;
}

void TranslucentSensorEntityUnit::collision(Node* node) {
    auto* figure = dynamic_cast<RoleSprite*>(node);
    if (!figure) return;
    // The count lives in the figure because areas may overlap. Entering A and then B takes it from
    // 0 to 1 to 2, with the opacity set once; leaving A brings it back to 1 and the figure stays
    // translucent until it leaves B.
    if (figure->getTranslucencyCount() == 0) figure->setOpacity(TranslucentOpacity);
    figure->setTranslucencyCount(figure->getTranslucencyCount() + 1);
}

void TranslucentSensorEntityUnit::collisionCancel(Node* node) {
    auto* figure = dynamic_cast<RoleSprite*>(node);
    if (!figure) return;
    int count = figure->getTranslucencyCount();
    figure->setTranslucencyCount(count - 1);
    // `count` is the value before the decrease, so 1 means that the last area has been left.
    if (count == 1) figure->setOpacity(255);
}

}  // namespace lodestar
