/*
 * Passes a music path from the data to the scene's layer and then ends the step.
 */
#include "map/MusicEntity.h"

#include "map/GameLayer.h"

namespace lodestar {

// Builds the entity directly, without the step factory.
Ptr<MusicEntity> MusicEntity::parse(const JsonValue& json) {
    return createWithInit<MusicEntity>(json);
}

bool MusicEntity::init(const JsonValue& json) {
    if (!ExecutableEntity::init(json)) return false;
    path_ = json.getString("path");
    return true;
}

void MusicEntity::exec(Scene* scene) {
    if (GameLayer* layer = GameLayer::of(scene)) layer->setCurrentMusic(path_);
    execEnd(scene);
}

}  // namespace lodestar
