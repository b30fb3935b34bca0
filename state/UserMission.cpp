#include "state/UserMission.h"

#include <algorithm>

#include "core/Config.h"
#include "platform/JsonWriter.h"
#include "state/Archive.h"

namespace lodestar {

Ptr<UserMission> UserMission::create(Ptr<MissionModel> record) {
    if (!record) return nullptr;
    Ptr<UserMission> mission = make<UserMission>();
    mission->record_ = std::move(record);
    return mission;
}

Ptr<UserMission> UserMission::parse(const JsonValue& json) {
    Ptr<UserMission> mission = create(Config::getInstance()->loadMission(json.getInt("id")));
    if (!mission || !mission->init(json)) return nullptr;
    return mission;
}

bool UserMission::init(const JsonValue& json) {
    for (JsonValue element : json.member("EnemyKilled"))
        killed_[element.getInt("id")] = element.getInt("amount");
    return true;
}

std::string UserMission::toJsonString() const {
    JsonWriter w;
    w.beginObject().member("id", getId()).key("EnemyKilled").beginArray();
    for (const auto& [enemy, amount] : killed_)
        w.beginObject().member("id", enemy).member("amount", amount).endObject();
    w.endArray().endObject();
    return w.str();
}

int UserMission::getEnemyAmount(int enemyId) const {
    auto it = killed_.find(enemyId);
    return it == killed_.end() ? 0 : it->second;
}

void UserMission::killEnemy(int enemyId, int n) {
    const auto& required = record_->getEnemyRequired();
    auto it = required.find(enemyId);
    if (it != required.end()) killed_[enemyId] = std::min(getEnemyAmount(enemyId) + n, it->second);
    check();
}

bool UserMission::requirementsMet() const {
    Archive* archive = Archive::getInstance();
    for (const auto& [item, amount] : record_->getItemRequired())
        if (!archive || archive->getItemCount(item) < amount) return false;
    for (const auto& [enemy, amount] : record_->getEnemyRequired())
        if (getEnemyAmount(enemy) < amount) return false;
    return true;
}

void UserMission::check() {
    Archive* archive = Archive::getInstance();
    if (record_->isMain() || !archive) return;
    int status = archive->touchMissionStatus(getId());
    bool met = requirementsMet();
    if (met && status == MissionTaken)
        archive->addMissionStatus(getId(), MissionReady);
    else if (!met && status == MissionReady)
        archive->addMissionStatus(getId(), MissionTaken);
}

}  // namespace lodestar
