/*
 * Lays cells out in rows inside a container that a scroll view moves. The cells are placed first,
 * then the finished container goes to ScrollView::init and the view is scrolled to the top. The
 * plain pointers in cells_ own nothing and hold only while the cells stay in the container.
 */
#include "menus/ScrollGrid.h"

#include <algorithm>

namespace lodestar {

Ptr<ScrollGrid> ScrollGrid::create(const Size& viewSize, const Size& cellSize, int columns,
                                   std::vector<Ptr<Node>> cells) {
    return createWithInit<ScrollGrid>(viewSize, cellSize, columns, std::move(cells));
}

bool ScrollGrid::init(const Size& viewSize, const Size& cellSize, int columns, std::vector<Ptr<Node>> cells) {
    if (columns < 1) return false;
    // Rounds up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
    size_t rows = (cells.size() + size_t(columns) - 1) / size_t(columns);
    float height = std::max(viewSize.height, cellSize.height * float(rows));
    Ptr<Node> container = Node::create();
    container->setContentSize(Size(viewSize.width, height));
    for (size_t i = 0; i < cells.size(); ++i) {
        float x = cellSize.width * (float(i % size_t(columns)) + 0.5f);
        float y = height - cellSize.height * (float(i / size_t(columns)) + 0.5f);
        cells[i]->setPosition(x, y);
        cells_.push_back(cells[i].get());
        container->addChild(cells[i]);
    }
    if (!ScrollView::init(viewSize, container)) return false;
    setDirection(Direction::Vertical);
    // A view 300 high over 500 of content starts at -200, which shows the top row; content shorter
    // than the view was stretched to it, giving 0.
    setContentOffset(Vec2(0, viewSize.height - height));
    return true;
}

Node* ScrollGrid::getCell(size_t index) const {
    return index < cells_.size() ? cells_[index] : nullptr;
}

}  // namespace lodestar
