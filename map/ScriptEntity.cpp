#include "map/ScriptEntity.h"

#include "platform/InstantActions.h"
#include "platform/Scene.h"
#include "script/SceneUtils.h"

namespace lodestar {

bool ScriptEntity::init(const JsonValue& json) {
    if (!ExecutableEntity::init(json)) return false;
    scriptId_ = json.getInt("scriptId");
    return true;
}

void ScriptEntity::exec(Scene* scene) {
    // The running script holds the step, so it can report its end whoever else lets go of it; it
    // runs on the scene, so it goes with it.
    Ptr<ScriptEntity> self(this);
    scene->runAction(Sequence::create(SceneUtils::parseScriptAnimation(scriptId_),
                                      CallFunc::create([self, scene] { self->execEnd(scene); })));
}

}  // namespace lodestar
