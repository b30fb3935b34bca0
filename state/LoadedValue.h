#pragma once

#include <string>

namespace lodestar {

// A value read from a saved game is kept only where the rules could have produced it: a damaged or
// edited save would otherwise carry, say, negative money into every later purchase. A value out of
// range is set to the nearest one in range and the correction is logged with what it was.
int keepLoadedInRange(int value, int low, int high, const std::string& what);

}  // namespace lodestar
