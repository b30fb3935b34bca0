/*
 * Loads a scene from its JSON file and answers for it while it is shown. create() makes the object
 * and init() fills it, giving up at the first of four failures: unreadable text, bad JSON, a root
 * that is no object, or no map path. Entry points are not read from the file; they arrive through
 * setInitPosition(), and until then both entry point lookups give null. On entry, exec() gives the
 * player control and runs the child, while preset() is a separate call that applies the map
 * changes.
 */
#include "map/SceneEntity.h"

#include <algorithm>

#include "core/GameScene.h"
#include "map/MapCollisionEntity.h"
#include "map/MapObjEntity.h"
#include "map/MusicEntity.h"
#include "platform/FileUtils.h"
#include "script/SceneUtils.h"

namespace lodestar {

Ptr<SceneEntity> SceneEntity::create(const std::string& path, std::string* error) {
    Ptr<SceneEntity> scene = make<SceneEntity>();
    // init() writes its reason through the pointer without testing it, so a local string takes it
    // and a caller of create() may pass no `error`.
    std::string reason;
    if (!scene->init(path, &reason)) {
        if (error) *error = reason;
        return nullptr;
    }
    return scene;
}

// Only one leading ".." is resolved. For "data/scenes/a.dat" the folder is "data/scenes" and its
// parent "data"; dropping the two dots from "../maps/x.tmx" leaves "/maps/x.tmx", whose slash
// joins the two.
std::string SceneEntity::resolveMapPath(const std::string& scenePath, const std::string& value) {
    if (value.rfind("..", 0) != 0) return value;
    std::string folder = scenePath.substr(0, std::min(scenePath.size(), scenePath.rfind('/')));
    size_t cut = folder.rfind('/');
    std::string parent = cut == std::string::npos ? std::string() : folder.substr(0, cut);
    return parent + value.substr(2);
}

bool SceneEntity::init(const std::string& path, std::string* error) {
    filePath_ = path;
    std::string readError;
    std::optional<std::string> text = FileUtils::getInstance().readAsset(path, &readError);
    if (!text) {
        *error = path + ": cannot be read: " + readError;
        return false;
    }
    Ptr<JsonDocument> doc = JsonDocument::parse(*text, path);
    if (!doc->ok()) {
        *error = doc->error();
        return false;
    }
    JsonValue root = doc->root();
    if (!root.isObject()) {
        *error = path + ": a scene is a JSON object";
        return false;
    }
    CompositeEntity::init(root);
    setSource("SceneEntity", path);
    sceneId_ = root.getInt("sceneId");
    name_ = root.getString("name");
    combatInterval_ = root.getInt("CombatInterval", DefaultCombatInterval);
    JsonValue map = root.member("path");
    if (!map.isString() || map.asString().empty()) {
        *error = path + ": the scene names no map (\"path\")";
        return false;
    }
    mapPath_ = resolveMapPath(path, map.asString());
    for (JsonValue element : root.member("musics"))
        if (Ptr<MusicEntity> music = MusicEntity::parse(element)) musics_.push_back(music);
    if (JsonValue child = root.member("child")) setChild(SceneEntityUnit::parse(child, path + "/child"));
    // Counts each element, even one that parses to null, so the number in a reported path is the
    // trigger's place in the file.
    size_t index = 0;
    for (JsonValue element : root.member("triggers"))
        if (Ptr<SceneEntityUnit> trigger =
                SceneEntityUnit::parse(element, path + "/triggers/" + std::to_string(index++)))
            setTrigger(trigger);
    if (JsonValue combat = root.member("combat"))
        encounter_ = SceneEntityUnit::parse(combat, path + "/combat");
    index = 0;
    for (JsonValue element : root.member("preset"))
        presets_.push_back(SceneUtils::parseEntity(element, path + "/preset/" + std::to_string(index++)));
    weather_ = Weather::choose(root.member("weather"));
    indoor_ = root.getInt("indoor", 0) != 0;
    return true;
}

SceneEntityUnit* SceneEntity::getOpeningTrigger() const {
    return dynamic_cast<SceneEntityUnit*>(getChild());
}

void SceneEntity::exec(Scene* scene) {
    // Control comes first: an opening trigger that takes control does so in its own exec(), and
    // giving control afterwards would undo that.
    if (auto* game = dynamic_cast<GameScene*>(scene)) game->setCanPlay(true);
    CompositeEntity::exec(scene);
}

void SceneEntity::preset(Scene* scene) {
    // Only the map changes: any other step listed here is not for entering.
    for (const Ptr<ExecutableEntity>& entity : presets_) {
        // A null entry fails both casts, so it is passed over before canExec() is called on it.
        bool mapChange =
            dynamic_cast<MapObjEntity*>(entity.get()) || dynamic_cast<MapCollisionEntity*>(entity.get());
        if (mapChange && entity->canExec()) entity->exec(scene);
    }
}

std::string SceneEntity::getMusic() const {
    for (const Ptr<MusicEntity>& music : musics_)
        if (music->canExec()) return music->getPath();
    return {};
}

SceneEntityUnit* SceneEntity::getTrigger(int id) const {
    auto it = triggers_.find(id);
    return it == triggers_.end() ? nullptr : it->second.get();
}

void SceneEntity::setTrigger(Ptr<SceneEntityUnit> trigger) {
    if (trigger) triggers_[trigger->getId()] = std::move(trigger);
}

InitPosition* SceneEntity::getInitPosition(int id) const {
    auto it = initPositions_.find(id);
    return it == initPositions_.end() ? nullptr : it->second.get();
}

InitPosition* SceneEntity::getFirstInitPosition() const {
    return initPositionOrder_.empty() ? nullptr : getInitPosition(initPositionOrder_.front());
}

void SceneEntity::setInitPosition(Ptr<InitPosition> position) {
    if (!position) return;
    int id = position->getId();
    // The map has no order of its own, so ids are also listed as they first arrive. Ids 3, 1, 3
    // leave the list 3, 1: the second 3 replaces the position but keeps its place, and
    // getFirstInitPosition() returns the replacement.
    if (!initPositions_.count(id)) initPositionOrder_.push_back(id);
    initPositions_[id] = std::move(position);
}

}  // namespace lodestar
