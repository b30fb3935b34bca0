#pragma once

#include <vector>

#include "platform/ScrollView.h"

namespace lodestar {

class TableView;

// One row of a table. Cells that scroll out of the view are kept for reuse (dequeueCell).
class TableViewCell : public Node {
  public:
    static Ptr<TableViewCell> create() { return make<TableViewCell>(); }
    long getIdx() const { return idx_; }
    void setIdx(long idx) { idx_ = idx; }
    void reset() { idx_ = -1; }

  private:
    long idx_ = -1;
};

// Where a table's rows come from. Not owned by the table.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForTable(TableView* table) { return Size::ZERO; }
    // Rows may differ in height; by default every row has cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, long idx) { return cellSizeForTable(table); }
    // Builds (or refills a dequeued) cell for the row.
    virtual Ptr<TableViewCell> tableCellAtIndex(TableView* table, long idx) = 0;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

// Hears taps on rows (a touch that ends on the row it began on without scrolling) and scrolling.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
};

// A vertical scroll view of rows: only the rows in view exist as cells, the others are recycled.
class TableView : public ScrollView {
  public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    static Ptr<TableView> create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initTable(TableViewDataSource* dataSource, const Size& viewSize);

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setTableDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getTableDelegate() const { return tableDelegate_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Asks the data source again for everything; the first load of a top-down table shows its top.
    void reloadData();
    // A cell no longer in view, to refill; null when none is free.
    Ptr<TableViewCell> dequeueCell();
    // The live cell of a row, or null when it is not in view.
    TableViewCell* cellAtIndex(long idx) const;
    void updateCellAtIndex(long idx);
    long getNumberOfCells() const { return static_cast<long>(offsets_.size()) - 1; }

  protected:
    void onScroll() override;
    void onTouchEnded(Touch* touch, Event* event) override;

  private:
    long indexAt(float containerY) const;  // row under a height in the container, -1 if none
    float rowBottom(long idx) const;       // the row's lower edge in the container
    void placeCell(Ptr<TableViewCell> cell, long idx);
    void recycle(TableViewCell* cell);
    void layoutCells();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
    std::vector<float> offsets_{0};  // distance of each row's leading edge from the fill start
    std::vector<Ptr<TableViewCell>> used_, freed_;
    bool loaded_ = false;
    long touchedIdx_ = -1;
};

}  // namespace lodestar
