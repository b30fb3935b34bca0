#pragma once

#include <vector>

#include "platform/ScrollView.h"

namespace lodestar {

// The vertically scrolling lists of the menus: cells laid out left to right, then top to bottom,
// each centred in its slot, the view showing the top first. A one-column grid is a list.
class ScrollGrid : public ScrollView {
  public:
    static Ptr<ScrollGrid> create(const Size& viewSize, const Size& cellSize, int columns,
                                  std::vector<Ptr<Node>> cells);
    bool init(const Size& viewSize, const Size& cellSize, int columns, std::vector<Ptr<Node>> cells);
    // The cell at an index (in the order given), null past the end.
    Node* getCell(size_t index) const;
    size_t getCellCount() const { return cells_.size(); }

  private:
    std::vector<Node*> cells_;
};

}  // namespace lodestar
