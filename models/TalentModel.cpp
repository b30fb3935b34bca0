/*
 * Reads a talent and its list of levels, then serves them by level number counted from 1.
 */
#include "models/TalentModel.h"

#include "models/DataContext.h"

namespace lodestar {

Ptr<TalentModel> TalentModel::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    return createWithInit<TalentModel>(json);
}

bool TalentModel::init(const JsonValue& json) {
    id_ = json.getInt("id", 0);
    name_ = json.getString("name");
    passive_ = json.getBool("isPassive", false);
    // Must be read before the list: every level's class follows from the talent's type, not from
    // the entry.
    type_ = getTalentTypeFromSymbol(json.getString("type"));
    JsonValue list = json.member("list");
    if (!list.isArray())
        DataContext::report("talents[" + std::to_string(id_) + "].list", "missing; the talent has no levels");
    for (JsonValue entry : list) {
        Ptr<TalentLevelModel> level = TalentLevelModel::create(type_);
        if (level->init(entry)) levels_.push_back(std::move(level));
    }
    return true;
}

Ptr<TalentLevelModel> TalentModel::getLevel(int level) const {
    // With two levels, 1 and 2 return levels_[0] and levels_[1]; 0, for a talent not yet learnt,
    // gives null.
    if (level < 1 || level > getLevelCount()) return nullptr;
    return levels_[level - 1];
}

}  // namespace lodestar
