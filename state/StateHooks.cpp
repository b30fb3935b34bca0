/*
 * Holds the hooks in force, starting with defaults that apply mission steps at once and in order.
 */
#include "state/StateHooks.h"

#include "state/Archive.h"

namespace lodestar {

namespace {
StateHooks defaultHooks;
StateHooks* installed = &defaultHooks;
}  // namespace

void StateHooks::runMissionSteps(Archive& archive, std::vector<MissionStep> steps) {
    for (const MissionStep& step : steps)
        archive.applyMissionStep(step);
}

StateHooks& StateHooks::get() {
    return *installed;
}

void StateHooks::install(StateHooks* hooks) {
    // Only the pointer is kept, so installed hooks must outlive their use.
    installed = hooks ? hooks : &defaultHooks;
}

}  // namespace lodestar
