#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Action.h"
#include "platform/Json.h"

namespace lodestar {

class CombatRolesPanel;
class CombatSprite;
class CombatUnit;

// Reads the battle's animation scripts (data/animations/combat/) into engine actions that run on
// the acting fighter's sprite.
class ActionUtils {
  public:
    static constexpr const char* ScriptFolder = "data/animations/combat/";

    // Where a fault in a script is reported: the file, the path in its tree and what is wrong.
    using Reporter =
        std::function<void(const std::string& file, const std::string& path, const std::string& message)>;

    // What a script is built for: the field holding the fighters' sprites, the actor's record, the
    // targets' records, the extern action handed in by the caller (or null) and the reporter (null:
    // standard error).
    struct Scope {
        CombatRolesPanel* field = nullptr;
        Ptr<CombatUnit> actor;
        std::vector<Ptr<CombatUnit>> targets;
        Ptr<FiniteTimeAction> externAction;
        Reporter report;
        std::string file;
        int depth = 0;  // scripts named by "ExternAction" above this one
    };
    static constexpr int MaxExternDepth = 8;

    // The script file `name`: its atlases loaded, its action tree, then its atlases unloaded in
    // reverse order. A missing or unreadable file is reported and gives an action that ends at once.
    static Ptr<FiniteTimeAction> parseAction(const std::string& name, Scope scope);
    // One node of a tree; `path` names it in reports ("actions.children[2]").
    static Ptr<FiniteTimeAction> parseAction(const JsonValue& node, const Scope& scope,
                                             const std::string& path);

    static Ptr<FiniteTimeAction> parseSequenceAction(const JsonValue& node, const Scope& scope,
                                                     const std::string& path);
    static Ptr<FiniteTimeAction> parseSpawnAction(const JsonValue& node, const Scope& scope,
                                                  const std::string& path);
    static Ptr<FiniteTimeAction> parseRepeatAction(const JsonValue& node, const Scope& scope,
                                                   const std::string& path);
    static Ptr<FiniteTimeAction> parseDelayAction(const JsonValue& node);
    static Ptr<FiniteTimeAction> parseMoveAction(const JsonValue& node, const Scope& scope);
    static Ptr<FiniteTimeAction> parseAnimationAction(const JsonValue& node);
    static Ptr<FiniteTimeAction> parseAddEffectAction(const JsonValue& node, const Scope& scope,
                                                      const std::string& path);
    static Ptr<FiniteTimeAction> parseAlterZOrderAction(const JsonValue& node);
    static Ptr<FiniteTimeAction> parseHMAAction(const JsonValue& node, const Scope& scope);
    static Ptr<FiniteTimeAction> parseSoundEffectAction(const JsonValue& node);
    static Ptr<FiniteTimeAction> parseExternAction(const JsonValue& node, const Scope& scope,
                                                   const std::string& path);

    // The action of a data fault: nothing, finished at once.
    static Ptr<FiniteTimeAction> emptyAction();
    // Every node type a script may use (for tools that describe each type).
    static std::vector<std::string_view> getActionTypes();

  private:
    using NodeParser = Ptr<FiniteTimeAction> (*)(const JsonValue& node, const Scope& scope,
                                                 const std::string& path);
    // The parser of each node type, compared exactly.
    static const std::vector<std::pair<std::string_view, NodeParser>>& nodeParsers();
    static CombatSprite* spriteOf(const Scope& scope, const Ptr<CombatUnit>& unit);
    // The actor's sprite for no "relative" or "Self", else every target's sprite.
    static std::vector<CombatSprite*> placesOf(const JsonValue& node, const Scope& scope);
    static void report(const Scope& scope, const std::string& path, const std::string& message);
};

}  // namespace lodestar
