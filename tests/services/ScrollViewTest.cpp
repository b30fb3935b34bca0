#include <gtest/gtest.h>

#include "platform/TableView.h"
#include "support/ScreenTest.h"

using namespace lodestar;
using namespace lodestar::test;

namespace {

struct Counter : ScrollViewDelegate {
    int scrolls = 0, zooms = 0;
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
};

class ScrollViewTest : public ScreenTest {
  protected:
    ScrollViewTest() : ScreenTest(320, 180) {}  // the size these tests were written for

    // A 100x100 view at (200, 100) over a 100x400 container, scrolled to its top.
    void SetUp() override {
        ScreenTest::SetUp();
        Ptr<Node> content = Node::create();
        content->setContentSize({100, 400});
        view = ScrollView::create({100, 100}, content);
        view->setPosition(200, 100);
        view->setDelegate(&counter);
        view->setContentOffset({0, 100 - 400});
        Ptr<Scene> s = Scene::create();
        s->addChild(view);
        boot(s);
    }
    void drag(Vec2 from, Vec2 to, int steps = 5) {
        touchDown(from);
        for (int i = 1; i <= steps; ++i) {
            touchMove(from + (to - from) * (float(i) / steps));
            step();
        }
        touchUp(to);
    }
    Ptr<ScrollView> view;
    Counter counter;
};

}  // namespace

TEST_F(ScrollViewTest, OffsetIsTheContainerPositionFromZeroAtTheBottomToNegativeAtTheTop) {
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    EXPECT_EQ(view->getContainer()->getPosition(), Vec2(0, -300));
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -300));
    EXPECT_GT(counter.scrolls, 0);
    view->setContentOffset({0, -120});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -120));
    view->setZoomScale(2);
    EXPECT_EQ(counter.zooms, 1);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2);
}

TEST_F(ScrollViewTest, DraggingScrollsVerticallyAndOtherListenersStillSeeEveryPhase) {
    // A list's own listener on the content, as the game's lists have.
    int began = 0, moved = 0, ended = 0;
    Ptr<EventListenerTouchOneByOne> list = EventListenerTouchOneByOne::create();
    list->onTouchBegan = [&](Touch*, Event*) { return ++began, true; };
    list->onTouchMoved = [&](Touch*, Event*) { ++moved; };
    list->onTouchEnded = [&](Touch*, Event*) { ++ended; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(list, view->getContainer());

    drag({250, 130}, {270, 190});  // up by 60, sideways by 20
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_NEAR(view->getContentOffset().y, -240, 0.01);
    EXPECT_EQ(view->getContentOffset().x, 0);  // vertical only
    EXPECT_EQ(began, 1);
    EXPECT_EQ(moved, 5);
    EXPECT_EQ(ended, 1);

    // A tap does not count as a scroll and moves nothing.
    touchDown({250, 150});
    touchUp({252, 151});
    EXPECT_FALSE(view->isTouchMoved());
    step(30);
    Vec2 after = view->getContentOffset();
    step(30);
    EXPECT_EQ(view->getContentOffset(), after);

    // Touches outside the view are not taken.
    drag({100, 130}, {100, 190});
    EXPECT_EQ(view->getContentOffset(), after);
}

TEST_F(ScrollViewTest, PastTheEndsItBouncesBackAndAFlingGlides) {
    drag({250, 110}, {250, 190}, 4);  // to the top already: pulling further shows the bottom...
    view->setContentOffset({0, -20});
    drag({250, 110}, {250, 190}, 4);  // ...past the bottom end: follows at half speed
    EXPECT_GT(view->getContentOffset().y, 0);
    EXPECT_LT(view->getContentOffset().y, 60);
    step(30);
    EXPECT_EQ(view->getContentOffset().y, 0);

    // A quick flick downwards keeps going after the finger lifts and stops inside the content.
    view->setContentOffset({0, -150});
    drag({250, 180}, {250, 150}, 2);
    float released = view->getContentOffset().y;
    step(60);
    EXPECT_LT(view->getContentOffset().y, released - 5);
    EXPECT_GE(view->getContentOffset().y, -300);

    view->setBounceable(false);
    view->setContentOffset({0, 50});
    EXPECT_EQ(view->getContentOffset().y, 0);
}

TEST_F(ScrollViewTest, ContentIsClippedToTheView) {
    Ptr<LayerColor> red = LayerColor::create(Color4B(255, 0, 0, 255), 300, 400);
    view->getContainer()->addChild(red);
    Size frame = director()->getRenderView()->getFrameSize();
    float px = frame.width / director()->getWinSize().width;
    auto at = [&](float x, float y) { return pixelAt(int(x * px), int(frame.height - 1 - y * px)); };
    EXPECT_EQ(at(250, 150), Color4B(255, 0, 0, 255));  // inside the view at (200, 100)
    EXPECT_EQ(at(350, 150).r, 0);                      // the content goes on, the view does not
    EXPECT_EQ(at(250, 250).r, 0);
}

namespace {

// 100 rows of 40: row i holds a child tagged i, so the test sees which row a cell shows.
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    int made = 0;
    std::vector<long> touched;
    Size cellSizeForTable(TableView*) override { return {120, 40}; }
    Ptr<TableViewCell> tableCellAtIndex(TableView* table, long idx) override {
        Ptr<TableViewCell> cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++made;
        }
        cell->setTag(static_cast<int>(idx));
        return cell;
    }
    long numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    long count = 100;
};

class TableViewTest : public ScreenTest {
  protected:
    TableViewTest() : ScreenTest(320, 180) {}  // the size these tests were written for
};

}  // namespace

TEST_F(TableViewTest, OnlyRowsInViewHaveCellsAndCellsAreReused) {
    Rows rows;
    Ptr<TableView> table = TableView::create(&rows, {120, 200});
    table->setTableDelegate(&rows);
    table->setPosition(100, 100);
    Ptr<Scene> s = Scene::create();
    s->addChild(table);
    boot(s);

    EXPECT_EQ(table->getNumberOfCells(), 100);
    EXPECT_EQ(table->getContainer()->getContentSize(), Size(120, 4000));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 200 - 4000));  // top-down tables open at the top
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 3960));  // row 0 at the top
    EXPECT_EQ(table->cellAtIndex(10), nullptr);
    EXPECT_LE(table->getContainer()->getChildrenCount(), 6u);

    for (int i = 0; i < 30; ++i)
        table->setContentOffset(table->getContentOffset() + Vec2(0, 100));
    EXPECT_LE(rows.made, 12);  // scrolled through 75 rows on a handful of cells
    EXPECT_LE(table->getContainer()->getChildrenCount(), 6u);
    EXPECT_NE(table->cellAtIndex(80), nullptr);

    // A tap on the row under (150, 250): the view shows container heights 1000..1200 at 100..300.
    table->setContentOffset({0, -1000});
    tap(Vec2(150, 250));  // container y 1150: from the top 2850, row 71
    ASSERT_EQ(rows.touched.size(), 1u);
    EXPECT_EQ(rows.touched[0], 71);
    EXPECT_EQ(table->cellAtIndex(71)->getTag(), 71);

    // A drag is a scroll, not a tap.
    touchDown({150, 150});
    touchMove({150, 200});
    touchUp({150, 200});
    EXPECT_EQ(rows.touched.size(), 1u);

    // Fewer rows: reloading keeps the offset inside the shorter content.
    rows.count = 3;
    table->reloadData();
    EXPECT_EQ(table->getNumberOfCells(), 3);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 200 - 120));
    EXPECT_NE(table->cellAtIndex(2), nullptr);
}

TEST_F(TableViewTest, BottomUpTablesStartTheirFirstRowAtTheBottom) {
    Rows rows;
    rows.count = 10;
    Ptr<TableView> table = TableView::create(&rows, {120, 200});
    table->setVerticalFillOrder(TableView::VerticalFillOrder::BottomUp);
    Ptr<Scene> s = Scene::create();
    s->addChild(table);
    boot(s);
    table->setContentOffset({0, 0});
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(table->cellAtIndex(9), nullptr);
}
