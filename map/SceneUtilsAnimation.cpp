// The scene animation language of SceneUtils: the cut-scenes of the map and the nodes animated
// map objects play on themselves.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "combat_ui/ActionUtils.h"
#include "combat_ui/CombatActions.h"
#include "combat_ui/ShakeAction.h"
#include "core/LoadManager.h"
#include "core/SplashScreenAction.h"
#include "map/MapActions.h"
#include "platform/Json.h"
#include "platform/Sprite.h"
#include "script/SceneUtils.h"

namespace lodestar {

namespace {

// An empty path drops its colon as well: file "a.dat" with path "5" prints "lodestar: a.dat: 5: no
// such script", and with no path "lodestar: a.dat: " followed by the message.
void report(const std::string& file, const std::string& path, const std::string& message) {
    std::fprintf(stderr, "lodestar: %s: %s%s%s\n", file.empty() ? "(scene animation)" : file.c_str(),
                 path.c_str(), path.empty() ? "" : ": ", message.c_str());
}

// Extends the place given in reports as parsing goes deeper: "5.actions" with "action" becomes
// "5.actions.action".
std::string childPath(const std::string& path, const char* key) {
    return path + "." + key;
}

Vec2 pointOf(const JsonValue& v, float defX = 0, float defY = 0) {
    // Each coordinate falls back separately: with only "x": 3 the result is (3, 0), or (3, 0.5)
    // when the caller passes 0.5 defaults, as for an anchor point.
    return Vec2(v.getFloat("x", defX), v.getFloat("y", defY));
}

// A node as a timed action a wrapper can hold; an endless one is kept as the end of a sequence.
Ptr<FiniteTimeAction> timedOf(Ptr<Action> action) {
    // Null passes through, so the caller settles what no action means: parseCommonAnimation() puts
    // an empty action in its place, while the splash screen and the two map role parsers hand the
    // null on.
    if (!action) return nullptr;
    if (Ptr<FiniteTimeAction> timed = action.cast<FiniteTimeAction>()) return timed;
    return Sequence::create(std::move(action));
}

// The children of a "Sequence" or "Spawn"; nodes left out leave no gap.
std::vector<Ptr<Action>> childrenOf(const JsonValue& node, const std::string& file, const std::string& path) {
    std::vector<Ptr<Action>> children;
    const JsonValue list = node.member("children");
    // The number in the path is the entry's place in the file's list, not among the children kept.
    // An entry of unknown type gives null and is dropped, while one without a "type" gives an
    // empty action and stays.
    for (size_t i = 0; i < list.size(); ++i)
        if (Ptr<Action> action =
                SceneUtils::parseActions(list.at(i), file, path + ".children[" + std::to_string(i) + "]"))
            children.push_back(action);
    return children;
}

// The atlases of "paths" loaded in order; those that cannot be loaded are reported and skipped.
std::vector<std::string> loadAtlases(const JsonValue& paths, const std::string& file, const std::string& at) {
    std::vector<std::string> loaded;
    for (JsonValue atlas : paths) {
        // Only names that did load are returned, so the callers never give back an atlas that this
        // call failed to load.
        if (LoadManager::getInstance()->loadImage(atlas.asString()))
            loaded.push_back(atlas.asString());
        else
            report(file, at + ".paths", "atlas " + atlas.asString() + " cannot be loaded");
    }
    return loaded;
}

// A move of an object of the map: the object is found when the step runs.
Ptr<Action> onObject(const JsonValue& node, Ptr<FiniteTimeAction> action) {
    // "tag" is read from the node itself, not from its "content".
    return MapRoleIntervalAction::create(node.getInt("tag"), std::move(action));
}

}  // namespace

// Builds a whole cut-scene from one entry of the shared script table: load its atlases, parse its
// actions, then append steps that release the atlases. Each failure gives an empty action and not
// null, so the sequence ScriptEntity puts around the result still reaches the callback that
// reports the step's end.
Ptr<Action> SceneUtils::parseScriptAnimation(int id) {
    const std::string file = ScriptAnimationFile;
    const std::string key = std::to_string(id);
    Ptr<JsonDocument> doc = JsonDocument::parseAsset(file);
    if (!doc || !doc->ok() || !doc->root().isObject()) {
        report(file, key, "the script table cannot be read");
        return ActionUtils::emptyAction();
    }
    JsonValue script;
    // Ids are matched as decimal text, and the search stops at the first match, so of two members
    // with the same name the first counts.
    for (JsonValue member : doc->root())
        if (member.name() == key) {
            script = member;
            break;
        }
    // One test covers both a key that was not found, which leaves `script` as it was made, and a
    // member that is not an object.
    if (!script.isObject()) {
        report(file, key, "no such script");
        return ActionUtils::emptyAction();
    }
    // Atlases must be loaded before the actions are parsed: an "AddChild" node looks its sprite
    // frame up while it is parsed, not when it runs.
    std::vector<std::string> loaded = loadAtlases(script.member("paths"), file, key);
    std::vector<Ptr<Action>> steps;
    // Null here means that nothing playable was found; the atlases loaded above still get their
    // release steps.
    if (Ptr<Action> actions = parseActions(script.member("actions"), file, key + ".actions"))
        steps.push_back(actions);
    // Release runs after the script and in reverse order of loading: atlases A, B are removed as
    // B, A.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        steps.push_back(RemoveSpriteFramesAction::create(*it));
    if (steps.empty()) return ActionUtils::emptyAction();
    return Sequence::create(std::move(steps));
}

// Unlike the cut-scenes, each map animation has a file of its own, named by the id: id 7 reads
// "7.dat" in the folder. The atlases are handed to a wrapper and not to closing steps, because an
// animation that repeats for ever would never reach a step placed after it.
Ptr<Action> SceneUtils::parseCommonAnimation(int id) {
    const std::string file = CommonAnimationFolder + std::to_string(id) + ".dat";
    Ptr<JsonDocument> doc = JsonDocument::parseAsset(file);
    if (!doc || !doc->ok() || !doc->root().isObject()) {
        report(file, "", "the map animation cannot be read");
        return ActionUtils::emptyAction();
    }
    std::vector<std::string> loaded = loadAtlases(doc->root().member("paths"), file, "");
    // The wrapper takes a timed action, so an endless one is first put in a sequence by timedOf().
    Ptr<FiniteTimeAction> timed = timedOf(parseActions(doc->root().member("actions"), file, "actions"));
    // The wrapper gives the atlases back when it goes, even around nothing to play.
    if (!timed) timed = ActionUtils::emptyAction();
    return WrapperAction::create(std::move(loaded), timed);
}

namespace {

using ActionParser = Ptr<Action> (*)(const JsonValue& node, const std::string& file, const std::string& path);

// Every node type of the language, compared exactly.
const std::vector<std::pair<std::string_view, ActionParser>>& actionParsers() {
    // Built once, on the first call, and used both to dispatch and to list the types, so a new
    // node type needs only an entry here. Parsers that read nested nodes or report errors take the
    // file and path and stand here directly; the others need only the node and sit in a lambda
    // that drops the two extra arguments.
    static const std::vector<std::pair<std::string_view, ActionParser>> table = {
        {"Sequence", SceneUtils::parseSequenceAction},
        {"Spawn", SceneUtils::parseSpawnAction},
        {"Move", [](const JsonValue& n, const std::string&,
                    const std::string&) { return SceneUtils::parseMoveAction(n); }},
        {"CameraFollowMove", [](const JsonValue& n, const std::string&,
                                const std::string&) { return SceneUtils::parseCameraFollowMoveAction(n); }},
        {"Animation", [](const JsonValue& n, const std::string&,
                         const std::string&) { return Ptr<Action>(ActionUtils::parseAnimationAction(n)); }},
        {"Delay", [](const JsonValue& n, const std::string&,
                     const std::string&) { return Ptr<Action>(ActionUtils::parseDelayAction(n)); }},
        {"SoundEffect",
         [](const JsonValue& n, const std::string&, const std::string&) {
             // The lambda turns into a plain function pointer only if it returns exactly
             // Ptr<Action>, hence the explicit conversion.
             return Ptr<Action>(ActionUtils::parseSoundEffectAction(n));
         }},
        {"AdjustCamera", [](const JsonValue& n, const std::string&,
                            const std::string&) { return SceneUtils::parseAdjustCameraAction(n); }},
        {"SplashScreen", SceneUtils::parseSplashScreenAction},
        {"AddChild", SceneUtils::parseMapAddChildAction},
        {"RemoveChild", [](const JsonValue& n, const std::string&,
                           const std::string&) { return SceneUtils::parseRemoveChildAction(n); }},
        {"AdjustRolePosition",
         [](const JsonValue& n, const std::string&, const std::string&) {
             return SceneUtils::parseAdjustRolePositionAction(n);
         }},
        {"Repeat", SceneUtils::parseRepeatAction},
        {"MapRoleFork", SceneUtils::parseMapRoleForkAction},
        {"MapRoleInterval", SceneUtils::parseMapRoleIntervalAction},
        {"AlterVisible", [](const JsonValue& n, const std::string&,
                            const std::string&) { return SceneUtils::parseMapAlterVisibleAction(n); }},
        {"AlterOpacity", [](const JsonValue& n, const std::string&,
                            const std::string&) { return SceneUtils::parseMapAlterOpacityAction(n); }},
        {"Shake", [](const JsonValue& n, const std::string&,
                     const std::string&) { return SceneUtils::parseShakeAction(n); }},
        {"FadeOut", [](const JsonValue& n, const std::string&,
                       const std::string&) { return SceneUtils::parseFadeOutAction(n); }},
        {"FadeIn", [](const JsonValue& n, const std::string&,
                      const std::string&) { return SceneUtils::parseFadeInAction(n); }},
        {"Rotate", [](const JsonValue& n, const std::string&,
                      const std::string&) { return SceneUtils::parseRotateAction(n); }},
    };
    return table;
}

}  // namespace

// Names come in table order. The views point at string literals, so they stay valid after the
// vector is gone.
std::vector<std::string_view> SceneUtils::getActionTypes() {
    std::vector<std::string_view> names;
    for (const auto& [name, parser] : actionParsers())
        names.push_back(name);
    return names;
}

// The entry point for each nested node, with three outcomes. A node without a string "type" is
// reported and becomes an empty action; an unknown type gives null with no report; a known one
// gives whatever its parser returns, which may also be null. Callers therefore have to expect
// null.
Ptr<Action> SceneUtils::parseActions(const JsonValue& node, const std::string& file,
                                     const std::string& path) {
    if (!node.member("type").isString()) {
        report(file, path, node.isNull() ? "action missing" : "action without a \"type\"");
        return ActionUtils::emptyAction();
    }
    const std::string type = node.getString("type");
    // A linear search through the table; the parsers for containers come back here for their
    // children, so nesting in the file becomes recursion.
    for (const auto& [name, parser] : actionParsers())
        if (name == type) return parser(node, file, path);
    return nullptr;
}

Ptr<Action> SceneUtils::parseSequenceAction(const JsonValue& node, const std::string& file,
                                            const std::string& path) {
    std::vector<Ptr<Action>> children = childrenOf(node, file, path);
    // Null in place of an empty sequence lets the parent drop this node too: a "Sequence" holding
    // only unknown types disappears from the list around it.
    return children.empty() ? nullptr : Sequence::create(std::move(children));
}

Ptr<Action> SceneUtils::parseSpawnAction(const JsonValue& node, const std::string& file,
                                         const std::string& path) {
    std::vector<Ptr<Action>> children = childrenOf(node, file, path);
    // Follows the same rule as the sequence: with no children left there is no action at all.
    return children.empty() ? nullptr : Spawn::create(std::move(children));
}

Ptr<Action> SceneUtils::parseRepeatAction(const JsonValue& node, const std::string& file,
                                          const std::string& path) {
    // Only endless repeats exist here. Without a non-zero "forever" the node is left out, and its
    // inner action is not even parsed, so nothing inside it is reported.
    if (node.getInt("forever") == 0) return nullptr;
    Ptr<Action> inner = parseActions(node.member("action"), file, childPath(path, "action"));
    // A null inner action leaves `timed` null as well and is returned as null below, so
    // RepeatForever is never given nothing to repeat.
    Ptr<FiniteTimeAction> timed = inner ? inner.cast<FiniteTimeAction>() : nullptr;
    // What never ends already repeats for ever.
    if (!timed || std::isinf(timed->getDuration())) return inner;
    return RepeatForever::create(timed);
}

Ptr<Action> SceneUtils::parseSplashScreenAction(const JsonValue& node, const std::string& file,
                                                const std::string& path) {
    Ptr<FiniteTimeAction> inner;
    // The inner action is optional, so its presence is tested first; parseActions() would report a
    // missing one as an error.
    if (node.hasMember("action"))
        inner = timedOf(parseActions(node.member("action"), file, childPath(path, "action")));
    return SplashScreenAction::create(inner, node.getFloat("duration", 0.5f));
}

Ptr<Action> SceneUtils::parseMapRoleForkAction(const JsonValue& node, const std::string& file,
                                               const std::string& path) {
    // Here the action is required: leaving it out is reported and an empty action takes its place.
    // One of unknown type arrives at create() as null.
    Ptr<FiniteTimeAction> inner =
        timedOf(parseActions(node.member("action"), file, childPath(path, "action")));
    return MapRoleForkAction::create(node.getInt("tag"), inner);
}

Ptr<Action> SceneUtils::parseMapRoleIntervalAction(const JsonValue& node, const std::string& file,
                                                   const std::string& path) {
    // Parsed just as for the fork; the difference lies in the action class that receives the
    // result.
    Ptr<FiniteTimeAction> inner =
        timedOf(parseActions(node.member("action"), file, childPath(path, "action")));
    return onObject(node, inner);
}

// "x" and "y" are an offset, not a destination. A node with "tag": 4 and content x 30, y 0,
// duration 2 gives object 4 a move by (30, 0) over 2.
Ptr<Action> SceneUtils::parseMoveAction(const JsonValue& node) {
    const JsonValue content = node.member("content");
    const Vec2 offset = pointOf(content);
    const float duration = content.getFloat("duration");
    // A move of the camera does not read "tag", since no map object has to be found.
    if (node.getString("relative") == "Camera")
        return MapRoleIntervalAction::createOnCamera(MoveBy::create(duration, offset));
    return onObject(node, MapRoleMoveAction::create(duration, offset));
}

Ptr<Action> SceneUtils::parseCameraFollowMoveAction(const JsonValue& node) {
    const JsonValue content = node.member("content");
    // There is no "Camera" case here, unlike "Move": the action is always bound to the object with
    // the node's tag.
    return onObject(node, CameraFollowMoveAction::create(content.getFloat("duration"), pointOf(content)));
}

// The sprite is made and set up while parsing, and the returned action receives it finished. Look,
// tag and position come from "content", while "anchorPoint" and "relativeTag" are read from the
// node itself.
Ptr<Action> SceneUtils::parseMapAddChildAction(const JsonValue& node, const std::string& file,
                                               const std::string& path) {
    const JsonValue content = node.member("content");
    Ptr<Sprite> sprite;
    const std::string frame = content.getString("frame");
    if (!frame.empty()) {
        sprite = Sprite::createWithSpriteFrameName(frame);
        if (!sprite) report(file, childPath(path, "content.frame"), "no sprite frame " + frame);
    }
    // Reached with no frame named, or with one that was not found and has been reported. A blank
    // sprite is used in both cases, so it can still carry the tag by which other nodes refer to
    // it.
    if (!sprite) sprite = Sprite::create();
    // A missing anchor point means the centre, (0.5, 0.5).
    sprite->setAnchorPoint(pointOf(node.member("anchorPoint"), 0.5f, 0.5f));
    sprite->setScale(content.getFloat("scale", 1));
    sprite->setTag(content.getInt("tag"));
    // Keeps the low byte only: 255 stays 255, while 256 becomes 0 and 300 becomes 44.
    // "AlterOpacity" clamps its value instead.
    sprite->setOpacity(uint8_t(content.getInt("opacity", 255) & 0xFF));
    // What counts is that the member is present, not its value: "zOrder": 0 is an explicit order,
    // and the action is told so through the flag.
    const bool keepZOrder = content.hasMember("zOrder");
    if (keepZOrder) sprite->setLocalZOrder(content.getInt("zOrder"));
    return MapAddChildAction::create(sprite, pointOf(content), node.getInt("relativeTag"), keepZOrder);
}

Ptr<Action> SceneUtils::parseRemoveChildAction(const JsonValue& node) {
    return MapRemoveChildAction::create(node.getInt("tag"));
}

Ptr<Action> SceneUtils::parseAdjustCameraAction(const JsonValue&) {
    return AdjustCameraAction::create();
}

Ptr<Action> SceneUtils::parseAdjustRolePositionAction(const JsonValue& node) {
    return AdjustRolePositionAction::create(node.getInt("index"), node.getInt("initPositionId"));
}

Ptr<Action> SceneUtils::parseMapAlterVisibleAction(const JsonValue& node) {
    // A node without "isVisible" shows the object; hiding it takes an explicit 0.
    return MapAlterVisibleAction::create(node.getInt("tag"), node.getInt("isVisible", 1) != 0);
}

Ptr<Action> SceneUtils::parseMapAlterOpacityAction(const JsonValue& node) {
    // Clamped before the cast to a byte, so 300 gives 255 and -5 gives 0 where a bare cast would
    // wrap round.
    return MapAlterOpacityAction::create(node.getInt("tag"),
                                         uint8_t(std::clamp(node.getInt("opacity", 255), 0, 255)));
}

Ptr<Action> SceneUtils::parseShakeAction(const JsonValue& node) {
    // The shake is applied to the camera, so no "tag" is read; without "times" it shakes once.
    return MapRoleIntervalAction::createOnCamera(
        ShakeAction::create(node.getInt("times", 1), Vec2(node.getFloat("deltaX"), node.getFloat("deltaY")),
                            node.getFloat("duration")));
}

Ptr<Action> SceneUtils::parseFadeOutAction(const JsonValue& node) {
    return onObject(node, FadeOut::create(node.getFloat("duration")));
}

Ptr<Action> SceneUtils::parseFadeInAction(const JsonValue& node) {
    // "to" lets the fade stop short of opaque: 128 ends half transparent. The clamp has to come
    // before the narrowing to a byte, or 256 would end at 0.
    const int to = std::clamp(node.getInt("to", 255), 0, 255);
    return onObject(node, FadeTo::create(node.getFloat("duration"), uint8_t(to)));
}

Ptr<Action> SceneUtils::parseRotateAction(const JsonValue& node) {
    // The angle is added to the rotation the object has when the step starts, so two steps of 90
    // turn it by 180 in all.
    return onObject(node, RotateBy::create(node.getFloat("duration"), node.getFloat("angle")));
}

}  // namespace lodestar
