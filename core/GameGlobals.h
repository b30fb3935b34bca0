#pragma once

#include <string>
#include <vector>

namespace lodestar {

// Process-wide values fixed during the launch step.

// Every full-screen layer and menu screen is scaled by this: frame width / 1136 once launched.
inline float ScaleFactor = 1.5f;
// The TrueType fonts, copied into the writable directory at first launch: ordinary labels and
// dialogue text.
inline std::string SysFont;
inline std::string DialogFont;
// The loading tips; screens show one picked with gameRand(0, count - 1).
inline std::vector<std::string> Hints;
// Node tag of the black curtain layer.
constexpr int BlackCurtainTAG = 100000;
// The z-order of whatever must sit above everything else on a scene.
constexpr int TopZOrder = 2147483647;

}  // namespace lodestar
