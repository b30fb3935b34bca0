/*
 * Fills the step factory with a parser for each type name. Three templates cover the common
 * shapes: a type that reads its own keys, one that needs none, and one around a nested step. Types
 * whose parse also takes the path are registered directly. A parser runs when a step is read, not
 * when it is registered, so a nested step may be of a type registered further down.
 */
#include "script/StoryEntities.h"

#include "script/CGEntity.h"
#include "script/CombatEntity.h"
#include "script/ItemEntities.h"
#include "script/MissionMessageEntity.h"
#include "script/PartyEntities.h"
#include "script/SceneUtils.h"
#include "script/StoryFlowEntities.h"

namespace lodestar {

namespace {

// A type whose own keys are read by `parse(json)`.
template <class Entity>
void registerParsed(const char* type) {
    // The path is dropped here, so this suits only types whose parse takes the JSON alone. The
    // declared return type converts the entity's own Ptr to the common one.
    SceneUtils::registerEntityType(type,
                                   [](const JsonValue& json, const std::string&) -> Ptr<ExecutableEntity> {
                                       return Entity::parse(json);
                                   });
}

// A type with no keys of its own.
template <class Entity>
void registerPlain(const char* type) {
    SceneUtils::registerEntityType(
        type, [](const JsonValue&, const std::string&) -> Ptr<ExecutableEntity> { return make<Entity>(); });
}

// A composite around the entity object's "child".
template <class Make>
void registerWithChild(const char* type, Make makeEntity) {
    // makeEntity is captured by copy because the parser is used after this call has returned.
    SceneUtils::registerEntityType(type, [makeEntity](const JsonValue& json, const std::string& path) {
        JsonValue child = json.member("child");
        // The child is parsed before its owner is made, under a longer path: a step at "a" has its
        // child at "a/child". A null child gives a null step, which makeEntity still receives.
        Ptr<ExecutableEntity> step =
            child.isNull() ? nullptr : SceneUtils::parseEntity(child, path + "/child");
        return Ptr<ExecutableEntity>(makeEntity(json, std::move(step)));
    });
}

}  // namespace

void registerStoryEntities() {
    SceneUtils::registerEntityType("Combat", [](const JsonValue& json, const std::string& path) {
        return Ptr<ExecutableEntity>(CombatEntity::parse(json, path));
    });
    registerParsed<BusinessResponseEntity>("Business");
    registerParsed<GetItemResponseEntity>("GetItem");
    registerParsed<LoseItemResponseEntity>("LoseItem");
    registerPlain<NoItemResponseEntity>("NoItem");
    registerParsed<CharacterJoinEntity>("CharacterJoin");
    registerParsed<CharacterLeaveEntity>("CharacterLeave");
    registerParsed<CharacterRehabilitateEntity>("CharacterRehabilitate");
    registerParsed<PetJoinEntity>("PetJoin");
    registerWithChild("OptionResponse", [](const JsonValue&, Ptr<ExecutableEntity> child) {
        return OptionResponseEntity::create(child);
    });
    registerWithChild("PayMoney", [](const JsonValue& json, Ptr<ExecutableEntity> child) {
        // Without "money" the amount is 0.
        return PayMoneyEntity::create(json.getInt("money", 0), child);
    });
    registerPlain<GameEndEntity>("GameEnd");
    registerParsed<AcupointCheckEntity>("AcupointCheck");
    registerPlain<RemindCommentEntity>("RemindComment");
    registerPlain<GameModeCheckEntity>("GameModeCheck");
    registerParsed<GuideEntity>("Guide");
    registerParsed<MissionMessageEntity>("MissionMessage");
    SceneUtils::registerEntityType("CG", [](const JsonValue& json, const std::string& path) {
        return Ptr<ExecutableEntity>(CGEntity::parse(json, path));
    });
}

}  // namespace lodestar
