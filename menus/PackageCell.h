#pragma once

#include <functional>
#include <string>
#include <vector>

#include "menus/ScrollGrid.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "state/UserItem.h"

namespace lodestar {

// One cell of the forge's and the item screen's package grids: the item's icon on its box, the
// worn mark on a piece somebody wears, the amount above 1, and the selection frame when marked.
namespace package_cell {

enum Tag : int { BoxTag = 1, IconTag, UsingTag, AmountTag, SelectedTag };
constexpr float Width = 109, Height = 100;
constexpr int Columns = 4;
// The grid's view.
constexpr float ViewWidth = 437, ViewHeight = 358;

Ptr<Button> create(UserItem& item, Button::Callback callback);
// An amount drawn on an icon's dark box: outlined with a light rim.
Ptr<Label> amountLabel(const std::string& text, const Color4B& colour, Vec2 position,
                       Vec2 anchor = Vec2::ANCHOR_BOTTOM_RIGHT);
// Adds the grid of cells of the items, in their order, centred on the parent's origin, and beside
// it a scroll bar when the cells are taller than the view. Null when the grid cannot be made.
ScrollGrid* addGrid(Node& parent, const std::vector<Ptr<UserItem>>& items,
                    const std::function<void(UserItem*, Node* cell)>& touched, int gridTag, int barTag);
// Puts the selection frame (the forge's) on the cell, or takes it off.
void setSelected(Node& cell, bool selected);

}  // namespace package_cell
}  // namespace lodestar
