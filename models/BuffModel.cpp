/*
 * Reads buffs from JSON, choosing the class by the flag: flags in the value range become a
 * ValueBuffModel, which also reads effects, and the others a plain BuffModel.
 */
#include "models/BuffModel.h"

#include <algorithm>

namespace lodestar {

// Both ends count, and the test relies on the order of BuffFlag: a flag moved into or out of this
// range changes the class that parse makes.
bool BuffModel::isValueFlag(BuffFlag flag) {
    return static_cast<int>(flag) >= static_cast<int>(BuffFlag::PhysicalAttack) &&
           static_cast<int>(flag) <= static_cast<int>(BuffFlag::Status);
}

Ptr<BuffModel> BuffModel::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    BuffFlag flag = getBuffFlagFromSymbol(json.getString("flag"));
    Ptr<BuffModel> buff;
    if (isValueFlag(flag))
        buff = make<ValueBuffModel>();
    else
        buff = make<BuffModel>();
    if (!buff->init(json)) return nullptr;
    return buff;
}

bool BuffModel::init(const JsonValue& json) {
    id_ = json.getInt("id", 0);
    // A buff that gives no count gets InfinityTimes, not 0.
    times_ = json.getInt("times", InfinityTimes);
    flag_ = getBuffFlagFromSymbol(json.getString("flag"));
    canImmunity_ = json.getBool("canImmunity", true);
    canRemove_ = json.getBool("canRemove", true);
    path_ = json.getString("path");
    for (JsonValue mode : json.member("exeModes"))
        exeModes_.push_back(getBuffExeModeFromSymbol(mode.asString()));
    return true;
}

// A buff without exeModes answers false for every mode.
bool BuffModel::canExec(BuffExeMode mode) const {
    return std::find(exeModes_.begin(), exeModes_.end(), mode) != exeModes_.end();
}

bool ValueBuffModel::init(const JsonValue& json) {
    BuffModel::init(json);
    HasEffects::init(json);
    return true;
}

}  // namespace lodestar
