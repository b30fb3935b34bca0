/*
 * Holds three constant tables that describe the JSON vocabulary of story steps, scene animation
 * nodes and combat animation nodes, and answers lookups against them. A caller takes a type name
 * to the matching find function, gets a pointer to its rule or null, and walks that rule's keys to
 * learn each value's kind and whether it must be present. Type names match exactly, while key
 * names go through sameKey, which ignores letter case. The tables are built during static
 * initialization and never change afterwards, so returned pointers and references hold until the
 * program shuts down, but initializers of globals in other source files must not call in here.
 */
#include "tools/content-check/StepRules.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace lodestar {

namespace {

using K = KeyKind;
// Stands for the third field of a KeyRule, so a row without it describes an optional key: "enemy"
// of "Combat" is required, "random" is not. Rows are filled by position, which is why
// "AcupointCheck" spells out the default Completion::Reports to reach the flag after it.
constexpr bool Required = true;

// The keys each step type reads besides the common ones (the game's entity parsers read exactly
// these). content-check refuses to run when the game's step factory knows a type missing here.
const std::vector<StepRule> kSteps = {
    {"Combat",
     {{"enemy", K::Enemies, Required},
      {"random", K::Value},
      {"canEscape", K::Value},
      {"canLose", K::Value},
      {"bossIndex", K::Value},
      {"music", K::Music},
      {"child", K::Step}},
     Completion::ChildDetached},
    {"Script", {{"scriptId", K::SceneScript, Required}}},
    {"Dialog", {{"content", K::Lines, Required}}},
    {"States", {{"states", K::Branches, Required}}},
    {"Sequence", {{"list", K::Chain, Required}}},
    {"MapObj",
     {{"tag", K::MapTag, Required}, {"isVisible", K::Value}, {"path", K::Atlas}, {"frame", K::Frame}}},
    {"MapCollision", {{"id", K::Body, Required}, {"isVisible", K::Value}}},
    {"Transform",
     {{"targetSceneId", K::Scene, Required}, {"targetInitPositionId", K::Value}},
     Completion::EndsChain},
    {"NonTransform", {{"targetInitPositionId", K::EntryPoint, Required}}},
    {"Message", {{"content", K::Text, Required}, {"width", K::Value}, {"height", K::Value}}},
    {"Business", {{"items", K::Items, Required}}},
    {"GetItem", {{"items", K::Items, Required}}},
    {"LoseItem", {{"items", K::Items, Required}}},
    {"NoItem", {}},
    {"CharacterJoin", {{"characterId", K::Hero, Required}, {"level", K::Value}}},
    {"CharacterLeave", {{"characterId", K::Hero, Required}}},
    {"CharacterRehabilitate", {{"attributes", K::Attributes, Required}}},
    {"PetJoin", {{"petId", K::Pet, Required}}},
    {"CG", {{"path", K::Picture, Required}, {"child", K::Step}}},
    {"AlterCharacterDirection", {{"direction", K::Direction}, {"tag", K::Value}}},
    {"OptionResponse", {{"child", K::Step, Required}}},
    {"PayMoney", {{"money", K::Price, Required}, {"child", K::Step}}},
    {"GameEnd", {}},
    {"Radio", {{"options", K::Options, Required}}},
    {"AcupointCheck",
     {{"characterId", K::Hero, Required}, {"acupointId", K::Acupoint, Required}, {"level", K::Value}},
     Completion::Reports,
     true},
    {"MissionMessage", {{"missionId", K::Mission, Required}}},
    {"Music", {{"path", K::Music, Required}}},
    {"RemindComment", {}},
    {"GameModeCheck", {}, Completion::Reports, true},
    {"Guide", {{"guideId", K::Guide, Required}}},
};

// The scene animation language (the cut-scenes of the scene animation table and the nodes
// animated map objects play).
const std::vector<ActionRule> kActions = {
    {"Sequence", {{"children", K::Actions, Required}}},
    {"Spawn", {{"children", K::Actions, Required}}},
    {"Move", {{"content", K::Offset, Required}, {"tag", K::MapTag}, {"relative", K::Value}}},
    {"CameraFollowMove", {{"content", K::Offset, Required}, {"tag", K::MapTag, Required}}},
    {"Animation", {{"content", K::Frames, Required}, {"interval", K::Value}}},
    {"Delay", {{"time", K::Value, Required}}},
    {"SoundEffect", {{"path", K::Sound, Required}}},
    {"AdjustCamera", {}},
    {"SplashScreen", {{"action", K::Action}, {"duration", K::Value}}},
    {"AddChild", {{"content", K::Sprite, Required}, {"anchorPoint", K::Value}, {"relativeTag", K::MapTag}}},
    {"RemoveChild", {{"tag", K::MapTag, Required}}},
    {"AdjustRolePosition", {{"index", K::Value}, {"initPositionId", K::EntryPoint, Required}}},
    {"Repeat", {{"action", K::Action, Required}, {"forever", K::Value, Required}}},
    {"MapRoleFork", {{"tag", K::MapTag, Required}, {"action", K::Action, Required}}},
    {"MapRoleInterval", {{"tag", K::MapTag, Required}, {"action", K::Action, Required}}},
    {"AlterVisible", {{"tag", K::MapTag, Required}, {"isVisible", K::Value}}},
    {"AlterOpacity", {{"tag", K::MapTag, Required}, {"opacity", K::Value}}},
    {"Shake", {{"times", K::Value}, {"deltaX", K::Value}, {"deltaY", K::Value}, {"duration", K::Value}}},
    {"FadeOut", {{"tag", K::MapTag, Required}, {"duration", K::Value}}},
    {"FadeIn", {{"tag", K::MapTag, Required}, {"duration", K::Value}, {"to", K::Value}}},
    {"Rotate", {{"tag", K::MapTag, Required}, {"duration", K::Value}, {"angle", K::Value}}},
};

// The combat animation scripts (data/animations/combat/).
const std::vector<ActionRule> kCombatActions = {
    {"Sequence", {{"children", K::Actions, Required}}},
    {"Spawn", {{"children", K::Actions, Required}}},
    {"Repeat", {{"times", K::Value}, {"actions", K::Action, Required}}},
    {"Delay", {{"time", K::Value, Required}}},
    {"Move", {{"content", K::Offset, Required}, {"relative", K::Value}}},
    {"Animation", {{"content", K::Frames, Required}, {"interval", K::Value}}},
    {"AddEffect",
     {{"content", K::Value},
      {"anchorPoint", K::Value},
      {"isForever", K::Value},
      {"relative", K::Value},
      {"actions", K::Action, Required}}},
    {"AlterZOrder", {{"zOrder", K::Value, Required}}},
    {"HMA", {{"index", K::HitMark}, {"content", K::Value}}},
    {"SoundEffect", {{"path", K::Sound, Required}}},
    {"ExternAction", {{"animationId", K::Script, Required}}},
    {"AddExternEffect", {}},
};

// Matches whole names only, one after another, and gives false for an empty list. The names are
// read only during the call, so a braced list written at the call site lives long enough.
bool inList(std::string_view key, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return sameKey(key, n); });
}

}  // namespace

bool sameKey(std::string_view a, std::string_view b) {
    // The length test has to come first: this form of std::equal reads as many characters from b
    // as a has, and would run past the end of a shorter b. "path" and "paths" stop here at 4
    // against 5, while two empty names are equal.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, and a plain char
               // can be negative for bytes above 127, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Compares with case, unlike sameKey: "Combat" is found, "combat" is not. The loop variable must
// stay a reference, since the address of a copy would dangle after the return.
const StepRule* findStepRule(std::string_view type) {
    for (const StepRule& rule : kSteps)
        if (rule.type == type) return &rule;
    // Null means an unknown type, which differs from a type without keys of its own: "NoItem"
    // returns a rule whose key list is empty.
    return nullptr;
}

// Hands out the table itself, in the order written above, so pointers from findStepRule point into
// this same vector.
const std::vector<StepRule>& stepRules() {
    return kSteps;
}

// Searches the scene animation table only. Names shared with the combat table can carry other
// keys: "Repeat" requires "action" and "forever" here, but "actions" with an optional "times"
// there, so pick the lookup by where the node comes from.
const ActionRule* findActionRule(std::string_view type) {
    for (const ActionRule& rule : kActions)
        if (rule.type == type) return &rule;
    return nullptr;
}

const std::vector<ActionRule>& actionRules() {
    return kActions;
}

// "HMA" is found only by this lookup, and "Shake" only by findActionRule.
const ActionRule* findCombatActionRule(std::string_view type) {
    for (const ActionRule& rule : kCombatActions)
        if (rule.type == type) return &rule;
    return nullptr;
}

const std::vector<ActionRule>& combatActionRules() {
    return kCombatActions;
}

// "child" gives false here because the step types that read it list it in their own rules.
bool isCommonStepKey(std::string_view key) {
    return inList(key, {"type", "greaterCondition", "lessCondition", "missions"});
}

// Covers only a trigger's additional keys: "missions" gives false, so a caller that accepts the
// common keys too must also ask isCommonStepKey.
bool isTriggerKey(std::string_view key) {
    return inList(key, {"id", "child", "relativeTag", "expressionId"});
}

bool isSceneKey(std::string_view key) {
    // "combat" needs its own entry beside "CombatInterval", because a name never matches by its
    // beginning alone.
    return inList(key, {"sceneId", "name", "CombatInterval", "path", "musics", "child", "triggers", "combat",
                        "preset", "weather", "indoor"});
}

}  // namespace lodestar
