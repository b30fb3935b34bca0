// The story half of the validator: scene files, their maps and triggers, every story step by the
// rules of its type, the cut-scenes of the scene animation language and the animations of map
// objects.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "combat_ui/ActionUtils.h"
#include "map/MapEntities.h"
#include "map/SceneEntity.h"
#include "models/DataContext.h"
#include "platform/TMXMapInfo.h"
#include "script/SceneUtils.h"
#include "script/StoryEntities.h"
#include "tools/content-check/CheckSupport.h"
#include "tools/content-check/ContentChecker.h"

namespace fs = std::filesystem;

namespace lodestar {

namespace {

// Both paths are relative to the data folder, the form load() and exists() take; messages that
// name them in their text put "data/" in front.
const char* kSceneScriptFile = "config/scene_animation.dat";
const char* kMapAnimationFolder = "animations/scene";

// Party figures carry 99 + hero id on every map.
bool isHeroFigure(int tag) {
    // Heroes 1 to 3 give tags 100 to 102. mapHolds accepts these on any map, since the map file
    // itself need not list them.
    return tag >= 100 && tag <= 102;
}

// A trigger is read both as a common step and by its own keys. checkTrigger passes an empty rule
// list, so this test alone decides which of its keys are known.
bool isTriggerOrCommonKey(std::string_view key) {
    return isCommonStepKey(key) || isTriggerKey(key);
}
// Action nodes share nothing but "type"; each other key has to come from the rule of the node's
// type, or it is reported.
bool isTypeKey(std::string_view key) {
    return sameKey(key, "type");
}
// An option takes the common keys, such as its conditions and missions, but it is no step itself:
// a "type" on it is reported, and the step to run belongs under "child".
bool isOptionKey(std::string_view key) {
    return isCommonStepKey(key) && !sameKey(key, "type");
}
// A weather entry is checked for its condition only, through checkCondition, so "missions" on it
// counts as an unknown key.
bool isWeatherKey(std::string_view key) {
    return isCommonStepKey(key) && !sameKey(key, "missions");
}
// For objects with no shared keys, such as dialogue lines: checkUnknownKeys calls its `shared`
// argument without testing for null, so a function has to be passed.
bool noSharedKey(std::string_view) {
    return false;
}

// The cast matters because isdigit is undefined for negative values, which a plain char can hold
// for bytes above 127. An empty string answers false, although all_of alone would answer true.
bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(),
                                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The game names a step by its place in the file ("data/scenes/x.dat/triggers/0/child/list/2");
// the validator by its JSON path ("triggers[0].child.list[2]").
std::string jsonPathOf(std::string_view reported, const std::string& assetPath) {
    // Cutting the asset path leaves a leading slash, so the first part is empty and adds nothing.
    // "data/scenes/x.dat/triggers/0/child" becomes "/triggers/0/child", then grows as "triggers",
    // "triggers[0]", "triggers[0].child".
    if (reported.rfind(assetPath, 0) == 0) reported.remove_prefix(assetPath.size());
    std::string path;
    size_t i = 0;
    while (i < reported.size()) {
        size_t next = reported.find('/', i);
        // The last part has no slash after it, so it runs to the end of the text; the step to next
        // + 1 then passes the end and stops the loop.
        if (next == std::string_view::npos) next = reported.size();
        std::string_view part = reported.substr(i, next - i);
        if (allDigits(part))
            path += "[" + std::string(part) + "]";
        else if (!part.empty())
            path = dot(path, part);
        i = next + 1;
    }
    return path;
}

// A body of the "collision" group has a shape the game builds (else it is skipped).
bool hasShape(const TMXValueMap& object) {
    // A missing size reads as 0, which the test below treats as no size.
    auto number = [&](const char* key) {
        auto it = object.find(key);
        return it == object.end() ? 0 : it->second.asInt();
    };
    // A rectangle needs both sides non-zero: a width of 40 with a height of 0 is no shape. For the
    // two point lists the presence of the key is enough, whatever it holds.
    return (number("width") != 0 && number("height") != 0) || object.count("polylinePoints") ||
           object.count("points");
}

// A missing key reads as 0, the same as a written 0. Where the difference matters, as with "tag"
// in readMap, the caller has to test for the key first.
int intOf(const TMXValueMap& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? 0 : it->second.asInt();
}
std::string stringOf(const TMXValueMap& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? std::string() : it->second.asString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The rules themselves.

void ContentChecker::checkStepRules() {
    // Every type the game's readers know has its rule here, and no rule names a type they do not
    // know: a new type cannot slip past the validator unchecked.
    auto compare = [&](std::string_view what, const std::vector<std::string_view>& game, const auto& rules) {
        // The lists are compared in both directions. The first loop finds types that the game
        // reads and no rule covers, the second finds rules left behind for types the game does not
        // list. `rules` is generic because the tables hold different rule types that share a
        // `type` member.
        for (std::string_view type : game)
            if (std::none_of(rules.begin(), rules.end(), [&](const auto& r) { return r.type == type; }))
                error("(content-check)", std::string(type),
                      std::string(what) + " type without a rule in the validator");
        for (const auto& rule : rules)
            if (std::find(game.begin(), game.end(), rule.type) == game.end())
                error("(content-check)", std::string(rule.type),
                      "rule for a " + std::string(what) + " type the game does not know");
    };
    // The type lists come from the game's own readers, so a type added there shows up here without
    // a second list to maintain. checkStep relies on this check: it passes over a known type
    // without a rule in silence.
    compare("story step", SceneUtils::getEntityTypes(), stepRules());
    compare("cut-scene node", SceneUtils::getActionTypes(), actionRules());
    compare("combat script node", ActionUtils::getActionTypes(), combatActionRules());
}

void ContentChecker::checkUnknownKeys(const std::string& file, const std::string& member, JsonValue json,
                                      const std::vector<KeyRule>& keys, bool (*shared)(std::string_view),
                                      std::string_view what) {
    // A value that is no object has no keys to judge, so it is passed over here; what kind of
    // value belongs in its place is left to the caller.
    if (!json.isObject()) return;
    for (JsonValue value : json) {
        std::string_view name = value.name();
        // A key is known when the shared test accepts it or a rule names it. Only the rule's name
        // counts here: `required` and the kind are not looked at, so callers have to check those
        // themselves.
        bool known = shared(name) || std::any_of(keys.begin(), keys.end(),
                                                 [&](const KeyRule& k) { return sameKey(k.key, name); });
        if (!known) error(file, dot(member, name), std::string(what) + " does not read this key");
    }
}

// ---------------------------------------------------------------------------------------------
// Story steps.

void ContentChecker::checkEntity(std::string_view file, const std::string& member, JsonValue entity) {
    // The empty context has no map and no sensor trigger, so checks of tags, bodies and entry
    // points on the current map are passed over, and a map change is not held against a trigger.
    // The ending is dropped, as no chain follows the step here.
    checkStep(std::string(file), member, entity, StepContext{});
}

void ContentChecker::checkMissionUnits(const std::string& file, const std::string& member, JsonValue json) {
    checkCondition(file, member, json);
    JsonValue missions = json.member("missions");
    if (!missions.isNull() && !missions.isArray())
        error(file, dot(member, "missions"), "an array of missions is needed");
    for (size_t i = 0; i < missions.size(); ++i) {
        JsonValue unit = missions.at(i);
        std::string m = at(dot(member, "missions"), i);
        int id = unit.getInt("id");
        // Each unit counts as a place that sets the mission. For an id without a record, that is
        // one half of what checkStoryFlags looks for.
        noteMission(id, file, m, true);
        // A story flag may be set without a record, but not with updateList, which asks the
        // mission log to show one.
        if (unit.getBool("updateList") && !missions_.count(id))
            error(file, dot(m, "updateList"),
                  "mission " + std::to_string(id) + " has no record for the mission log to show");
        // Only a status that is written is tested; one that is left out passes.
        for (const char* key : {"success", "failure"})
            if (unit.hasMember(key) && (unit.getInt(key) < 0 || unit.getInt(key) > 3))
                error(file, dot(m, key), "status outside 0 to 3");
    }
}

// Keeps the first place that sets and the first place that reads an id, for checkStoryFlags. Ids
// with a record and marker missions need no such pairing and leave no entry, so missions_ has to
// be filled before the first call.
void ContentChecker::noteMission(int id, std::string_view file, const std::string& member, bool sets) {
    if (missions_.count(id) || isMarkerMission(id)) return;
    FlagUse& use = flags_[id];
    // An empty file name means that this side has not been seen yet. An id set at two steps keeps
    // the first place, so a flag that nothing reads gives one message instead of two.
    std::string& place = sets ? use.setFile : use.readFile;
    if (!place.empty()) return;
    place = file;
    (sets ? use.setMember : use.readMember) = member;
}

// Has to run after every check that calls noteMission, or a reader not yet seen would look
// missing. An entry is made together with its first use, so at least one side is filled and the
// message for the other side has a place to point to.
void ContentChecker::checkStoryFlags() {
    for (const auto& [id, use] : flags_) {
        std::string name = "mission " + std::to_string(id) + " has no record";
        if (use.setFile.empty()) error(use.readFile, use.readMember, name + " and no step sets it");
        if (use.readFile.empty()) error(use.setFile, use.setMember, name + " and no condition reads it");
    }
}

// Checks a step and, through checkStepKey, the steps nested in it, and answers how it hands on its
// completion. A step too broken to judge answers Reports, so that one mistake does not also mark
// the steps after it as never run.
ContentChecker::Ending ContentChecker::checkStep(const std::string& file, const std::string& member,
                                                 JsonValue step, const StepContext& context) {
    if (!step.isObject()) {
        error(file, member, "a story step is a JSON object");
        return Ending::Reports;
    }
    if (!step.member("type").isString()) {
        error(file, member, "the step has no \"type\"; the chain stops here");
        return Ending::Reports;
    }
    const std::string type = step.getString("type");
    if (!SceneUtils::isEntityType(type)) {
        error(file, dot(member, "type"), "unknown step type \"" + type + "\"; the chain stops here");
        return Ending::Reports;
    }
    // isEntityType asks the game, findStepRule asks the validator's table. The two can differ only
    // while a rule is missing, which is reported once for the type and not at every step that uses
    // it.
    const StepRule* rule = findStepRule(type);
    if (!rule) return Ending::Reports;  // said once by checkStepRules
    const std::string what = "a " + type + " step";
    // For a bare type the conditions and missions are not passed to checkMissionUnits, because the
    // step ignores them. A flag "set" on such a step therefore does not count as set in
    // checkStoryFlags.
    if (SceneUtils::isBareEntityType(type)) {
        for (const char* key : {"greaterCondition", "lessCondition", "missions"})
            if (step.hasMember(key))
                error(file, dot(member, key), what + " reads nothing but its type, so this is ignored");
    } else {
        checkMissionUnits(file, member, step);
    }
    // Such a step without missions would run and change nothing, which no check of single keys
    // would notice.
    if (rule->actsThroughMissions && !step.hasMember("missions"))
        error(file, member, what + " acts only through its \"missions\" and has none");
    checkUnknownKeys(file, member, step, rule->keys, isCommonStepKey, what);

    // The starting value holds for a step with no nested steps. The loop below may change it
    // according to what the nested ones answer.
    Ending ending = Ending::Reports;
    if (rule->completion == Completion::EndsChain) {
        ending = Ending::Ends;
        if (context.sensor)
            error(
                file, member,
                "a map change run by a Sensor trigger, which leaves the player walking while the map "
                "changes (map changes belong to triggers that take control: Click, Collision, the opening)");
    }
    // The loop goes over the rule's keys, not the step's, so that required keys that are missing
    // come to light. Keys the rule does not list were reported by checkUnknownKeys above.
    for (const KeyRule& key : rule->keys) {
        JsonValue value = step.member(key.key);
        std::string m = dot(member, key.key);
        // A key written as null counts as missing: it is reported when required and otherwise left
        // alone.
        if (value.isNull()) {
            if (key.required) error(file, m, what + " needs this key");
            continue;
        }
        Ending inner = checkStepKey(file, m, step, value, key, context);
        // A battle starts its child after the battle, and nobody waits for the child.
        if (rule->completion == Completion::ChildDetached) {
            // The battle itself reports, so the steps after it do start, but a map change in its
            // child would come while they run. Chain uses this answer to report the step that
            // follows.
            if (inner == Ending::Ends || inner == Ending::MayEnd) ending = Ending::ReportsBeforeMapChange;
            continue;
        }
        // A step made of a chain, branches or options finishes as these do, so their answer is
        // taken over whole. A single child under a Step key may be skipped: with a map change as
        // its child the inner answer is Ends, yet the step answers MayEnd, and steps after it are
        // not called unreachable.
        if (key.kind == KeyKind::Chain || key.kind == KeyKind::Branches || key.kind == KeyKind::Options)
            ending = inner;
        else if (inner == Ending::Ends || inner == Ending::MayEnd)
            ending = Ending::MayEnd;  // the step may finish without running its child
        else if (inner == Ending::ReportsBeforeMapChange && ending == Ending::Reports)
            ending = inner;
    }
    return ending;
}

// Judges one value by its kind. The whole step comes along because some kinds depend on a sibling
// key: Scene reads the entry point, Enemies reads "random", Acupoint reads the hero, and Atlas and
// Frame read each other. Only the kinds that hold steps can answer anything but Reports.
ContentChecker::Ending ContentChecker::checkStepKey(const std::string& file, const std::string& m,
                                                    JsonValue step, JsonValue value, const KeyRule& key,
                                                    const StepContext& context) {
    // Null outside scenes and also when the map is missing or cannot be read. The map checks below
    // then pass, so that one bad map does not bring a message for every tag and body.
    const MapInfo* map = context.map;
    auto onMap = [&] { return " on map " + context.mapFile; };
    switch (key.kind) {
        // For a plain value being present is enough, and checkStep has seen to that.
        case KeyKind::Value:
            break;
        case KeyKind::Text:
            if (!value.isString() || value.asString().empty()) error(file, m, "a text is needed");
            break;
        case KeyKind::Step:
            return checkStep(file, m, value, context);
        case KeyKind::Chain: {
            if (!value.isArray()) {
                error(file, m, "an array of steps is needed");
                break;
            }
            // Ends is final: once a step ends the chain, no later answer lowers it. For a talk, a
            // map change and another talk the answers are Reports, Ends, Reports; the third step
            // is reported as never running and the chain answers Ends.
            Ending ending = Ending::Reports;
            // Tells only about the step just before. It is set anew after each step, so only the
            // step that directly follows the battle is reported.
            bool battleChangesMap = false;
            for (size_t i = 0; i < value.size(); ++i) {
                if (ending == Ending::Ends)
                    error(file, at(m, i), "never runs: the map change before it ends the chain");
                else if (battleChangesMap)
                    error(file, at(m, i), "runs while the follow-up of the battle before it changes the map");
                Ending e = checkStep(file, at(m, i), value.at(i), context);
                battleChangesMap = e == Ending::ReportsBeforeMapChange;
                // MayEnd replaces only Reports. After a step that may end the chain, the later
                // ones can still run, so they are checked without complaint, while a certain end
                // further on still raises the answer to Ends.
                if (e == Ending::Ends || (e == Ending::MayEnd && ending == Ending::Reports)) ending = e;
            }
            // A chain ending with such a battle hands the same on to its own parent.
            if (battleChangesMap && ending == Ending::Reports) return Ending::ReportsBeforeMapChange;
            return ending;
        }
        case KeyKind::Branches:
        case KeyKind::Options: {
            bool options = key.kind == KeyKind::Options;
            // Besides being a mistake in the data, an empty list has to leave here: further down 0
            // ends out of 0 entries would count as "every branch ends".
            if (!value.isArray() || value.size() == 0) {
                error(file, m,
                      options ? "a choice needs options" : "a States step without states can never run");
                break;
            }
            size_t ends = 0, mayEnd = 0;
            for (size_t i = 0; i < value.size(); ++i) {
                std::string em = at(m, i);
                Ending e = Ending::Reports;
                if (options) {
                    JsonValue option = value.at(i);
                    // checkUnknownKeys uses only the names in this list, so the label and the
                    // child are checked by hand below.
                    static const std::vector<KeyRule> optionKeys = {{"content", KeyKind::Text, true},
                                                                    {"child", KeyKind::Step}};
                    checkUnknownKeys(file, em, option, optionKeys, isOptionKey, "an option");
                    checkMissionUnits(file, em, option);
                    if (option.getString("content").empty())
                        error(file, dot(em, "content"), "an option needs its label");
                    // An option without a child is allowed and answers Reports: choosing it just
                    // lets the story go on.
                    if (option.hasMember("child"))
                        e = checkStep(file, dot(em, "child"), option.member("child"), context);
                    // Every option is offered; one whose condition fails reports without its child.
                    bool gated = option.hasMember("greaterCondition") || option.hasMember("lessCondition");
                    if (gated && e == Ending::Ends) e = Ending::MayEnd;
                } else {
                    // A state is a step of its own, so checkStep covers its conditions, missions
                    // and type without the extra work options need.
                    e = checkStep(file, em, value.at(i), context);
                }
                // `ends` counts the entries that surely change the map, `mayEnd` those that can.
                // With three options of which two change the map, both are 2 and the answer is
                // MayEnd; only when all three do is it Ends, and then a step after the choice is
                // reported as unreachable.
                ends += e == Ending::Ends;
                mayEnd += e == Ending::Ends || e == Ending::MayEnd;
            }
            if (ends == value.size()) return Ending::Ends;
            return mayEnd ? Ending::MayEnd : Ending::Reports;
        }
        case KeyKind::Lines:
            if (!value.isArray() || value.size() == 0) {
                error(file, m, "a dialogue needs lines");
                break;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                JsonValue line = value.at(i);
                static const std::vector<KeyRule> lineKeys = {{"id", KeyKind::Value},
                                                              {"content", KeyKind::Text, true}};
                checkUnknownKeys(file, at(m, i), line, lineKeys, noSharedKey, "a dialogue line");
                int speaker = line.getInt("id");
                // Speaker 0 is let through without a role; any other id has to be in roles_,
                // whatever the type of that role.
                if (speaker != 0 && !roles_.count(speaker))
                    error(file, dot(at(m, i), "id"), "no role " + std::to_string(speaker));
                if (line.getString("content").empty())
                    error(file, dot(at(m, i), "content"), "a line needs its text");
            }
            break;
        case KeyKind::Items:
            if (!value.isArray() || value.size() == 0) {
                error(file, m, "an array of items is needed");
                break;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                JsonValue item = value.at(i);
                int id = item.getInt("id");
                if (!items_.count(id)) error(file, dot(at(m, i), "id"), "no item " + std::to_string(id));
                // An amount that is left out passes; a written one has to be at least 1.
                if (item.hasMember("amount") && item.getInt("amount") < 1)
                    error(file, dot(at(m, i), "amount"), "amount below 1");
                // Enchantment 0 means none and is not looked up.
                int enchant = item.getInt("enchantId");
                if (enchant != 0 && !enchantments_.count(enchant))
                    error(file, dot(at(m, i), "enchantId"), "no enchantment " + std::to_string(enchant));
            }
            break;
        case KeyKind::Enemies: {
            if (!value.isArray() || value.size() == 0) {
                error(file, m, "a battle needs enemies");
                break;
            }
            // Holds the positions taken so far in this battle, so that two enemies on one place
            // are found. It is used only when the step is not random.
            std::set<int> positions;
            bool random = step.getBool("random");
            for (size_t i = 0; i < value.size(); ++i) {
                JsonValue pair = value.at(i);
                int id = pair.getInt("id");
                auto it = roles_.find(id);
                // An id that belongs to a hero or a pet is refused as well, since roles_ holds all
                // types of roles together.
                if (it == roles_.end() || it->second.type != "Enemy")
                    error(file, dot(at(m, i), "id"), "no enemy " + std::to_string(id));
                if (random) {
                    // In a random battle the chance is checked and "position" is not. Without a
                    // "probability" the value is 100, which passes.
                    int p = pair.getInt("probability", 100);
                    if (p < 0 || p > 100)
                        error(file, dot(at(m, i), "probability"), "probability outside 0 to 100");
                } else {
                    // Six places, 0 to 5. With positions 2, 5 and 2 the third insert fails and is
                    // reported; a position out of range is reported for that alone and never
                    // enters the set.
                    int p = pair.getInt("position");
                    if (p < 0 || p > 5)
                        error(file, dot(at(m, i), "position"), "position outside 0 to 5");
                    else if (!positions.insert(p).second)
                        error(file, dot(at(m, i), "position"), "position used twice");
                }
            }
            break;
        }
        case KeyKind::Attributes:
            if (!value.isArray() || value.size() == 0)
                error(file, m, "an array of \"HP\", \"MP\", \"AP\" is needed");
            for (size_t i = 0; i < value.size(); ++i) {
                std::string bar = value.at(i).asString();
                if (bar != "HP" && bar != "MP" && bar != "AP")
                    error(file, at(m, i), "only HP, MP and AP are filled, not \"" + bar + "\"");
            }
            break;
        case KeyKind::Hero:
        case KeyKind::Pet: {
            // Heroes and pets share roles_ and so one range of ids. The type has to match too: a
            // pet's id under a hero key is reported although the role exists.
            const char* roleType = key.kind == KeyKind::Hero ? "Player" : "Pet";
            auto it = roles_.find(value.asInt());
            if (it == roles_.end() || it->second.type != roleType)
                error(file, m,
                      std::string(key.kind == KeyKind::Hero ? "no hero " : "no pet ") +
                          std::to_string(value.asInt()));
            break;
        }
        case KeyKind::Acupoint: {
            auto hero = roles_.find(step.getInt("characterId"));
            if (hero == roles_.end()) break;  // said at characterId
            // The acupoint is sought in the hero's own data, so an id that belongs to another hero
            // does not count.
            bool found = false;
            for (JsonValue a : hero->second.json.member("acupoints"))
                found = found || a.getInt("id") == value.asInt();
            if (!found)
                error(file, m,
                      "hero " + std::to_string(hero->first) + " has no acupoint " +
                          std::to_string(value.asInt()));
            break;
        }
        case KeyKind::Mission:
            // Stricter than noteMission: a mere story flag is not enough here, the id needs a
            // record or has to be a marker mission.
            if (!missions_.count(value.asInt()) && !isMarkerMission(value.asInt()))
                error(file, m, "mission " + std::to_string(value.asInt()) + " does not exist");
            break;
        case KeyKind::Scene:
            if (!value.isString() || value.asString().empty())
                error(file, m, "a scene file name is needed");
            else
                checkSceneLink(file, m, value.asString(), step.getInt("targetInitPositionId"));
            break;
        case KeyKind::EntryPoint:
            if (map && !map->entryPoints.count(value.asInt()))
                error(file, m, "no entry point " + std::to_string(value.asInt()) + onMap());
            break;
        case KeyKind::Body:
            // The bodies are those readMap took from the collision group. Entry points lie in the
            // same group but are kept apart, so the id of one does not pass as a body.
            if (map && !map->bodies.count(value.asInt()))
                error(file, m,
                      "no body " + std::to_string(value.asInt()) + " in the collision group of map " +
                          context.mapFile);
            break;
        case KeyKind::MapTag:
            if (map && !mapHolds(*map, value.asInt()))
                error(file, m, "no object with tag " + std::to_string(value.asInt()) + onMap());
            break;
        case KeyKind::SceneScript:
            // Besides the script's existence, this tests whether the script suits the map of this
            // very step.
            checkSceneScriptUse(file, m, value.asInt(), context);
            break;
        case KeyKind::Picture:
            checkPicture(file, m, value.asString());
            break;
        case KeyKind::Music:
        case KeyKind::Sound:
            if (!value.isString() || value.asString().empty())
                error(file, m, "a sound name is needed");
            else if (dirExists("audio") && !exists("audio/" + value.asString() + ".ogg"))
                error(file, m,
                      (key.kind == KeyKind::Music ? "music audio/" : "sound audio/") + value.asString() +
                          ".ogg does not exist");
            break;
        case KeyKind::Atlas:
            // The pair of atlas and frame is checked once, here; the Frame case only makes sure
            // that a frame has an atlas to come from. An atlas without a frame is not looked up at
            // this point.
            if (!value.asString().empty() && !step.getString("frame").empty())
                checkFrame(file, m, value.asString(), step.getString("frame"));
            break;
        case KeyKind::Frame:
            if (!value.asString().empty() && step.getString("path").empty())
                error(file, m, "the frame needs its atlas in \"path\"");
            break;
        case KeyKind::Direction:
            if (value.asInt() < 0 || value.asInt() > 7) error(file, m, "direction outside 0 to 7");
            break;
        case KeyKind::Guide:
            if (value.asInt() != 1 && value.asInt() != 2)
                error(file, m,
                      "guide " + std::to_string(value.asInt()) + " shows nothing (1 mission, 2 dialogue)");
            break;
        case KeyKind::Price:
            if (value.asInt() <= 0) error(file, m, "a price above 0 is needed");
            break;
        // The kinds are listed by name and there is no default, so a compiler that warns about
        // unhandled enum values can point here when a new KeyKind is added.
        case KeyKind::Action:
        case KeyKind::Actions:
        case KeyKind::Offset:
        case KeyKind::Frames:
        case KeyKind::Sprite:
        case KeyKind::HitMark:
        case KeyKind::Script:
            break;  // action nodes only
    }
    // Reached by the kinds that hold no steps and by lists too malformed to follow.
    return Ending::Reports;
}

// ---------------------------------------------------------------------------------------------
// Maps.

// The map a scene shows, as the game resolves it ("../maps/x.tmx" beside the scene folder).
std::string ContentChecker::mapOfScene(const std::string& sceneFile, const std::string& path) const {
    // The game's resolver works on paths that begin with "data/", while exists() and the keys of
    // maps_ are relative to the data folder; hence the prefix going in and inDataFolder coming
    // out.
    return inDataFolder(SceneEntity::resolveMapPath("data/" + sceneFile, path));
}

bool ContentChecker::mapHolds(const MapInfo& map, int tag) const {
    // addedTags_ is filled by loadSceneScripts, which therefore has to run before any step is
    // checked. A tag added by a script counts on every map, not just where that script plays.
    return map.tags.count(tag) || isHeroFigure(tag) || addedTags_.count(tag);
}

// Reads a map once and keeps what the checks need. `file` and `member` are the place blamed if it
// does not load. The pointer stays good while further maps are read, because std::map does not
// move its entries; StepContext relies on this.
const ContentChecker::MapInfo* ContentChecker::readMap(const std::string& mapFile, std::string_view file,
                                                       const std::string& member) {
    auto cached = maps_.find(mapFile);
    if (cached != maps_.end()) return cached->second.readable ? &cached->second : nullptr;
    // The entry is made before parsing, with `readable` still false. A map that fails is thus
    // remembered as failed, and later calls answer null without repeating the message.
    MapInfo& info = maps_[mapFile];
    std::string why;
    // Without the generated pictures (said as not checked) the rest of the map is read all the same.
    Ptr<TMXMapInfo> tmx =
        TMXMapInfo::parse("data/" + mapFile, &why,
                          haveAtlases_ ? TMXMapInfo::Pictures::Required : TMXMapInfo::Pictures::NotChecked);
    if (!tmx) {
        error(file, member, "map data/" + mapFile + " does not load: " + why);
        return nullptr;
    }
    info.readable = true;
    // Three sorts of groups are told apart: "collision" gives entry points and bodies, "border"
    // and "particle" give nothing, and the rest give tags and animations. A tag on a collision
    // object is therefore not counted.
    for (const TMXObjectGroupInfo& group : tmx->getObjectGroups()) {
        if (group.name == "collision") {
            for (const TMXValueMap& object : group.objects) {
                // An entry point is only a place, so it is recognised by type before the shape
                // test and needs no size. Objects with neither end up in no list, and triggers
                // bound to them are reported.
                if (stringOf(object, "type") == "InitPosition")
                    info.entryPoints.insert(intOf(object, "id"));
                else if (hasShape(object))
                    info.bodies[intOf(object, "id")] = stringOf(object, "type");
            }
            continue;
        }
        if (group.name == "border" || group.name == "particle") continue;
        for (size_t i = 0; i < group.objects.size(); ++i) {
            const TMXValueMap& object = group.objects[i];
            // intOf answers 0 for a missing tag, so without the test for the key each untagged
            // object would make the map seem to hold tag 0.
            if (object.count("tag")) info.tags.insert(intOf(object, "tag"));
            if (stringOf(object, "type") != "dynamicPic") continue;
            // animationId 12 stands for animations/scene/12.dat. Only the file's presence is
            // tested here; its content is read once, in loadSceneScripts. The message names the
            // map, not the scene that led to it.
            std::string animation = std::string(kMapAnimationFolder) + "/" +
                                    std::to_string(intOf(object, "animationId")) + ".dat";
            if (!exists(animation))
                error(mapFile, at(group.name, i) + ".animationId",
                      "map animation data/" + animation + " does not exist");
        }
    }
    return &info;
}

// ---------------------------------------------------------------------------------------------
// Scenes.

void ContentChecker::checkSceneLink(std::string_view file, const std::string& member,
                                    const std::string& scene, int entryPoint) {
    // Both spellings lead to the same key of scenes_: "town.dat" becomes "scenes/town.dat", and
    // "data/scenes/town.dat" loses the five characters of "data/". The lookup needs scenes_ to be
    // complete, which checkScenes sees to before it checks the first step.
    std::string sceneFile = scene.rfind("data/", 0) == 0 ? scene.substr(5) : "scenes/" + scene;
    auto it = scenes_.find(sceneFile);
    if (it == scenes_.end()) {
        error(file, member, "scene " + scene + " does not exist");
        return;
    }
    // Entry point 0 asks for none. An empty map name marks a scene that did not parse or has no
    // "path", which was reported when it was loaded.
    if (!entryPoint || it->second.empty()) return;
    // If the map fails to load, the blame goes to the "path" of the scene that shows it, not to
    // the step that leads there. A map file that is absent is left to checkScene for the same
    // reason.
    const MapInfo* map = exists(it->second) ? readMap(it->second, sceneFile, "path") : nullptr;
    if (map && !map->entryPoints.count(entryPoint))
        error(file, member, "entry point " + std::to_string(entryPoint) + " is not on the map of " + scene);
}

// `onMap` is true for entries of "triggers", which a body on the map fires. It is false for the
// scene's opening and its "combat", which need neither a firing type nor a body id.
void ContentChecker::checkTrigger(const std::string& file, const std::string& member, JsonValue trigger,
                                  const StepContext& scene, bool onMap) {
    if (!trigger.isObject()) {
        error(file, member, "a trigger is a JSON object");
        return;
    }
    const std::string type = trigger.getString("type");
    const bool fired = type == "Click" || type == "Collision" || type == "Sensor";
    if (onMap && !fired)
        error(file, dot(member, "type"),
              trigger.hasMember("type")
                  ? "trigger type \"" + type + "\" is never fired by the map (Click, Collision or Sensor)"
                  : std::string("a trigger on the map needs a \"type\" (Click, Collision or Sensor)"));
    checkUnknownKeys(file, member, trigger, {}, isTriggerOrCommonKey, "a trigger");
    checkMissionUnits(file, member, trigger);
    const MapInfo* map = scene.map;
    if (onMap && map) {
        int id = trigger.getInt("id");
        // A trigger and the body that fires it are joined by their id alone, so an id without a
        // body means a trigger that can never start.
        auto body = map->bodies.find(id);
        if (body == map->bodies.end())
            error(file, dot(member, "id"),
                  "no collision body " + std::to_string(id) + " on the map, so it never fires");
        else if (body->second == "TranslucentSensor")
            error(
                file, dot(member, "id"),
                "body " + std::to_string(id) + " is a TranslucentSensor area: the map replaces this trigger");
    }
    if (type == "Click") {
        // Tag 0 stands for no object. Any other tag goes through mapHolds, so party figures and
        // sprites added by scripts are accepted too.
        int tag = trigger.getInt("relativeTag");
        if (tag != 0 && map && !mapHolds(*map, tag))
            error(file, dot(member, "relativeTag"),
                  "no object with tag " + std::to_string(tag) + " on map " + scene.mapFile);
        int expression = trigger.getInt("expressionId");
        if (expression < 0 || expression > 2)
            error(file, dot(member, "expressionId"),
                  "expression " + std::to_string(expression) + " shows no bubble (0, 1 or 2)");
    }
    JsonValue child = trigger.member("child");
    if (child.isNull()) {
        error(file, dot(member, "child"), "a trigger without a script never runs");
        return;
    }
    // A copy, so that the sensor flag holds for this trigger only. From here it travels down with
    // the context to each nested step, however deep, where checkStep tests it at a map change.
    StepContext context = scene;
    context.sensor = type == "Sensor";
    checkStep(file, dot(member, "child"), child, context);
}

// Checks one scene in all its parts. checkScenes has to have entered every scene and its map in
// scenes_ beforehand, and loadSceneScripts has to have run, because steps look up other scenes and
// the scripts.
void ContentChecker::checkScene(const std::string& file, JsonValue root) {
    checkUnknownKeys(file, "", root, {}, isSceneKey, "a scene file");
    const std::string& mapFile = scenes_[file];
    // If the map is missing or unreadable, `map` stays null and the rest of the scene is still
    // checked, only without the tests that need a map.
    StepContext context;
    context.mapFile = "data/" + mapFile;
    if (!exists(mapFile))
        error(file, "path", "map data/" + mapFile + " does not exist");
    else
        context.map = readMap(mapFile, file, "path");

    if (JsonValue opening = root.member("child")) checkTrigger(file, "child", opening, context, false);
    if (JsonValue encounter = root.member("combat")) checkTrigger(file, "combat", encounter, context, false);
    std::map<int, size_t> ids;
    JsonValue triggers = root.member("triggers");
    for (size_t i = 0; i < triggers.size(); ++i) {
        std::string m = at("triggers", i);
        checkTrigger(file, m, triggers.at(i), context, true);
        // emplace keeps the first entry, so `it` leads back to the first trigger with the id. For
        // ids 4, 7 and 4 the third one is reported as replacing triggers[0].
        auto [it, fresh] = ids.emplace(triggers.at(i).getInt("id"), i);
        if (!fresh)
            error(file, dot(m, "id"),
                  "trigger id " + std::to_string(it->first) + " again: this replaces " +
                      at("triggers", it->second));
    }
    JsonValue preset = root.member("preset");
    for (size_t i = 0; i < preset.size(); ++i) {
        std::string m = at("preset", i);
        // The step is checked in full first, and only then is its type compared with the two that
        // run on entry.
        checkStep(file, m, preset.at(i), context);
        std::string type = preset.at(i).getString("type");
        if (type != "MapObj" && type != "MapCollision")
            error(file, dot(m, "type"),
                  "only MapObj and MapCollision steps run on entry; this one never runs");
    }
    JsonValue musics = root.member("musics");
    for (size_t i = 0; i < musics.size(); ++i) {
        std::string m = at("musics", i);
        JsonValue music = musics.at(i);
        // As for options, the list serves only to find unknown keys. Its kind and `required` have
        // no effect there, so the path and its file are checked below.
        static const std::vector<KeyRule> musicKeys = {{"path", KeyKind::Music, true}};
        checkUnknownKeys(file, m, music, musicKeys, isCommonStepKey, "a music entry");
        checkMissionUnits(file, m, music);
        std::string path = music.getString("path");
        if (path.empty())
            error(file, dot(m, "path"), "a music entry needs its \"path\"");
        else if (dirExists("audio") && !exists("audio/" + path + ".ogg"))
            error(file, dot(m, "path"), "music audio/" + path + ".ogg does not exist");
    }
    JsonValue weather = root.member("weather");
    for (size_t i = 0; i < weather.size(); ++i) {
        std::string m = at("weather", i);
        JsonValue entry = weather.at(i);
        checkUnknownKeys(file, m, entry, {}, isWeatherKey, "a weather entry");
        checkCondition(file, m, entry);
        // Without a "type" an entry keeps the sky clear; any other word than these is a slip.
        std::string type = entry.getString("type");
        if (entry.hasMember("type") && type != "Rain" && type != "Snow")
            error(file, dot(m, "type"), "weather \"" + type + "\" is neither \"Rain\" nor \"Snow\"");
    }
}

// Lets the game's own loader read the scene and adds what it reports beyond the rules. It has to
// follow checkScene for the same file, because it leaves out what problems_ already holds. The
// game's step types have to be registered before it runs.
void ContentChecker::loadSceneWithGame(const std::string& file) {
    const std::string asset = "data/" + file;
    std::vector<DataReport> reports;
    std::string why;
    {
        // The context hands each report to the lambda. `reports` is declared outside the block
        // because it has to outlive the context; the block ends the context before the reports are
        // gone through. The scene made is dropped at once, since only the reports and `why` are of
        // use.
        DataContext context(asset, nullptr, [&](const DataReport& r) { reports.push_back(r); });
        if (!SceneEntity::create(asset, &why)) error(file, "", "the game cannot load the scene: " + why);
    }
    for (const DataReport& r : reports) {
        std::string member = jsonPathOf(r.member, asset);
        // What the rules above have said at the same place is not said twice.
        bool said = std::any_of(problems_.begin(), problems_.end(), [&](const Problem& p) {
            // Two places count as the same when the path in a known problem ends with the reported
            // one: "triggers[0].child" covers "child". The size test has to come first, since the
            // subtraction after it would otherwise wrap around. An empty path matches any problem
            // of this file.
            return p.file == asset && p.member.size() >= member.size() &&
                   p.member.compare(p.member.size() - member.size(), member.size(), member) == 0;
        });
        if (!said) error(file, member, "game: " + r.message);
    }
}

void ContentChecker::checkScenes() {
    // Both registrations come before any scene is loaded, because loadSceneWithGame builds the
    // steps through the game. The scene scripts come next, even without a scenes folder: the
    // checks of steps need their tags, and the map animations are checked there too.
    registerStoryEntities();
    registerMapEntities();
    loadSceneScripts();
    if (!dirExists("scenes")) return;
    std::vector<std::pair<std::string, JsonValue>> roots;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(dataDir_) / "scenes")) {
        if (!entry.is_regular_file()) continue;
        std::string file = fs::relative(entry.path(), dataDir_).generic_string();
        JsonValue root = load(file);
        // Entered before the file is known to be good, so that a link to a scene that does not
        // parse is not also reported as leading nowhere.
        scenes_[file] = "";
        if (!root) continue;
        std::string path = root.getString("path");
        if (path.empty()) {
            error(file, "path", "required member missing");
            continue;
        }
        scenes_[file] = mapOfScene(file, path);
        // Only scenes with a path get a full check. The checks wait for a second pass, since a
        // step may lead to a scene that the directory walk has not reached yet.
        roots.emplace_back(file, root);
    }
    // A directory walk comes in no fixed order; sorting by file name keeps the order of the scene
    // checks the same from run to run.
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [file, root] : roots) {
        checkScene(file, root);
        loadSceneWithGame(file);
    }
    // The new game's start.
    JsonValue start = defaultRoot_.member("scene");
    std::string path = start.getString("path");
    // The new game enters a scene just as a map change does, so the same check serves, with the
    // blame on the default file.
    if (!path.empty()) checkSceneLink(kDefaultFile, "scene.path", path, start.getInt("initPositionId"));
}

// Meant to run after checkScenes: by then maps_ holds the maps that scenes use, and the ones left
// over are read here, with the map file itself as the place to blame.
void ContentChecker::checkOtherMaps() {
    if (!dirExists("maps")) return;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(dataDir_) / "maps")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".tmx") continue;
        std::string map = fs::relative(entry.path(), dataDir_).generic_string();
        if (!maps_.count(map)) readMap(map, map, "");
    }
}

// ---------------------------------------------------------------------------------------------
// The scene animation language.

bool ContentChecker::checkFrameInAtlases(const std::string& file, const std::string& member,
                                         const std::string& frame, const std::vector<std::string>& atlases) {
    // Without loaded atlases no frame could be found, so each one passes instead of being
    // reported.
    if (!haveAtlases_) return true;
    // A script may list several atlases, and a frame in any one of them will do. An atlas that
    // does not exist is passed over, since readScript has reported it.
    bool found = std::any_of(atlases.begin(), atlases.end(), [&](const std::string& a) {
        auto it = atlases_.find(a);
        return it != atlases_.end() && it->second.count(frame);
    });
    if (!found) error(file, member, "frame " + frame + " is in none of the script's atlases");
    return found;
}

// Checks a script's atlases, then walks its action tree. `script` gathers what can only be judged
// later: the tags, entry points and other scripts it names. Without an action tree it stays as it
// was passed in, with `endless` unchanged.
void ContentChecker::readScript(const std::string& file, const std::string& member, JsonValue root,
                                bool combat, Script& script) {
    std::vector<std::string> atlases;
    JsonValue paths = root.member("paths");
    for (size_t i = 0; i < paths.size(); ++i) {
        atlases.push_back(paths.at(i).asString());
        if (haveAtlases_ && !atlases_.count(atlases.back()))
            error(file, at(dot(member, "paths"), i), "atlas " + atlases.back() + " does not exist");
    }
    JsonValue actions = root.member("actions");
    if (!actions.isObject())
        error(file, dot(member, "actions"), "required action tree missing");
    else
        script.endless = checkAction(file, dot(member, "actions"), actions, combat, atlases, script);
}

void ContentChecker::checkScriptRings() {
    // Depth-first from every script; a script met again on the current path closes a ring.
    std::set<std::string> done;
    std::vector<std::string> path;
    // A std::function, because a lambda cannot call itself by name otherwise. `path` holds the
    // scripts from the starting one down to the current one, in order, and is put back at the end
    // of each visit.
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        // This test has to come before the one on `done`: a script on the path is already in
        // `done`, so the other order would return early and miss each ring. If 1 plays 2, 2 plays
        // 3 and 3 plays 2, the path is 1, 2, 3 and the ring printed is 2 -> 3 -> 2, without the 1
        // that only leads into it.
        auto onPath = std::find(path.begin(), path.end(), name);
        if (onPath != path.end()) {
            std::string ring;
            for (auto it = onPath; it != path.end(); ++it)
                ring += *it + " -> ";
            error("animations/combat/" + name, "actions",
                  "scripts play each other in a ring: " + ring + name);
            return;
        }
        // A script visited before, by whatever way, has had its rings found, so each script is
        // walked once and a ring is reported once.
        if (!done.insert(name).second) return;
        path.push_back(name);
        // A script that is named but does not exist has nothing to follow; checkAction has
        // reported it.
        auto it = scripts_.find(name);
        if (it != scripts_.end())
            for (const std::string& next : it->second.externs)
                visit(next);
        path.pop_back();
    };
    // Starts from each script in turn, because a ring may not be reachable from the first ones.
    for (const auto& [name, script] : scripts_)
        visit(name);
}

void ContentChecker::loadSceneScripts() {
    // One file of scripts by id, and the animations of map objects, one file each.
    if (exists(kSceneScriptFile)) {
        // Set before the file is parsed, so that checkSceneScriptUse can tell a missing table from
        // one that lacks the id, even when the table does not parse.
        haveSceneScripts_ = true;
        JsonValue root = load(kSceneScriptFile);
        if (root && !root.isObject())
            error(kSceneScriptFile, "", "the script table is an object of scripts by id");
        for (JsonValue script : root) {
            std::string name(script.name());
            auto id = parseDecimal(name);
            if (!id) {
                error(kSceneScriptFile, name, "member name is not a script id");
                continue;
            }
            // The parsed ids are compared, not the names. The first script with an id is kept and
            // a second one is not read.
            if (sceneScripts_.count(*id)) {
                error(kSceneScriptFile, name, "script id used twice");
                continue;
            }
            readScript(kSceneScriptFile, name, script, false, sceneScripts_[*id]);
            // Gathered over all scripts, since mapHolds asks whether any cut-scene adds a tag, not
            // which one.
            addedTags_.insert(sceneScripts_[*id].added.begin(), sceneScripts_[*id].added.end());
        }
    }
    if (!dirExists(kMapAnimationFolder)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(dataDir_) / kMapAnimationFolder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Sorted for the same reason as the scenes: the order of messages should not depend on the
    // file system.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        std::string file = std::string(kMapAnimationFolder) + "/" + path.filename().string();
        // readMap builds the name of an animation from a number, so a file with any other name
        // could never be asked for.
        if (path.extension() != ".dat" || !parseDecimal(path.stem().string())) {
            error(file, "", "a map animation is named by its id: <id>.dat");
            continue;
        }
        // What is gathered here is dropped after reading: only the messages about the nodes count,
        // and tags the animation adds do not enter addedTags_.
        Script animation;  // runs on its object, for ever if it likes
        if (JsonValue root = load(file)) readScript(file, "", root, false, animation);
    }
}

// Walks a node and its children, reports what is wrong by itself and collects in `script` what
// depends on the map. The answer says whether the node never finishes; a broken node answers
// false. Only a Repeat in a scene script makes it true, so combat scripts always answer false.
bool ContentChecker::checkAction(const std::string& file, const std::string& member, JsonValue node,
                                 bool combat, const std::vector<std::string>& atlases, Script& script) {
    if (!node.isObject()) {
        error(file, member, "an action node is a JSON object");
        return false;
    }
    if (!node.member("type").isString()) {
        error(file, member, "action without a \"type\"");
        return false;
    }
    const std::string type = node.getString("type");
    const ActionRule* rule = combat ? findCombatActionRule(type) : findActionRule(type);
    if (!rule) {
        error(file, dot(member, "type"),
              "unknown action type \"" + type + (combat ? "\"" : "\": the game leaves it out"));
        return false;
    }
    checkUnknownKeys(file, member, node, rule->keys, isTypeKey, "a " + type + " node");
    // A Move relative to the camera has no object to refer to, so its tag may be missing, and one
    // that is written is not looked for on the map.
    const bool camera = !combat && type == "Move" && node.getString("relative") == "Camera";
    bool endless = false;
    for (const KeyRule& key : rule->keys) {
        JsonValue value = node.member(key.key);
        std::string m = dot(member, key.key);
        if (value.isNull()) {
            if (key.required && !(camera && key.kind == KeyKind::MapTag))
                error(file, m, "a " + type + " node needs this key");
            continue;
        }
        switch (key.kind) {
            case KeyKind::Action:
                // The call stands before `|| endless` on purpose: the other way round, once one
                // child is endless the next ones would not be checked at all. The list of nodes
                // below keeps the same order.
                endless = checkAction(file, m, value, combat, atlases, script) || endless;
                break;
            case KeyKind::Actions:
                if (!value.isArray() || value.size() == 0) error(file, m, "an array of nodes is needed");
                for (size_t i = 0; i < value.size(); ++i)
                    endless = checkAction(file, at(m, i), value.at(i), combat, atlases, script) || endless;
                break;
            case KeyKind::MapTag:
                // The map is not known yet, since one script may be used on several, so the tag is
                // stored with its place for checkSceneScriptUse. A relativeTag of 0 names no
                // object and is left out.
                if (!camera && !(key.key == "relativeTag" && value.asInt() == 0))
                    script.tags.emplace_back(value.asInt(), "data/" + file + ": " + m);
                break;
            case KeyKind::EntryPoint:
                script.entryPoints.emplace_back(value.asInt(), "data/" + file + ": " + m);
                break;
            case KeyKind::Frames:
                if (!value.isObject() || value.size() == 0) error(file, m, "an animation needs frames");
                // The frames are an object whose member names are the frame names, so the names
                // are looked up and the values are not.
                for (JsonValue frame : value)
                    checkFrameInAtlases(file, m, std::string(frame.name()), atlases);
                break;
            case KeyKind::Sprite:
                if (!value.isObject()) {
                    error(file, m, "the sprite's keys are an object");
                    break;
                }
                if (!value.getString("frame").empty())
                    checkFrameInAtlases(file, dot(m, "frame"), value.getString("frame"), atlases);
                // Only a sprite that is given a tag can be addressed later; without the key
                // nothing is noted.
                if (value.hasMember("tag")) script.added.insert(value.getInt("tag"));
                break;
            case KeyKind::Sound:
                if (value.asString().empty())
                    error(file, m, "a sound name is needed");
                else if (dirExists("audio") && !exists("audio/" + value.asString() + ".ogg"))
                    error(file, m, "sound audio/" + value.asString() + ".ogg does not exist");
                break;
            case KeyKind::HitMark:
                if (value.asInt() < 0) error(file, m, "hit index below 0");
                break;
            case KeyKind::Script: {
                // The number 12 stands for the script "12.dat". scripts_ has to hold the name of
                // every script before this test, or one read later would seem missing. The name is
                // noted even if absent, which checkScriptRings copes with.
                std::string name = std::to_string(value.asInt()) + ".dat";
                if (!scripts_.count(name)) error(file, m, "script " + name + " does not exist");
                script.externs.insert(name);
                break;
            }
            // The other kinds get no test of their value in an action node; being present is
            // enough.
            default:
                break;
        }
    }
    // A set, so the same index on several nodes counts once.
    if (type == "HMA") script.hitMarks.insert(node.getInt("index"));
    if (type == "AddExternEffect") script.externEffect = true;
    if (!combat && type == "Repeat") {
        // Leaving "forever" out passes; only a written 0 is reported.
        if (node.hasMember("forever") && node.getInt("forever") == 0)
            error(file, dot(member, "forever"), "a Repeat that is not for ever is left out of its parent");
        endless = true;
    }
    // A forked node runs on its own: the script goes on at once.
    if (!combat && type == "MapRoleFork") endless = false;
    // A Repeat deep in the tree makes every node above it endless, up to the script itself, unless
    // a MapRoleFork lies between: it answers false whatever its child says.
    return endless;
}

// Runs for each step that plays a script, because the same script can suit one map and not
// another. Messages point to the step, and the stored place tells where in the script the tag or
// entry point stands.
void ContentChecker::checkSceneScriptUse(const std::string& file, const std::string& member, int id,
                                         const StepContext& context) {
    auto it = sceneScripts_.find(id);
    if (it == sceneScripts_.end()) {
        error(file, member,
              "no scene script " + std::to_string(id) +
                  (haveSceneScripts_ ? " in data/config/scene_animation.dat"
                                     : ": there is no data/config/scene_animation.dat"));
        return;
    }
    const Script& script = it->second;
    const std::string name = "scene script " + std::to_string(id);
    if (script.endless)
        error(file, member,
              name + " never finishes (a Repeat outside a MapRoleFork), so the chain waits for ever");
    // An endless script is wrong on any map, so it was tested before this return; what follows
    // needs a readable map.
    if (!context.map) return;
    for (const auto& [tag, where] : script.tags)
        if (!mapHolds(*context.map, tag))
            error(file, member,
                  name + " addresses object tag " + std::to_string(tag) + " (" + where + "), which map " +
                      context.mapFile + " does not hold");
    // Unlike tags, entry points come only from the map file: no script or party figure can add
    // one, so the map's own set decides.
    for (const auto& [entry, where] : script.entryPoints)
        if (!context.map->entryPoints.count(entry))
            error(file, member,
                  name + " moves a figure to entry point " + std::to_string(entry) + " (" + where +
                      "), which map " + context.mapFile + " does not have");
}

}  // namespace lodestar
