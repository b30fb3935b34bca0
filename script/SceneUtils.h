#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Action.h"
#include "platform/Json.h"
#include "script/ExecutableEntity.h"

namespace lodestar {

// Reads the type's own keys of one entity object and answers the step (none when it cannot be
// built). `path` is the object's place in its file, for reports and for the paths of children
// (parse them with SceneUtils::parseEntity(child, path + "/key")).
using EntityParser = std::function<Ptr<ExecutableEntity>(const JsonValue& json, const std::string& path)>;

// The story-step factory: the object's "type" picks the parser registered for it. The types are
// those of the story's type table. "Sequence", "States", "Dialog", "Radio" and "Message" are always
// there; each other folder registers the types it builds from a function of its own that the
// launch (and its tests) call, since the game is a static library:
//
//     SceneUtils::registerEntityType("Combat", [](const JsonValue& json, const std::string& path) {
//         return Ptr<ExecutableEntity>(CombatEntity::parse(json, path));
//     });
//
// A scene loader passes the file's path as the root's `path`, so reports and the chain watch name
// the file and the place in it.
class SceneUtils {
  public:
    // None for a value that is not an object, an object without "type", a type that is not a
    // story step or not registered, or a parser that gives none; each case is reported. The
    // common keys (conditions, missions) are read here for every type but the bare ones
    // ("NoItem", "GameEnd", "RemindComment"), which ignore them.
    static Ptr<ExecutableEntity> parseEntity(const JsonValue& json, const std::string& path = {});

    // Registers (or, with an empty parser, removes) the parser of one type of the table. False,
    // changing nothing, for a name that is not a story step type.
    static bool registerEntityType(std::string_view type, EntityParser parser);
    // The parser registered for the type (empty when none).
    static EntityParser getEntityParser(std::string_view type);
    static bool isEntityType(std::string_view type);
    static bool isBareEntityType(std::string_view type);
    // Every type of the table, in the order of the table (for tools that describe each type).
    static std::vector<std::string_view> getEntityTypes();

    // The scene animation language. Reads each file afresh, so a script is built new every time
    // it runs.
    static constexpr const char* ScriptAnimationFile = "data/config/scene_animation.dat";
    static constexpr const char* CommonAnimationFolder = "data/animations/scene/";
    // The script `id` of the script table: its atlases loaded now, its actions, then its atlases
    // unloaded (the last first). An id or a file that is not there is reported and gives an
    // action that ends at once, so the cut-scene ends normally.
    static Ptr<Action> parseScriptAnimation(int id);
    // A common animation, "data/animations/scene/<id>.dat", is what an animated map object plays
    // on itself: its atlases are loaded now and unloaded when the action goes. A file that is not
    // there is reported and gives an action that ends at once.
    static Ptr<Action> parseCommonAnimation(int id);
    // One action node of `file` at `path` in its tree. Null for a node the language leaves out of
    // its parent (a type it does not know, a "Repeat" that is not for ever); a node without a
    // "type" is reported and gives an action that ends at once.
    static Ptr<Action> parseActions(const JsonValue& node, const std::string& file = {},
                                    const std::string& path = "actions");
    // Every node type of the language (for tools that describe each type).
    static std::vector<std::string_view> getActionTypes();
    static Ptr<Action> parseSequenceAction(const JsonValue& node, const std::string& file,
                                           const std::string& path);
    static Ptr<Action> parseSpawnAction(const JsonValue& node, const std::string& file,
                                        const std::string& path);
    static Ptr<Action> parseRepeatAction(const JsonValue& node, const std::string& file,
                                         const std::string& path);
    static Ptr<Action> parseSplashScreenAction(const JsonValue& node, const std::string& file,
                                               const std::string& path);
    static Ptr<Action> parseMapRoleForkAction(const JsonValue& node, const std::string& file,
                                              const std::string& path);
    static Ptr<Action> parseMapRoleIntervalAction(const JsonValue& node, const std::string& file,
                                                  const std::string& path);
    static Ptr<Action> parseMoveAction(const JsonValue& node);
    static Ptr<Action> parseCameraFollowMoveAction(const JsonValue& node);
    static Ptr<Action> parseMapAddChildAction(const JsonValue& node, const std::string& file,
                                              const std::string& path);
    static Ptr<Action> parseRemoveChildAction(const JsonValue& node);
    static Ptr<Action> parseAdjustCameraAction(const JsonValue& node);
    static Ptr<Action> parseAdjustRolePositionAction(const JsonValue& node);
    static Ptr<Action> parseMapAlterVisibleAction(const JsonValue& node);
    static Ptr<Action> parseMapAlterOpacityAction(const JsonValue& node);
    static Ptr<Action> parseShakeAction(const JsonValue& node);
    static Ptr<Action> parseFadeOutAction(const JsonValue& node);
    static Ptr<Action> parseFadeInAction(const JsonValue& node);
    static Ptr<Action> parseRotateAction(const JsonValue& node);
};

}  // namespace lodestar
