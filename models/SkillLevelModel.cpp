/*
 * Fills the levels of a skill from JSON, the derived inits adding effects or a summoned role to
 * what the base reads. Absent numbers get defaults, such as one strike and no stall time.
 */
#include "models/SkillLevelModel.h"

namespace lodestar {

bool SkillLevelModel::init(const JsonValue& json) {
    for (JsonValue entry : json.member("consume"))
        consume_[getCharacterAttrFromSymbol(entry.name())] = entry.asInt();
    for (JsonValue entry : json.member("acupoints"))
        acupoints_[entry.getInt("id", 0)] = entry.getInt("level", 0);
    levelRequirement_ = json.getInt("levelRequirement", 0);
    times_ = json.getInt("times", 1);
    st_ = json.getInt("ST", 0);
    return true;
}

// Looks up without inserting, so getConsumes keeps listing just the attributes given in the data.
int SkillLevelModel::getConsume(CharacterAttr attr) const {
    auto it = consume_.find(attr);
    return it == consume_.end() ? 0 : it->second;
}

// Built without init, so it has no costs, acupoint requirements or level requirement: the plain
// attack is free to use.
Ptr<ValueSkillLevelModel> ValueSkillLevelModel::createAttack() {
    Ptr<ValueSkillLevelModel> level = make<ValueSkillLevelModel>();
    level->times_ = 1;
    level->st_ = 2000;
    level->addEffect(AttrEffect::createAttack());
    return level;
}

bool ValueSkillLevelModel::init(const JsonValue& json) {
    SkillLevelModel::init(json);
    HasEffects::init(json);
    return true;
}

bool SummonSkillLevelModel::init(const JsonValue& json) {
    SkillLevelModel::init(json);
    summonRoleId_ = json.getInt("summonRoleId", 0);
    return true;
}

}  // namespace lodestar
