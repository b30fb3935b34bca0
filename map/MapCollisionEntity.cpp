/*
 * Sets whether one physics body of the map takes part, and ends the story step even when no layer
 * or body is found.
 */
#include "map/MapCollisionEntity.h"

#include "map/GameLayer.h"
#include "platform/PhysicsBody.h"

namespace lodestar {

bool MapCollisionEntity::init(const JsonValue& json) {
    if (!ExecutableEntity::init(json)) return false;
    id_ = json.getInt("id");
    // Without the key the body is switched on.
    visible_ = json.getInt("isVisible", 1) != 0;
    return true;
}

void MapCollisionEntity::exec(Scene* scene) {
    GameLayer* layer = GameLayer::of(scene);
    if (PhysicsBody* body = layer ? layer->getMap()->getCollisionBody(id_) : nullptr)
        body->setEnabled(visible_);
    execEnd(scene);
}

}  // namespace lodestar
