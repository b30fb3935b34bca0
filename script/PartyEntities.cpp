/*
 * Reads the steps that change the party from JSON and applies them to the current Archive. Each
 * exec works synchronously and calls execEnd as its last act, outside the null checks, so the
 * story goes on even when there is no archive or nothing changed. A missing id or level reads as
 * 0.
 */
#include "script/PartyEntities.h"

#include "map/GameLayer.h"
#include "state/Archive.h"
#include "state/Character.h"

namespace lodestar {

Ptr<CharacterJoinEntity> CharacterJoinEntity::parse(const JsonValue& json) {
    Ptr<CharacterJoinEntity> entity = make<CharacterJoinEntity>();
    entity->characterId_ = json.getInt("characterId", 0);
    entity->level_ = json.getInt("level", 0);
    return entity;
}

void CharacterJoinEntity::exec(Scene* scene) {
    Archive* archive = Archive::getInstance();
    // A null member, from no archive or a refused join, skips the whole block, so an existing
    // member's level and pools are not touched.
    if (Character* member = archive ? archive->characterJoin(characterId_) : nullptr) {
        const int level = member->getAttribute(CharacterAttr::Level);
        // Raises the level by the difference and does not lower it: with level_ 10, a hero at 7
        // gains 3 and a hero at 12 stays at 12.
        if (level < level_) member->addAttribute(CharacterAttr::Level, level_ - level);
        // The maxima are read after the level change, so the pools are filled to the values of the
        // new level.
        member->setAttribute(CharacterAttr::HP, member->getAttribute(CharacterAttr::MaxHP));
        member->setAttribute(CharacterAttr::MP, member->getAttribute(CharacterAttr::MaxMP));
        member->setAttribute(CharacterAttr::AP, 0);
        // Without a map layer in the scene the hero has still joined; just the figure is left out.
        if (GameLayer* layer = GameLayer::of(scene)) layer->addCharacter(Ptr<Character>(member));
    }
    execEnd(scene);
}

Ptr<CharacterLeaveEntity> CharacterLeaveEntity::parse(const JsonValue& json) {
    Ptr<CharacterLeaveEntity> entity = make<CharacterLeaveEntity>();
    entity->characterId_ = json.getInt("characterId", 0);
    return entity;
}

void CharacterLeaveEntity::exec(Scene* scene) {
    if (Archive* archive = Archive::getInstance()) archive->characterLeave(characterId_);
    execEnd(scene);
}

Ptr<CharacterRehabilitateEntity> CharacterRehabilitateEntity::parse(const JsonValue& json) {
    Ptr<CharacterRehabilitateEntity> entity = make<CharacterRehabilitateEntity>();
    JsonValue list = json.member("attributes");
    // A missing or non-array "attributes" leaves the list empty, and exec then restores nothing.
    if (list.isArray())
        for (JsonValue symbol : list)
            entity->attributes_.push_back(getCharacterAttrFromSymbol(symbol.asString()));
    return entity;
}

void CharacterRehabilitateEntity::exec(Scene* scene) {
    if (Archive* archive = Archive::getInstance())
        for (CharacterAttr attr : attributes_) {
            CharacterAttr full;
            if (attr == CharacterAttr::HP)
                full = CharacterAttr::MaxHP;
            else if (attr == CharacterAttr::MP)
                full = CharacterAttr::MaxMP;
            else if (attr == CharacterAttr::AP)
                full = CharacterAttr::MaxAP;
            else
                continue;
            // Each member is filled to their own maximum. A pool listed twice is set to the same
            // value again.
            for (const Ptr<Character>& member : archive->getParty())
                member->setAttribute(attr, member->getAttribute(full));
        }
    execEnd(scene);
}

Ptr<PetJoinEntity> PetJoinEntity::parse(const JsonValue& json) {
    Ptr<PetJoinEntity> entity = make<PetJoinEntity>();
    entity->petId_ = json.getInt("petId", 0);
    return entity;
}

void PetJoinEntity::exec(Scene* scene) {
    if (Archive* archive = Archive::getInstance()) archive->petJoin(petId_);
    execEnd(scene);
}

}  // namespace lodestar
