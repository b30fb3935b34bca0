/*
 * Creates and fills the levels of talents. TalentModel asks create for an object matching the
 * talent's type and then calls its init, which first reads the shared parents, description and
 * cost and then the keys of its own class. Buff ids are checked here against the catalog, but
 * skill ids are not, because the hero's skills are unknown at this point; CharacterModel checks
 * them once its tables are filled.
 */
#include "models/TalentLevelModel.h"

#include "models/BuffModel.h"
#include "models/DataContext.h"

namespace lodestar {

Ptr<TalentLevelModel> TalentLevelModel::create(TalentType type) {
    switch (type) {
        case TalentType::Attribute:
            return make<AttributeTalentLevelModel>();
        case TalentType::Pet:
            return make<PetTalentLevelModel>();
        case TalentType::Archive:
            return make<ArchiveTalentLevelModel>();
        case TalentType::Buff:
            return make<BuffTalentLevelModel>();
        case TalentType::Strengthen:
            return make<StrengthenTalentLevelModel>();
        case TalentType::Skill:
            return make<SkillTalentLevelModel>();
    }
    return make<AttributeTalentLevelModel>();  // symbols only yield the values above
}

bool TalentLevelModel::init(const JsonValue& json) {
    for (JsonValue entry : json.member("parents"))
        parents_[entry.getInt("id", 0)] = entry.getInt("level", 0);
    description_ = json.getString("description");
    cost_ = json.getInt("cost", 1);
    return true;
}

// Also serves PetTalentLevelModel, which has no init of its own; the object's class alone tells a
// pet bonus from a hero's.
bool AttributeTalentLevelModel::init(const JsonValue& json) {
    TalentLevelModel::init(json);
    attribute_ = getCharacterAttrFromSymbol(json.getString("attribute"));
    value_ = json.getInt("value", 0);
    valueType_ = getValueTypeFromSymbol(json.getString("valueType"));
    return true;
}

bool ArchiveTalentLevelModel::init(const JsonValue& json) {
    TalentLevelModel::init(json);
    attribute_ = getArchiveAttrFromSymbol(json.getString("attribute"));
    value_ = json.getInt("value", 0);
    return true;
}

bool BuffTalentLevelModel::init(const JsonValue& json) {
    TalentLevelModel::init(json);
    buffId_ = json.getInt("buffId", 0);
    // Without a catalog there is nothing to check against, so the test is skipped. An unknown id
    // is reported but kept in buffId_.
    const DataCatalog* catalog = DataContext::catalog();
    if (catalog && !catalog->findBuff(buffId_))
        DataContext::report("talents.list.buffId", "buff " + std::to_string(buffId_) + " does not exist");
    HasOwnBuff::init(json);
    return true;
}

bool StrengthenTalentLevelModel::init(const JsonValue& json) {
    TalentLevelModel::init(json);
    HasEffects::init(json);
    JsonValue skillIds = json.member("skillIds");
    if (!skillIds.isArray())
        DataContext::report("talents.list.skillIds", "missing; the level strengthens no skill");
    // Ids are taken as they stand, duplicates included; CharacterModel::checkReferences later
    // erases those the hero lacks.
    for (JsonValue id : skillIds)
        skillIds_.push_back(id.asInt());
    st_ = json.getInt("st", 0);
    vampire_ = json.getInt("vampire", 0);
    return true;
}

bool SkillTalentLevelModel::init(const JsonValue& json) {
    TalentLevelModel::init(json);
    skillId_ = json.getInt("skillId", 0);
    // A level not given in the data means skill level 1.
    level_ = json.getInt("level", 1);
    return true;
}

}  // namespace lodestar
