/*
 * Clamps a loaded number, reporting changes on stderr.
 */
#include "state/LoadedValue.h"

#include <algorithm>
#include <cstdio>

namespace lodestar {

int keepLoadedInRange(int value, int low, int high, const std::string& what) {
    // std::clamp is undefined when high is below low, hence the max.
    const int kept = std::clamp(value, low, std::max(low, high));
    if (kept != value)
        std::fprintf(stderr, "lodestar: saved game: %s was %d, set to %d\n", what.c_str(), value, kept);
    return kept;
}

}  // namespace lodestar
