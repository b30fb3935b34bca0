/*
 * Turns a battle script, a JSON file, into a tree of actions ready to run. The overload of
 * parseAction that takes a file name reads the script, loads its atlases and passes the root node
 * to the other overload, which finds the parser for the node's type in nodeParsers(); container
 * nodes come back to it for their children. A Scope travels down with the actor, the targets, the
 * field and the nesting depth. Faults found on the way are reported with file and node path, and
 * an empty action takes the node's place so that the rest still plays.
 */
#include "combat_ui/ActionUtils.h"

#include <cstdio>

#include "combat/CombatUnit.h"
#include "combat_ui/CombatActions.h"
#include "combat_ui/CombatRolesPanel.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/EffectActions.h"
#include "combat_ui/HMAAction.h"
#include "core/LoadManager.h"
#include "platform/Animation.h"
#include "platform/FileUtils.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "platform/SpriteFrameCache.h"

namespace lodestar {

namespace {
// The defaults hold per axis: an anchor that gives only x = 0.2 becomes (0.2, 0.5).
Vec2 pointOf(const JsonValue& v, float defX = 0, float defY = 0) {
    return Vec2(v.getFloat("x", defX), v.getFloat("y", defY));
}

// A node without `relative` refers to the actor, and any value other than Self, even a misspelt
// one, refers to the targets.
bool isSelf(const JsonValue& node) {
    const std::string relative = node.getString("relative");
    return relative.empty() || relative == "Self";
}

// The third child of the root gets the path actions.children[2], which is how report() names it.
std::string childPath(const std::string& path, const char* key, size_t i) {
    return path + "." + key + "[" + std::to_string(i) + "]";
}

// Actions of a list; null entries (nothing to do for a fighter) are left out.
std::vector<Ptr<Action>> nonNull(std::vector<Ptr<FiniteTimeAction>> list) {
    std::vector<Ptr<Action>> out;
    for (auto& a : list)
        if (a) out.push_back(std::move(a));
    return out;
}

// With no fighter to act on there is nothing to spawn, so callers get an empty action and need no
// case of their own.
Ptr<FiniteTimeAction> together(std::vector<Ptr<FiniteTimeAction>> list) {
    std::vector<Ptr<Action>> actions = nonNull(std::move(list));
    if (actions.empty()) return ActionUtils::emptyAction();
    return Spawn::create(std::move(actions));
}
}  // namespace

// A delay of 0 does nothing and ends at once, so it can stand in wherever a finite action is
// expected.
Ptr<FiniteTimeAction> ActionUtils::emptyAction() {
    return DelayTime::create(0);
}

// Without a callback in the scope the message goes to stderr, so it is not lost.
void ActionUtils::report(const Scope& scope, const std::string& path, const std::string& message) {
    if (scope.report) {
        scope.report(scope.file, path, message);
    } else {
        std::fprintf(stderr, "%s: %s: %s\n", scope.file.c_str(), path.c_str(), message.c_str());
    }
}

// The result is null without a field or a unit, and callers also skip a fighter for whom the field
// returns no sprite.
CombatSprite* ActionUtils::spriteOf(const Scope& scope, const Ptr<CombatUnit>& unit) {
    return scope.field && unit ? scope.field->getCombatSprite(unit->getFighter()) : nullptr;
}

// The pointers are plain ones; a caller whose action must outlive the parse wraps them in Ptr. For
// the actor the list has at most one entry.
std::vector<CombatSprite*> ActionUtils::placesOf(const JsonValue& node, const Scope& scope) {
    std::vector<CombatSprite*> places;
    if (isSelf(node)) {
        if (CombatSprite* s = spriteOf(scope, scope.actor)) places.push_back(s);
        return places;
    }
    for (const Ptr<CombatUnit>& t : scope.targets)
        if (CombatSprite* s = spriteOf(scope, t)) places.push_back(s);
    return places;
}

// The scope is taken by value because `file` is overwritten here; the calling script goes on
// reporting under its own name.
Ptr<FiniteTimeAction> ActionUtils::parseAction(const std::string& name, Scope scope) {
    scope.file = std::string(ScriptFolder) + name;
    std::string error;
    std::optional<std::string> text = FileUtils::getInstance().readAsset(scope.file, &error);
    if (!text) {
        report(scope, "", "no such script");
        return emptyAction();
    }
    Ptr<JsonDocument> doc = JsonDocument::parse(*text, scope.file);
    // Text that does not parse leaves a null root, so it ends in the same report as JSON that is
    // not an object.
    JsonValue root = doc ? doc->root() : JsonValue();
    if (!root.isObject()) {
        report(scope, "", "not a script (a JSON object)");
        return emptyAction();
    }
    // Atlases are loaded before the nodes are parsed, since animation nodes ask for their sprite
    // frames by name during the parse. Only those that did load are remembered, and so only those
    // are removed again.
    std::vector<std::string> loaded;
    for (JsonValue path : root.member("paths")) {
        const std::string plist = path.asString();
        if (LoadManager::getInstance()->loadImage(plist)) {
            loaded.push_back(plist);
        } else {
            report(scope, "paths", "atlas " + plist + " cannot be loaded");
        }
    }
    // The removals are steps of the same sequence, so the frames stay until the script has played;
    // the atlas loaded last goes first.
    std::vector<Ptr<Action>> steps{parseAction(root.member("actions"), scope, "actions")};
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        steps.push_back(RemoveSpriteFramesAction::create(*it));
    return Sequence::create(std::move(steps));
}

const std::vector<std::pair<std::string_view, ActionUtils::NodeParser>>& ActionUtils::nodeParsers() {
    using Scope = ActionUtils::Scope;
    // The table is the one place that ties a type name to its parser, so a new node type needs an
    // entry here. The lambdas fit parsers that need fewer arguments to the common signature. The
    // names are views of string literals and stay valid for the whole run.
    static const std::vector<std::pair<std::string_view, NodeParser>> table = {
        {"Sequence", parseSequenceAction},
        {"Spawn", parseSpawnAction},
        {"Repeat", parseRepeatAction},
        {"Delay", [](const JsonValue& n, const Scope&, const std::string&) { return parseDelayAction(n); }},
        {"Move",
         [](const JsonValue& n, const Scope& s, const std::string&) { return parseMoveAction(n, s); }},
        {"Animation",
         [](const JsonValue& n, const Scope&, const std::string&) { return parseAnimationAction(n); }},
        {"AddEffect", parseAddEffectAction},
        {"AlterZOrder",
         [](const JsonValue& n, const Scope&, const std::string&) { return parseAlterZOrderAction(n); }},
        {"HMA", [](const JsonValue& n, const Scope& s, const std::string&) { return parseHMAAction(n, s); }},
        {"SoundEffect",
         [](const JsonValue& n, const Scope&, const std::string&) { return parseSoundEffectAction(n); }},
        {"ExternAction", parseExternAction},
        {"AddExternEffect",
         [](const JsonValue&, const Scope& s, const std::string&) {
             // This plays the action that the caller put in the scope, or nothing when there is
             // none.
             return s.externAction ? s.externAction : emptyAction();
         }},
    };
    return table;
}

std::vector<std::string_view> ActionUtils::getActionTypes() {
    std::vector<std::string_view> names;
    for (const auto& [name, parser] : nodeParsers())
        names.push_back(name);
    return names;
}

Ptr<FiniteTimeAction> ActionUtils::parseAction(const JsonValue& node, const Scope& scope,
                                               const std::string& path) {
    const std::string type = node.getString("type");
    for (const auto& [name, parser] : nodeParsers())
        if (name == type) return parser(node, scope, path);
    // A missing node and an unknown type both fall through the loop; only the message tells them
    // apart.
    report(scope, path, node.isNull() ? "action missing" : "unknown action type \"" + type + "\"");
    return emptyAction();
}

Ptr<FiniteTimeAction> ActionUtils::parseSequenceAction(const JsonValue& node, const Scope& scope,
                                                       const std::string& path) {
    std::vector<Ptr<Action>> children;
    const JsonValue list = node.member("children");
    // A child that cannot be parsed still fills its slot with an empty action, so its siblings
    // keep their order.
    for (size_t i = 0; i < list.size(); ++i)
        children.push_back(parseAction(list.at(i), scope, childPath(path, "children", i)));
    if (children.empty()) return emptyAction();
    return Sequence::create(std::move(children));
}

Ptr<FiniteTimeAction> ActionUtils::parseSpawnAction(const JsonValue& node, const Scope& scope,
                                                    const std::string& path) {
    std::vector<Ptr<FiniteTimeAction>> children;
    const JsonValue list = node.member("children");
    for (size_t i = 0; i < list.size(); ++i)
        children.push_back(parseAction(list.at(i), scope, childPath(path, "children", i)));
    return together(std::move(children));
}

Ptr<FiniteTimeAction> ActionUtils::parseRepeatAction(const JsonValue& node, const Scope& scope,
                                                     const std::string& path) {
    const int times = node.getInt("times", 1);
    // The body is parsed before `times` is looked at, so its faults are reported even when it will
    // not be played.
    Ptr<FiniteTimeAction> inner = parseAction(node.member("actions"), scope, path + ".actions");
    // This also keeps a negative count from the cast below, where -1 would become a huge number of
    // repeats.
    if (times <= 0) return emptyAction();
    // Repeat::create gives null for an action it cannot repeat, which is reported here instead of
    // being passed on to a parent.
    Ptr<Repeat> repeat = Repeat::create(inner, unsigned(times));
    if (!repeat) {
        report(scope, path, "a repeated action must end");
        return emptyAction();
    }
    return repeat;
}

Ptr<FiniteTimeAction> ActionUtils::parseDelayAction(const JsonValue& node) {
    return DelayTime::create(node.getFloat("time"));
}

Ptr<FiniteTimeAction> ActionUtils::parseMoveAction(const JsonValue& node, const Scope& scope) {
    const JsonValue content = node.member("content");
    const Vec2 offset = pointOf(content);
    const float duration = content.getFloat("duration");
    // For the actor the offset is relative to wherever it stands when the move runs. For a target
    // the destination is fixed now, from the sprite's position during the parse: a target at (300,
    // 200) with offset (-50, 0) gives (250, 200).
    if (isSelf(node)) return MoveToAction::createBy(duration, offset);
    std::vector<Ptr<FiniteTimeAction>> moves;
    for (const Ptr<CombatUnit>& t : scope.targets)
        if (CombatSprite* s = spriteOf(scope, t))
            moves.push_back(MoveToAction::create(duration, s->getPosition() + offset));
    return together(std::move(moves));
}

Ptr<FiniteTimeAction> ActionUtils::parseAnimationAction(const JsonValue& node) {
    Ptr<Animation> animation = Animation::create();
    animation->setDelayPerUnit(node.getFloat("interval"));
    // Each member's name is a sprite frame and its value the time shown, in units of `interval`:
    // with 0.1 a value of 3 lasts 0.3 seconds. A value that is no number counts as 1.
    for (JsonValue frame : node.member("content"))
        animation->addSpriteFrameWithName(std::string(frame.name()), frame.asFloat(1));
    return Animate::create(animation);
}

Ptr<FiniteTimeAction> ActionUtils::parseAddEffectAction(const JsonValue& node, const Scope& scope,
                                                        const std::string& path) {
    const JsonValue content = node.member("content");
    const Vec2 offset = pointOf(content);
    const int zOrder = content.getInt("zOrder");
    const float scale = content.getFloat("scale", 1);
    // The anchor is read from the node itself, while offset, order and scale come from `content`;
    // it defaults to the centre.
    const Vec2 anchor = pointOf(node.member("anchorPoint"), 0.5f, 0.5f);
    const bool forever = node.getInt("isForever") != 0;
    std::vector<Ptr<FiniteTimeAction>> effects;
    // The inner actions are parsed once per place, so with no sprite to act on they are not read
    // and their faults not reported.
    for (CombatSprite* place : placesOf(node, scope)) {
        // Each fighter gets its own copy of the effect's actions.
        Ptr<FiniteTimeAction> inner = parseAction(node.member("actions"), scope, path + ".actions");
        if (forever) {
            effects.push_back(AddForeverEffectAction::create(Ptr<CombatSprite>(place), inner, offset, anchor,
                                                             zOrder, scale));
        } else {
            effects.push_back(
                AddEffectAction::create(Ptr<Node>(place), nullptr, inner, offset, anchor, zOrder, scale));
        }
    }
    return together(std::move(effects));
}

Ptr<FiniteTimeAction> ActionUtils::parseAlterZOrderAction(const JsonValue& node) {
    return AlterZOrderAction::create(node.getInt("zOrder"));
}

Ptr<FiniteTimeAction> ActionUtils::parseHMAAction(const JsonValue& node, const Scope& scope) {
    const int index = node.getInt("index");
    const Vec2 offset = pointOf(node.member("content"));
    std::vector<Ptr<FiniteTimeAction>> marks;
    // The mark needs both the sprite to appear on and the unit whose results it belongs to, so a
    // unit without a sprite gets none.
    auto mark = [&](const Ptr<CombatUnit>& unit) {
        if (CombatSprite* s = spriteOf(scope, unit))
            marks.push_back(HMAAction::create(Ptr<CombatSprite>(s), unit, index, offset));
    };
    // This node ignores `relative`: the actor and the targets are all marked, and the marks run
    // together.
    mark(scope.actor);
    for (const Ptr<CombatUnit>& t : scope.targets)
        mark(t);
    return together(std::move(marks));
}

Ptr<FiniteTimeAction> ActionUtils::parseSoundEffectAction(const JsonValue& node) {
    const std::string sound = node.getString("path");
    // The path is captured by value because the callback runs during play, when the parsed
    // document may be gone.
    return CallFunc::create([sound] { LoadManager::getInstance()->playSoundEffect(sound); });
}

Ptr<FiniteTimeAction> ActionUtils::parseExternAction(const JsonValue& node, const Scope& scope,
                                                     const std::string& path) {
    // Scripts that name each other in a ring would be read without end.
    if (scope.depth >= MaxExternDepth) {
        report(scope, path, "scripts name each other more than " + std::to_string(MaxExternDepth) + " deep");
        return emptyAction();
    }
    // Working on a copy keeps the caller's depth and externAction for its later nodes, so depth
    // measures nesting and not the number of scripts named.
    Scope inner = scope;
    // The extern action belongs to the outer script alone; an AddExternEffect node in the inner
    // one does nothing.
    inner.externAction = nullptr;
    ++inner.depth;
    // An animationId of 37 reads 37.dat from the script folder, as a full script with atlases of
    // its own.
    return parseAction(std::to_string(node.getInt("animationId")) + ".dat", inner);
}

}  // namespace lodestar
