#pragma once

#include <string>

#include "platform/Node.h"
#include "state/MiniArchive.h"

namespace lodestar {

// How the save screens write a slot's summary.
namespace slot_summary {

// The save time as year/month/day hour:minute in local time, numbers without leading zeros.
std::string formatTime(int64_t seconds);
// The party's standing figures facing south-west, in ascending hero id, the k-th at
// first + step × k; each has a "Lv." label `levelOffset` below it when `levelSize` > 0.
void addFigures(Node* parent, const MiniArchive& summary, Vec2 first, float step, float levelOffset,
                float levelSize);

}  // namespace slot_summary
}  // namespace lodestar
