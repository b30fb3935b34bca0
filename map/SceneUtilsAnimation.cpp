// The scene animation language of SceneUtils: the nodes map objects animate themselves with.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "combat_ui/ActionUtils.h"
#include "combat_ui/CombatActions.h"
#include "core/LoadManager.h"
#include "platform/Json.h"
#include "script/SceneUtils.h"

namespace lodestar {

namespace {

constexpr const char* CommonAnimationFolder = "data/animations/scene/";

// The children of a "Sequence" or "Spawn"; nodes left out leave no gap.
std::vector<Ptr<Action>> childrenOf(const JsonValue& node) {
    std::vector<Ptr<Action>> children;
    for (JsonValue child : node.member("children"))
        if (Ptr<Action> action = SceneUtils::parseActions(child)) children.push_back(action);
    return children;
}

}  // namespace

Ptr<Action> SceneUtils::parseCommonAnimation(int id) {
    std::string path = CommonAnimationFolder + std::to_string(id) + ".dat";
    Ptr<JsonDocument> doc = JsonDocument::parseAsset(path);
    if (!doc || !doc->ok() || !doc->root().isObject()) {
        std::fprintf(stderr, "lodestar: the map animation %s cannot be read\n", path.c_str());
        return nullptr;
    }
    std::vector<std::string> paths;
    for (JsonValue atlas : doc->root().member("paths"))
        if (LoadManager::getInstance()->loadImage(atlas.asString())) paths.push_back(atlas.asString());
    Ptr<Action> actions = parseActions(doc->root().member("actions"));
    // A sequence of one keeps an endless animation a timed action the wrapper can hold.
    Ptr<FiniteTimeAction> timed = actions ? actions.cast<FiniteTimeAction>() : nullptr;
    if (actions && !timed) timed = Sequence::create(actions);
    if (!timed) {
        for (const std::string& atlas : paths)
            LoadManager::getInstance()->unloadImage(atlas);
        return nullptr;
    }
    return WrapperAction::create(std::move(paths), timed);
}

Ptr<Action> SceneUtils::parseActions(const JsonValue& node) {
    std::string type = node.getString("type");
    if (type == "Sequence") return parseSequenceAction(node);
    if (type == "Spawn") return parseSpawnAction(node);
    if (type == "Repeat") return parseRepeatAction(node);
    if (type == "Animation") return ActionUtils::parseAnimationAction(node);
    if (type == "Delay") return ActionUtils::parseDelayAction(node);
    if (type == "SoundEffect") return ActionUtils::parseSoundEffectAction(node);
    return nullptr;
}

Ptr<Action> SceneUtils::parseSequenceAction(const JsonValue& node) {
    std::vector<Ptr<Action>> children = childrenOf(node);
    return children.empty() ? nullptr : Sequence::create(std::move(children));
}

Ptr<Action> SceneUtils::parseSpawnAction(const JsonValue& node) {
    std::vector<Ptr<Action>> children = childrenOf(node);
    return children.empty() ? nullptr : Spawn::create(std::move(children));
}

Ptr<Action> SceneUtils::parseRepeatAction(const JsonValue& node) {
    if (node.getInt("forever") == 0) return nullptr;
    Ptr<Action> inner = parseActions(node.member("action"));
    Ptr<FiniteTimeAction> timed = inner ? inner.cast<FiniteTimeAction>() : nullptr;
    // What never ends already repeats for ever.
    if (!timed || std::isinf(timed->getDuration())) return inner;
    return RepeatForever::create(timed);
}

}  // namespace lodestar
