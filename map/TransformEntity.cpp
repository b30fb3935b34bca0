/*
 * Moves the party by script, to an entry point of another scene or of the current map. Both steps
 * read their target in init and act in exec.
 */
#include "map/TransformEntity.h"

#include "core/GameScene.h"
#include "map/GameLayer.h"
#include "models/DataContext.h"

namespace lodestar {

bool TransformEntity::init(const JsonValue& json) {
    if (!ExecutableEntity::init(json)) return false;
    JsonValue target = json.member("targetSceneId");
    if (!target.isString() || target.asString().empty()) {
        DataContext::report("targetSceneId", "a Transform needs the scene file to go to");
        return false;
    }
    targetScene_ = target.asString();
    targetEntry_ = json.getInt("targetInitPositionId");
    return true;
}

void TransformEntity::exec(Scene* scene) {
    auto* game = dynamic_cast<GameScene*>(scene);
    // After a successful switch the parent is not told, so the chain stops here; only a refusal
    // reports back.
    if (game && game->switchMap(targetScene_, targetEntry_)) {
        execEnd(scene);
        return;
    }
    // Refused: the chain that ran it goes on, so whoever took control gives it back.
    success();
    reportToParent(scene);
}

void TransformEntity::execEnd(Scene* scene) {
    success();
}

bool NonTransformEntity::init(const JsonValue& json) {
    if (!ExecutableEntity::init(json)) return false;
    targetEntry_ = json.getInt("targetInitPositionId");
    return true;
}

void NonTransformEntity::exec(Scene* scene) {
    // Only index 0, the leader, is named; without a game layer the step still ends, so the chain
    // cannot hang.
    if (GameLayer* layer = GameLayer::of(scene)) layer->setRolePosition(0, targetEntry_);
    execEnd(scene);
}

}  // namespace lodestar
