/*
 * Scrolls a column of rows while keeping cells only for those in view. reloadData asks the data
 * source for each row's size and stores running sums of the heights in offsets_, which rowBottom
 * and indexAt use to map rows to container heights and back. Each scroll runs layoutCells, which
 * recycles cells that left the view into freed_ and asks the data source for the missing ones. Row
 * counts and sizes are read only in reloadData, so a change to them needs another call.
 */
#include "platform/TableView.h"

#include <algorithm>

namespace lodestar {

Ptr<TableView> TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    Ptr<TableView> t = make<TableView>();
    if (!t->initTable(dataSource, viewSize)) return nullptr;
    return t;
}

bool TableView::initTable(TableViewDataSource* dataSource, const Size& viewSize) {
    if (!ScrollView::init(viewSize, nullptr)) return false;
    setDirection(Direction::Vertical);
    dataSource_ = dataSource;
    reloadData();
    return true;
}

void TableView::setTableDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (fillOrder_ == order) return;
    fillOrder_ = order;
    // Makes reloadData treat this as a first load, so a top-down table jumps to its top instead of
    // keeping the old offset.
    loaded_ = false;
    reloadData();
}

void TableView::reloadData() {
    // Walks a copy, as recycle erases from used_.
    for (const Ptr<TableViewCell>& cell : std::vector<Ptr<TableViewCell>>(used_))
        recycle(cell.get());
    // One entry more than there are rows: heights 10, 20, 30 give 0, 10, 30, 60, the last being
    // the total.
    offsets_.assign(1, 0);
    float width = getViewSize().width;
    long count = dataSource_ ? std::max(0L, dataSource_->numberOfCellsInTableView(this)) : 0;
    for (long i = 0; i < count; ++i) {
        Size s = dataSource_->tableCellSizeForIndex(this, i);
        offsets_.push_back(offsets_.back() + s.height);
        width = std::max(width, s.width);
    }
    getContainer()->setContentSize({width, std::max(offsets_.back(), 0.0f)});
    Vec2 offset = getContentOffset();
    if (!loaded_ && fillOrder_ == VerticalFillOrder::TopDown) offset = minContainerOffset();
    loaded_ = true;
    // Keep the offset within the new content (a shorter list rests at its top).
    Vec2 lo = minContainerOffset();
    // std::clamp needs its lower bound not to exceed the upper, so a positive lo.y is handled
    // apart.
    offset.y = lo.y > 0 ? lo.y : std::clamp(offset.y, lo.y, 0.0f);
    offset.x = 0;
    getContainer()->setPosition(offset);
    onScroll();
}

float TableView::rowBottom(long idx) const {
    float total = offsets_.back();
    return fillOrder_ == VerticalFillOrder::TopDown ? total - offsets_[idx + 1] : offsets_[idx];
}

long TableView::indexAt(float y) const {
    float total = offsets_.back();
    if (y < 0 || y >= total || total <= 0) return -1;
    float fromStart = fillOrder_ == VerticalFillOrder::TopDown ? total - y : y;
    // The first offset beyond the point ends its row. With heights 10, 20, 30 top-down, y = 45
    // lies 15 from the start; the first larger offset is 30 at index 2, so the row is 1.
    auto it = std::upper_bound(offsets_.begin(), offsets_.end(), fromStart);
    long idx = static_cast<long>(it - offsets_.begin()) - 1;
    return idx >= 0 && idx < getNumberOfCells() ? idx : -1;
}

Ptr<TableViewCell> TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    Ptr<TableViewCell> cell = freed_.back();
    freed_.pop_back();
    return cell;
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    for (const Ptr<TableViewCell>& c : used_)
        if (c->getIdx() == idx) return c.get();
    return nullptr;
}

void TableView::recycle(TableViewCell* cell) {
    // Holds the cell alive while used_ and the parent let go of it.
    Ptr<TableViewCell> keep(cell);
    std::erase(used_, keep);
    if (cell->getParent()) cell->getParent()->removeChild(cell, true);
    cell->reset();
    freed_.push_back(keep);
}

void TableView::placeCell(Ptr<TableViewCell> cell, long idx) {
    if (!cell) return;
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    cell->setPosition(0, rowBottom(idx));
    if (cell->getParent() != getContainer()) {
        cell->removeFromParent();
        getContainer()->addChild(cell);
    }
    used_.push_back(cell);
}

void TableView::updateCellAtIndex(long idx) {
    if (!dataSource_ || idx < 0 || idx >= getNumberOfCells()) return;
    // Recycled first, so that the data source can dequeue this same cell: freed_ hands out the
    // latest one.
    if (TableViewCell* old = cellAtIndex(idx)) recycle(old);
    placeCell(dataSource_->tableCellAtIndex(this, idx), idx);
}

void TableView::layoutCells() {
    if (!dataSource_ || getNumberOfCells() == 0) return;
    // The container's band in view, in container units.
    float scale = getContainer()->getScaleY();
    // An offset of -100 at scale 2 with a view 200 high shows the band from 50 to 150.
    float low = -getContentOffset().y / scale, high = low + getViewSize().height / scale;
    long first = getNumberOfCells(), last = -1;
    // The fill order decides which edge has the smaller index, hence min and max. The clamp keeps
    // an edge beyond the content on the nearest row.
    for (float y : {low, high - 0.01f}) {
        long i = indexAt(std::clamp(y, 0.01f, offsets_.back() - 0.01f));
        if (i >= 0) {
            first = std::min(first, i);
            last = std::max(last, i);
        }
    }
    for (const Ptr<TableViewCell>& c : std::vector<Ptr<TableViewCell>>(used_))
        if (c->getIdx() < first || c->getIdx() > last) recycle(c.get());
    for (long i = first; i <= last; ++i)
        if (!cellAtIndex(i)) placeCell(dataSource_->tableCellAtIndex(this, i), i);
}

void TableView::onScroll() {
    layoutCells();
    ScrollView::onScroll();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    // Read before the base class handles the touch's end, which may change the drag state.
    bool tap = isDragging() && !isTouchMoved();
    ScrollView::onTouchEnded(touch, event);
    if (!tap || !tableDelegate_ || !isTouchInside(touch->getLocation())) return;
    Vec2 p = getContainer()->convertToNodeSpace(touch->getLocation());
    Vec2 start = getContainer()->convertToNodeSpace(touch->getStartLocation());
    long idx = indexAt(p.y);
    if (idx < 0 || idx != indexAt(start.y)) return;
    if (TableViewCell* cell = cellAtIndex(idx)) tableDelegate_->tableCellTouched(this, cell);
}

}  // namespace lodestar
