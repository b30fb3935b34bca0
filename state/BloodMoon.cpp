/*
 * Answers from the archive alone whether enemies fight with the moon's power; mission status and
 * pets are read afresh on each call, so no state here can go stale.
 */
#include "state/BloodMoon.h"

#include <algorithm>
#include <iterator>

#include "state/Archive.h"

namespace lodestar::BloodMoon {

bool hasRisen(const Archive& archive) {
    return archive.getMissionStatus(RisingMission) == MissionDone;
}

bool ownsDivineBeast(const Archive& archive) {
    return std::any_of(std::begin(DivineBeasts), std::end(DivineBeasts),
                       [&](int id) { return archive.hasPet(id); });
}

bool empowersEnemies(const Archive& archive) {
    return hasRisen(archive) && !ownsDivineBeast(archive);
}

}  // namespace lodestar::BloodMoon
