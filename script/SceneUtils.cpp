/*
 * Builds story steps from JSON using two tables: a fixed list of the type names that may occur,
 * and a changeable map from name to parser. parseEntity checks the name against the first, fetches
 * the parser from the second, and then lets the new step read its common keys. Parsers of steps
 * with children call parseEntity again with a longer path, so a whole tree is built from one call.
 * Types without a built-in parser must be registered before a file that uses them is parsed.
 */
#include "script/SceneUtils.h"

#include <array>
#include <map>

#include "models/DataContext.h"
#include "script/DialogEntity.h"
#include "script/MessageResponseEntity.h"
#include "script/RadioEntity.h"
#include "script/SequenceEntity.h"
#include "script/StatesEntity.h"

namespace lodestar {

namespace {

struct EntityType {
    std::string_view name;
    bool bare;  // reads nothing but its type
};

// Every type a scene or mission file may name; the comparison is exact and case-sensitive.
constexpr std::array<EntityType, 30> EntityTypes{{
    {"Combat", false},
    {"Script", false},
    {"Dialog", false},
    {"States", false},
    {"Sequence", false},
    {"MapObj", false},
    {"MapCollision", false},
    {"Transform", false},
    {"NonTransform", false},
    {"Message", false},
    {"Business", false},
    {"GetItem", false},
    {"LoseItem", false},
    {"NoItem", true},
    {"CharacterJoin", false},
    {"CharacterLeave", false},
    {"CharacterRehabilitate", false},
    {"PetJoin", false},
    {"CG", false},
    {"AlterCharacterDirection", false},
    {"OptionResponse", false},
    {"PayMoney", false},
    {"GameEnd", true},
    {"Radio", false},
    {"AcupointCheck", false},
    {"MissionMessage", false},
    {"Music", false},
    {"RemindComment", true},
    {"GameModeCheck", false},
    {"Guide", false},
}};

// The pointer leads into the constant table, so it stays valid for the whole run; null means the
// name is unknown.
const EntityType* findType(std::string_view name) {
    for (const EntityType& type : EntityTypes)
        if (type.name == name) return &type;
    return nullptr;
}

// For example, path "a.dat", key "list" and index 2 give "a.dat/list/2".
std::string childPath(const std::string& path, std::string_view key, size_t index) {
    return path + "/" + std::string(key) + "/" + std::to_string(index);
}

// Each element of the array `key`, parsed and appended to the composite (a failed element stays
// as a link around nothing, so the chain stops there).
template <class Composite>
void readSteps(Composite& composite, const JsonValue& json, std::string_view key, const std::string& path) {
    JsonValue list = json.member(key);
    // A missing or non-array key gives a composite without steps, not a failure.
    if (!list.isArray()) return;
    size_t index = 0;
    for (JsonValue element : list) {
        composite.addEntity(SceneUtils::parseEntity(element, childPath(path, key, index)));
        // Counts failed elements too, so the paths in reports match the positions in the file.
        ++index;
    }
}

Ptr<ExecutableEntity> parseSequence(const JsonValue& json, const std::string& path) {
    Ptr<SequenceEntity> sequence = SequenceEntity::create();
    readSteps(*sequence, json, "list", path);
    return sequence;
}

Ptr<ExecutableEntity> parseStates(const JsonValue& json, const std::string& path) {
    Ptr<StatesEntity> states = StatesEntity::create();
    readSteps(*states, json, "states", path);
    return states;
}

// The table is created on the first call, so it is ready however early a type is registered.
// std::less<> lets it be searched by string_view without building a string.
std::map<std::string, EntityParser, std::less<>>& parsers() {
    static std::map<std::string, EntityParser, std::less<>> table{
        {"Sequence", parseSequence},
        {"States", parseStates},
        {"Dialog", [](const JsonValue& json,
                      const std::string&) { return Ptr<ExecutableEntity>(DialogEntity::parse(json)); }},
        {"Radio",
         [](const JsonValue& json, const std::string& path) {
             return Ptr<ExecutableEntity>(RadioEntity::parse(json, path));
         }},
        {"Message",
         [](const JsonValue& json, const std::string&) {
             return Ptr<ExecutableEntity>(MessageResponseEntity::parse(json));
         }},
    };
    return table;
}

}  // namespace

Ptr<ExecutableEntity> SceneUtils::parseEntity(const JsonValue& json, const std::string& path) {
    if (!json.isObject()) return nullptr;
    std::string name = json.getString("type");
    // Two lookups keep two reports apart: a name that is no story step at all, and a valid one
    // that has no parser registered.
    const EntityType* type = findType(name);
    if (!type) {
        DataContext::report(path, json.hasMember("type")
                                      ? "type \"" + name + "\" is not a story step; the chain stops here"
                                      : std::string("the step has no \"type\"; the chain stops here"));
        return nullptr;
    }
    EntityParser parser = getEntityParser(name);
    if (!parser) {
        DataContext::report(path, "type \"" + name + "\" is not part of this build; the chain stops here");
        return nullptr;
    }
    Ptr<ExecutableEntity> entity = parser(json, path);
    if (!entity) return nullptr;
    // Runs after the type's own keys have been read; if it fails, the finished step is thrown away
    // and the caller gets null.
    if (!type->bare && !entity->init(json)) return nullptr;
    entity->setSource(name, path);
    return entity;
}

// Registering a type again replaces its parser, even a built-in one. Removing a parser that is not
// there changes nothing and still returns true.
bool SceneUtils::registerEntityType(std::string_view type, EntityParser parser) {
    if (!findType(type)) return false;
    auto& table = parsers();
    if (parser)
        table.insert_or_assign(std::string(type), std::move(parser));
    else if (auto it = table.find(type); it != table.end())
        table.erase(it);
    return true;
}

// Returns a copy, so a parser being run by parseEntity is unaffected if its table entry is
// replaced or erased meanwhile.
EntityParser SceneUtils::getEntityParser(std::string_view type) {
    auto& table = parsers();
    auto it = table.find(type);
    return it == table.end() ? EntityParser() : it->second;
}

bool SceneUtils::isEntityType(std::string_view type) {
    return findType(type) != nullptr;
}

// The views point to string literals, so they remain valid after the vector is gone.
std::vector<std::string_view> SceneUtils::getEntityTypes() {
    std::vector<std::string_view> names;
    for (const EntityType& type : EntityTypes)
        names.push_back(type.name);
    return names;
}

// An unknown name also gives false, so use isEntityType to tell it from a type that reads the
// common keys.
bool SceneUtils::isBareEntityType(std::string_view type) {
    const EntityType* found = findType(type);
    return found && found->bare;
}

}  // namespace lodestar
