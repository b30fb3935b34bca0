/*
 * Reads the facing from the "direction" number, hands it to the leader on exec, and ends the step
 * even where no game layer is running.
 */
#include "map/AlterCharacterDirectionEntity.h"

#include "map/GameLayer.h"

namespace lodestar {

bool AlterCharacterDirectionEntity::init(const JsonValue& json) {
    if (!ExecutableEntity::init(json)) return false;
    direction_ = toRoleDirection(json.getInt("direction"));
    return true;
}

void AlterCharacterDirectionEntity::exec(Scene* scene) {
    if (GameLayer* layer = GameLayer::of(scene)) layer->setRoleDirection(direction_);
    execEnd(scene);
}

}  // namespace lodestar
