#pragma once

#include <string_view>
#include <vector>

namespace lodestar {

// What the value of a key of a story step or of a cut-scene node is, or names. The validator
// checks each kind in one place, so a type is described by listing its keys.
enum class KeyKind {
    Value,        // a plain value the game reads with a default (a level, a flag, a duration)
    Text,         // a text shown to the player
    Step,         // one story step
    Chain,        // an array of story steps run one after another
    Branches,     // an array of story steps of which the first that can run runs
    Options,      // the choices of a "Radio": {"content", "child", common keys}
    Lines,        // the lines of a "Dialog": {"id": speaker role, "content"}
    Items,        // an array of {"id": item, "amount", "enchantId"}
    Enemies,      // the pairs of a battle: {"id": enemy, "position" or "probability"}
    Attributes,   // the bars a rest fills: "HP", "MP", "AP"
    Hero,         // a hero's role id
    Pet,          // a pet's role id
    Acupoint,     // an acupoint of the hero named by the step's "characterId"
    Mission,      // a mission id
    Scene,        // a scene file (with the step's "targetInitPositionId" on its map)
    EntryPoint,   // an entry point of the current map
    Body,         // a body of the current map's "collision" group
    MapTag,       // an object of the current map by its tag (hero figures are 99 + hero id)
    SceneScript,  // a script of the scene animation table
    Picture,      // a picture file
    Music,        // a music or sound name under audio/
    Atlas,        // a sprite-frame atlas, with the frame named by the step's "frame"
    Frame,        // a frame, checked with its atlas
    Direction,    // a facing, 0 to 7
    Guide,        // an overlay the game shows: 1 or 2
    Price,        // coins, above 0
    Action,       // one cut-scene node
    Actions,      // an array of cut-scene nodes
    Offset,       // {"x", "y", "duration"}
    Frames,       // an animation's {frame: delay units}, frames in the script's atlases
    Sprite,       // an added sprite: {"x", "y", "tag" (the new object), "frame", ...}
    Sound,        // a sound effect name under audio/
    HitMark,      // the hit of the records a combat script marks
    Script,       // another combat script, by id
};

struct KeyRule {
    std::string_view key;
    KeyKind kind;
    bool required = false;
};

// How a step hands its completion on: almost every step reports to its parent when done; a map
// change does not (the chain ends with it), and a battle starts its child after the battle with
// no parent at all.
enum class Completion { Reports, EndsChain, ChildDetached };

struct StepRule {
    std::string_view type;
    std::vector<KeyRule> keys;
    Completion completion = Completion::Reports;
    // A step that acts only through the mission statuses it sets is useless without "missions".
    bool actsThroughMissions = false;
};

// A node of the scene animation language or of a combat animation script.
struct ActionRule {
    std::string_view type;
    std::vector<KeyRule> keys;
};

// The rule of every story step type and of every cut-scene node type; null for a type with none.
const StepRule* findStepRule(std::string_view type);
const std::vector<StepRule>& stepRules();
const ActionRule* findActionRule(std::string_view type);
const std::vector<ActionRule>& actionRules();
const ActionRule* findCombatActionRule(std::string_view type);
const std::vector<ActionRule>& combatActionRules();

// The keys every step that reads its JSON shares; the keys of a trigger and of a scene file
// besides those. Key names compare as the game reads them, letter case ignored.
bool isCommonStepKey(std::string_view key);
bool isTriggerKey(std::string_view key);
bool isSceneKey(std::string_view key);
bool sameKey(std::string_view a, std::string_view b);

}  // namespace lodestar
