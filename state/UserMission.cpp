/*
 * Counts the kills made for a mission and decides whether its requirements are met. A kill is
 * stored first and then checked together with the items held in Archive, which may move the
 * mission between taken and ready. That status lives in Archive; this object saves only its id and
 * kill counts.
 */
#include "state/UserMission.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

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
    // The record has to be in place before init, which reads the required enemies from it.
    if (!mission || !mission->init(json)) return nullptr;
    return mission;
}

bool UserMission::init(const JsonValue& json) {
    // A saved count is one the rules could have produced: an enemy the mission asks for, 0 … required.
    const auto& required = record_->getEnemyRequired();
    for (JsonValue element : json.member("EnemyKilled")) {
        const int id = element.getInt("id"), amount = element.getInt("amount");
        auto it = required.find(id);
        if (it == required.end()) {
            std::fprintf(
                stderr,
                "lodestar: mission %d: a kill count of enemy %d, which it does not ask for, is dropped\n",
                getId(), id);
            continue;
        }
        const int kept = std::clamp(amount, 0, it->second);
        if (kept != amount)
            std::fprintf(stderr, "lodestar: mission %d: kill count %d of enemy %d is set to %d\n", getId(),
                         amount, id, kept);
        // When an enemy is listed twice, the later entry replaces the earlier one.
        killed_[id] = kept;
    }
    // Bad entries are dropped or corrected one by one, so they never make the mission itself fail
    // to load.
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
    // With 2 of 3 kills counted, n = 5 stores 3; a negative n lowers the count, at most to 0.
    auto it = required.find(enemyId);
    // Counted in 64 bits and kept within 0 … required, whatever a damaged save held or n is.
    if (it != required.end())
        killed_[enemyId] = int(std::clamp<int64_t>(int64_t(getEnemyAmount(enemyId)) + n, 0, it->second));
    // Runs even when the enemy is not required, so a change in the items held is noticed here too.
    check();
}

bool UserMission::requirementsMet() const {
    // Without an archive an item requirement counts as unmet, while a mission that asks only for
    // kills can still be judged.
    Archive* archive = Archive::getInstance();
    for (const auto& [item, amount] : record_->getItemRequired())
        if (!archive || archive->getItemCount(item) < amount) return false;
    for (const auto& [enemy, amount] : record_->getEnemyRequired())
        if (getEnemyAmount(enemy) < amount) return false;
    return true;
}

void UserMission::check() {
    Archive* archive = Archive::getInstance();
    // Main missions never change status here.
    if (record_->isMain() || !archive) return;
    int status = archive->touchMissionStatus(getId());
    bool met = requirementsMet();
    // Only taken and ready are exchanged; other statuses stay. A ready mission falls back to taken
    // when, for example, a required item has been given away.
    if (met && status == MissionTaken)
        archive->addMissionStatus(getId(), MissionReady);
    else if (!met && status == MissionReady)
        archive->addMissionStatus(getId(), MissionTaken);
}

}  // namespace lodestar
