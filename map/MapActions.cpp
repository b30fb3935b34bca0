/*
 * Lets cut-scene actions reach the map of whichever scene is running. The lookups go from the
 * director to the layer to the map at the moment a step runs, so the actions hold tags or lookups
 * rather than map pointers. Timed wrappers pass their progress to an inner action on the object
 * found; the instant steps share one entry that checks the layer and then calls their run().
 */
#include "map/MapActions.h"

#include <cmath>

#include "core/GameScene.h"
#include "map/GameLayer.h"
#include "map/TMXMap.h"
#include "platform/Director.h"

namespace lodestar {

GameLayer* MapActions::currentLayer() {
    return GameLayer::of(Director::getInstance()->getRunningScene());
}

// Null when the running scene has no exploration layer, so callers check the result.
TMXMap* MapActions::currentMap() {
    GameLayer* layer = currentLayer();
    return layer ? layer->getMap() : nullptr;
}

// ---- MapRoleIntervalAction

Ptr<MapRoleIntervalAction> MapRoleIntervalAction::create(Lookup lookup, Ptr<FiniteTimeAction> inner) {
    if (!inner) return nullptr;
    Ptr<MapRoleIntervalAction> a = make<MapRoleIntervalAction>();
    // With the inner action's own duration, the fraction that update() receives can be handed on
    // unchanged.
    a->initWithDuration(inner->getDuration());
    a->lookup_ = std::move(lookup);
    a->inner_ = std::move(inner);
    return a;
}

Ptr<MapRoleIntervalAction> MapRoleIntervalAction::create(int tag, Ptr<FiniteTimeAction> inner) {
    return create([tag](TMXMap& map) { return map.getMapObjByTag(tag); }, std::move(inner));
}

Ptr<MapRoleIntervalAction> MapRoleIntervalAction::createOnCamera(Ptr<FiniteTimeAction> inner) {
    return create([](TMXMap& map) -> Node* { return map.getCamera(); }, std::move(inner));
}

// Only clears the state of an earlier run, so a repeated action looks its object up afresh. The
// target given here is not the one the inner action gets.
void MapRoleIntervalAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    object_ = nullptr;
    begun_ = false;
}

// The lookup is tried once per run: an object missing at the first step stays missing for this
// run, even if it is added later. The reference held in object_ keeps the node alive until stop(),
// should it leave the map meanwhile.
bool MapRoleIntervalAction::begin() {
    if (!begun_) {
        begun_ = true;
        TMXMap* map = MapActions::currentMap();
        object_ = Ptr<Node>(map ? lookup_(*map) : nullptr);
        if (object_) inner_->startWithTarget(object_.get());
    }
    return object_ != nullptr;
}

void MapRoleIntervalAction::update(float t) {
    if (begin()) inner_->update(t);
}

void MapRoleIntervalAction::step(float dt) {
    // A finite action goes through the base class, which turns elapsed time into a fraction for
    // update(). An infinite duration gives no useful fraction, so there the frame time goes
    // straight to the inner action.
    if (!std::isinf(inner_->getDuration())) return ActionInterval::step(dt);
    if (begin()) inner_->step(dt);
}

// Before the first step object_ is null as well, so begun_ is what keeps an endless action from
// ending before it has looked.
bool MapRoleIntervalAction::isDone() const {
    // An endless action on an object that is not there has nothing to do.
    if (std::isinf(inner_->getDuration())) return begun_ && !object_;
    // A finite action without its object still takes its full time, so the steps after it in a
    // sequence keep their timing.
    return ActionInterval::isDone();
}

// The inner action was started only if an object was found, so only then is it stopped.
void MapRoleIntervalAction::stop() {
    if (object_) inner_->stop();
    object_ = nullptr;
    ActionInterval::stop();
}

// ---- MapRoleForkAction

Ptr<MapRoleForkAction> MapRoleForkAction::create(int tag, Ptr<FiniteTimeAction> inner) {
    if (!inner) return nullptr;
    Ptr<MapRoleForkAction> a = make<MapRoleForkAction>();
    a->tag_ = tag;
    a->inner_ = std::move(inner);
    return a;
}

// Being instant, this step does not wait for the inner action: the game scene runs it while the
// sequence that held this step goes on.
void MapRoleForkAction::update(float) {
    auto* game = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
    TMXMap* map = MapActions::currentMap();
    Node* object = map ? map->getMapObjByTag(tag_) : nullptr;
    if (game && object) game->runAction(TargetedAction::create(Ptr<Node>(object), inner_));
}

// ---- moves

Ptr<MapRoleMoveAction> MapRoleMoveAction::create(float duration, const Vec2& offset) {
    Ptr<MapRoleMoveAction> a = make<MapRoleMoveAction>();
    a->initWithDuration(duration);
    a->delta_ = offset;
    return a;
}

// The depth is taken after the move, from the height just reached; otherwise the figure would be
// sorted by where it stood a step earlier.
void MapRoleMoveAction::update(float t) {
    MoveBy::update(t);
    if (target_) target_->setLocalZOrder(TMXMap::depthOf(target_->getPositionY()));
}

Ptr<CameraFollowMoveAction> CameraFollowMoveAction::create(float duration, const Vec2& offset) {
    Ptr<CameraFollowMoveAction> a = make<CameraFollowMoveAction>();
    a->initWithDuration(duration);
    a->delta_ = offset;
    return a;
}

// The move comes first, so that the camera is placed by the new position and does not trail one
// step behind.
void CameraFollowMoveAction::update(float t) {
    MoveBy::update(t);
    if (TMXMap* map = MapActions::currentMap()) map->adjustPostionToScreen();
}

// ---- instant steps

void MapInstantAction::update(float) {
    // Makes sure of both layer and map, so the run() methods below use getMap() without checking
    // it.
    if (GameLayer* layer = MapActions::currentLayer(); layer && layer->getMap()) run(*layer);
}

Ptr<MapAddChildAction> MapAddChildAction::create(Ptr<Node> node, const Vec2& position, int relativeTag,
                                                 bool keepZOrder) {
    if (!node) return nullptr;
    Ptr<MapAddChildAction> a = make<MapAddChildAction>();
    a->node_ = std::move(node);
    a->position_ = position;
    a->relativeTag_ = relativeTag;
    a->keepZOrder_ = keepZOrder;
    return a;
}

// With an object at (200, 300) and a position of (10, -20), the node goes to (210, 280) and,
// unless its depth is kept, is sorted by 280.
void MapAddChildAction::run(GameLayer& layer) {
    TMXMap& map = *layer.getMap();
    Vec2 position = position_;
    if (relativeTag_ != 0) {
        Node* relative = map.getMapObjByTag(relativeTag_);
        // Without the object to measure from, the node is neither added nor moved.
        if (!relative) return;
        position += relative->getPosition();
    }
    node_->setPosition(position);
    int z = keepZOrder_ ? node_->getLocalZOrder() : TMXMap::depthOf(position.y);
    // A step run again (in a repeat) moves the node it added rather than adding it twice.
    if (node_->getParent())
        node_->setLocalZOrder(z);
    else
        map.addMapObj(node_, node_->getTag(), z);
}

Ptr<MapRemoveChildAction> MapRemoveChildAction::create(int tag) {
    Ptr<MapRemoveChildAction> a = make<MapRemoveChildAction>();
    a->tag_ = tag;
    return a;
}

void MapRemoveChildAction::run(GameLayer& layer) {
    layer.getMap()->removeMapObj(tag_);
}

Ptr<MapAlterVisibleAction> MapAlterVisibleAction::create(int tag, bool visible) {
    Ptr<MapAlterVisibleAction> a = make<MapAlterVisibleAction>();
    a->tag_ = tag;
    a->visible_ = visible;
    return a;
}

void MapAlterVisibleAction::run(GameLayer& layer) {
    if (Node* object = layer.getMap()->getMapObjByTag(tag_)) object->setVisible(visible_);
}

Ptr<MapAlterOpacityAction> MapAlterOpacityAction::create(int tag, uint8_t opacity) {
    Ptr<MapAlterOpacityAction> a = make<MapAlterOpacityAction>();
    a->tag_ = tag;
    a->opacity_ = opacity;
    return a;
}

void MapAlterOpacityAction::run(GameLayer& layer) {
    if (Node* object = layer.getMap()->getMapObjByTag(tag_)) object->setOpacity(opacity_);
}

Ptr<AdjustRolePositionAction> AdjustRolePositionAction::create(int index, int entryPointId) {
    Ptr<AdjustRolePositionAction> a = make<AdjustRolePositionAction>();
    a->index_ = index;
    a->entryPointId_ = entryPointId;
    return a;
}

void AdjustRolePositionAction::run(GameLayer& layer) {
    // Entry point 0 means no jump. The index is checked before the cast, since a negative one
    // would turn into a huge size_t.
    if (entryPointId_ != 0 && index_ >= 0) layer.setRolePosition(size_t(index_), entryPointId_);
}

void AdjustCameraAction::run(GameLayer& layer) {
    layer.getMap()->adjustPostionToScreen();
}

}  // namespace lodestar
