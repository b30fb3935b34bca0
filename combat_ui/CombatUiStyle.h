#pragma once

#include <functional>
#include <string>

#include "platform/Geometry.h"
#include "platform/Label.h"

namespace lodestar {

class Node;

// Shared look of the battle screen: its tip window and the choosers' window.
namespace CombatUiStyle {

constexpr float TipWidth = 180, TipHeight = 60, TipTextSize = 24, TipTopInset = 40;
// A tip label at least this wide grows its window to the label's width + TipPadding.
constexpr float TipGrowWidth = 160, TipPadding = 20;

// The tip window with its text: nine-slice "system_window_2.png", centred at the top of the screen.
Ptr<Node> tipWindow(const std::string& text, const Size& screen);

// The skill and item choosers' window on `panel`, shifted `shiftX` from the screen's centre: the
// popup picture (tag 1), its title picture (tag 2) and a close button calling `closed` (tag 3).
// Answers the window's size, which becomes the panel's.
Size addChooserWindow(Node& panel, const std::string& titleFrame, float shiftX, std::function<void()> closed);

}  // namespace CombatUiStyle

}  // namespace lodestar
