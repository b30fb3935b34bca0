/*
 * Creates the skills of heroes, enemies and pets and looks up the values of their current level.
 * The three factories share init and return null without a record, so the skills they hand out can
 * use it unchecked. A level may have no record, and the values read from it are then 0.
 */
#include "state/UserSkill.h"

#include "platform/JsonWriter.h"

namespace lodestar {

Ptr<UserSkill> UserSkill::create(Ptr<SkillModel> record, int level) {
    Ptr<UserSkill> skill = make<UserSkill>();
    if (!skill->init(std::move(record), level)) return nullptr;
    return skill;
}

bool UserSkill::init(Ptr<SkillModel> record, int level) {
    if (!record) return false;
    record_ = std::move(record);
    level_ = level;
    addBuffs_ = record_->getAddBuffs();
    removeBuffs_ = record_->getRemoveBuffs();
    return true;
}

int UserSkill::getId() const {
    return record_->getId();
}

SkillLevelModel* UserSkill::getLevelModel(int level) const {
    return record_->getLevel(level).get();
}

SkillLevelModel* UserSkill::getLevelModel() const {
    return getLevelModel(level_);
}

int UserSkill::getConsume(CharacterAttr attr) const {
    SkillLevelModel* level = getLevelModel();
    return level ? level->getConsume(attr) : 0;
}

int UserSkill::getStallTime() const {
    // Since 0 means no override, a talent cannot set a stall time of 0 this way.
    if (stallTime_ != 0) return stallTime_;
    SkillLevelModel* level = getLevelModel();
    return level ? level->getST() : 0;
}

// The level and the buff lists copied from the record stay as they are.
void UserSkill::clearTalentEffects() {
    stallTime_ = 0;
    vampire_ = 0;
    clearEffects();
}

std::string UserSkill::toJsonString() const {
    JsonWriter w;
    w.beginObject().member("id", getId()).member("level", level_).endObject();
    return w.str();
}

Ptr<EnemySkill> EnemySkill::create(Ptr<SkillModel> record, int weight) {
    Ptr<EnemySkill> skill = make<EnemySkill>();
    if (!skill->init(std::move(record), 1)) return nullptr;
    skill->weight_ = weight;
    return skill;
}

Ptr<PetSkill> PetSkill::create(Ptr<SkillModel> record, bool inUse) {
    Ptr<PetSkill> skill = make<PetSkill>();
    if (!skill->init(std::move(record), 1)) return nullptr;
    skill->inUse_ = inUse;
    return skill;
}

std::string PetSkill::toJsonString() const {
    JsonWriter w;
    // The level is left out because create sets every pet skill to 1; the flag is written as 1 or
    // 0.
    w.beginObject().member("id", getId()).member("inUse", inUse_ ? 1 : 0).endObject();
    return w.str();
}

}  // namespace lodestar
