#pragma once

namespace lodestar {

// The game's one random-number function: a uniformly drawn integer from low to high, both ends
// included. Every call seeds a fresh minimal-standard generator from the platform's entropy source
// and uses it once, so no state is kept between calls. Bounds given the wrong way round are
// swapped rather than left to undefined behaviour.
int gameRand(int low, int high);

}  // namespace lodestar
