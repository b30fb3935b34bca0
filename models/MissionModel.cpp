/*
 * Builds a mission from one JSON member: the id comes from the member's name and the rest from its
 * value. A name that is not a decimal id is what makes init refuse the mission, while other absent
 * values fall back to defaults. Reward items that cannot be read are skipped.
 */
#include "models/MissionModel.h"

#include "models/DataContext.h"

namespace lodestar {

Ptr<MissionModel> MissionModel::parse(const JsonValue& json) {
    if (json.isNull()) return nullptr;
    return createWithInit<MissionModel>(json);
}

bool MissionModel::init(const JsonValue& json) {
    std::optional<int> id = parseDecimal(json.name());
    if (!id) {
        DataContext::report("(member name)", "not a decimal mission id; the mission is left out");
        return false;
    }
    id_ = *id;
    main_ = json.getBool("isMain", false);
    name_ = json.getString("name");
    description_ = json.getString("description");
    chapter_ = json.getString("chapter");
    JsonValue reward = json.member("reward");
    if (!reward.isObject()) DataContext::report("reward", "missing; the mission gives nothing");
    rewardExp_ = reward.getInt("exp", 0);
    rewardMoney_ = reward.getInt("money", 0);
    rewardEnergy_ = reward.getInt("energy", 0);
    for (JsonValue entry : reward.member("items"))
        if (auto grant = ItemGrant::read(entry, "reward.items")) rewardItems_.push_back(std::move(*grant));
    // Later entries overwrite earlier ones: id 5 listed with 2 and then 3 asks for 3, not 5.
    for (JsonValue entry : json.member("ItemRequired"))
        itemRequired_[entry.getInt("id", 0)] = entry.getInt("amount", 1);
    for (JsonValue entry : json.member("EnemyRequired"))
        enemyRequired_[entry.getInt("id", 0)] = entry.getInt("amount", 1);
    return true;
}

}  // namespace lodestar
