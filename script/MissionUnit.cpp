/*
 * Keeps one status for success and one for failure of a mission, and writes the matching one to
 * the running Archive through apply.
 */
#include "script/MissionUnit.h"

#include "state/Archive.h"

namespace lodestar {

Ptr<MissionUnit> MissionUnit::create(int missionId, int successStatus, int failureStatus, bool updateList) {
    Ptr<MissionUnit> unit = make<MissionUnit>();
    unit->missionId_ = missionId;
    unit->success_ = successStatus;
    unit->failure_ = failureStatus;
    unit->updateList_ = updateList;
    return unit;
}

Ptr<MissionUnit> MissionUnit::parse(const JsonValue& json) {
    // Only "id" set to 7 gives success 3, failure 0 and no log update.
    return create(json.getInt("id", 0), json.getInt("success", DefaultSuccess),
                  json.getInt("failure", DefaultFailure), json.getBool("updateList", false));
}

void MissionUnit::success() const {
    apply(success_);
}

void MissionUnit::failure() const {
    apply(failure_);
}

void MissionUnit::apply(int status) const {
    Archive* archive = Archive::getInstance();
    if (!archive) return;
    // Recorded in either case; updateList_ only adds the second call with the same status.
    archive->addMissionStatus(missionId_, status);
    if (updateList_) archive->changeMissionStatus(missionId_, status);
}

}  // namespace lodestar
