/*
 * Connects the type names of story steps with factories for the entity classes of the map.
 */
#include "map/MapEntities.h"

#include "map/AlterCharacterDirectionEntity.h"
#include "map/MapCollisionEntity.h"
#include "map/MapObjEntity.h"
#include "map/MusicEntity.h"
#include "map/ScriptEntity.h"
#include "map/TransformEntity.h"
#include "script/SceneUtils.h"

namespace lodestar {

namespace {
// Each call makes a fresh entity that holds no data yet, so the class needs a default constructor.
template <class Entity>
void registerType(const char* type) {
    // The factory reads the common keys and the type's own through init.
    SceneUtils::registerEntityType(
        type, [](const JsonValue&, const std::string&) -> Ptr<ExecutableEntity> { return make<Entity>(); });
}
}  // namespace

// The names must match the type strings in the data exactly; a new map step needs its own line
// here.
void registerMapEntities() {
    registerType<MapObjEntity>("MapObj");
    registerType<MapCollisionEntity>("MapCollision");
    registerType<AlterCharacterDirectionEntity>("AlterCharacterDirection");
    registerType<MusicEntity>("Music");
    registerType<TransformEntity>("Transform");
    registerType<NonTransformEntity>("NonTransform");
    registerType<ScriptEntity>("Script");
}

}  // namespace lodestar
