/*
 * Creates skills and their levels, either from JSON or, for a hero's plain attack, in code. The
 * category is settled first because it selects both the skill class and the class of every level.
 * Levels are stored from index 0 but asked for from 1, and getLevel does the conversion.
 */
#include "models/SkillModel.h"

#include "models/DataContext.h"

namespace lodestar {

Ptr<SkillModel> SkillModel::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    SkillCategory category = getSkillCategoryFromSymbol(json.getString("category"));
    Ptr<SkillModel> skill;
    if (category == SkillCategory::Summon)
        skill = make<SummonSkillModel>();
    else
        skill = make<ValueSkillModel>();
    // Has to precede init, which picks the level class by category_ and does not read "category"
    // itself. Left at its default, Attack, a summon skill would get value levels and lose its
    // summonRoleId.
    skill->category_ = category;
    if (!skill->init(json)) return nullptr;
    return skill;
}

// Sets the fields by hand in place of init, so the skill has no name or description and exactly
// one level.
Ptr<SkillModel> SkillModel::createAttack(int heroId) {
    Ptr<SkillModel> skill = make<ValueSkillModel>();
    skill->targetType_ = RoleType::Enemy;
    skill->targetAll_ = false;
    skill->type_ = SkillType::Attack;
    skill->category_ = SkillCategory::Attack;
    skill->canDodge_ = true;
    skill->id_ = heroId >= 1 && heroId <= 3 ? heroId : 0;
    skill->levels_.push_back(ValueSkillLevelModel::createAttack());
    return skill;
}

bool SkillModel::init(const JsonValue& json) {
    CanUseModel::init(json);
    HasTargetBuff::init(json);
    if (JsonValue description = json.member("description")) description_ = description.asString();
    id_ = json.getInt("id", 0);
    type_ = getSkillTypeFromSymbol(json.getString("type"));
    name_ = json.getString("name");
    canDodge_ = json.getBool("canDodge", false);
    animationName_ = json.getString("animationName");
    JsonValue list = json.member("list");
    if (!list.isArray())
        DataContext::report("skills[" + std::to_string(id_) + "].list", "missing; the skill has no levels");
    for (JsonValue entry : list) {
        Ptr<SkillLevelModel> level;
        if (category_ == SkillCategory::Summon)
            level = make<SummonSkillLevelModel>();
        else
            level = make<ValueSkillLevelModel>();
        if (level->init(entry)) levels_.push_back(std::move(level));
    }
    return true;
}

const std::string& SkillModel::getDescription() const {
    static const std::string empty;
    return description_ ? *description_ : empty;
}

const Ptr<SkillLevelModel>& SkillModel::getLevel(int level) const {
    // A static null pointer gives the out-of-range case something to refer to after the call
    // returns. With three levels, 1 to 3 are valid and 3 reads levels_[2].
    static const Ptr<SkillLevelModel> none;
    if (level < 1 || level > getLevelCount()) return none;
    return levels_[level - 1];
}

}  // namespace lodestar
