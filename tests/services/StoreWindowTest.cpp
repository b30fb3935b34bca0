/*
 * Drives a purchase order through the store window with simulated taps and checks what the result
 * handler receives. SetUp wires one product, a handler that records each answer in results, and
 * the window into the service before the scene boots. Answers are compared after the main-thread
 * queue is drained, so that queued work has run.
 */
#include <gtest/gtest.h>

#include "platform/MainThreadQueue.h"
#include "platform/StoreWindow.h"
#include "support/ScreenTest.h"

using namespace lodestar;
using namespace lodestar::test;

namespace {

class StoreWindowTest : public ScreenTest {
  protected:
    StoreWindowTest() {
        frameWidth = 1136;  // the window's panel fits a full-size screen
        frameHeight = 640;
    }
    void SetUp() override {
        ScreenTest::SetUp();
        // The queue is a singleton, so work left by an earlier test must run before this test's
        // handler exists.
        MainThreadQueue::getInstance().drain();
        service.setProducts({{"kqv_3", "1078 diamonds", "98"}});
        service.setResultHandler([this](bool ok) { results.push_back(ok); });
        StoreWindow::install(service);
        boot();
    }
    StoreWindow* window() { return dynamic_cast<StoreWindow*>(scene()->getChildByName(StoreWindow::kName)); }
    PurchaseService service;
    std::vector<bool> results;
};

}  // namespace

TEST_F(StoreWindowTest, BuyAnswersTheOrderAndClosesTheWindow) {
    // Something under the window must not see the touches.
    int below = 0;
    Ptr<EventListenerTouchOneByOne> under = EventListenerTouchOneByOne::create();
    // The comma expression counts the touch and returns true to claim it, so below stays 0 only if
    // the window swallows the tap.
    under->onTouchBegan = [&](Touch*, Event*) { return ++below, true; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(under, scene());

    service.order("kqv_3");
    ASSERT_NE(window(), nullptr);
    EXPECT_NE(window()->getMessage().find("nothing is charged"), std::string::npos);
    tap(Vec2(10, 10));  // outside the panel: swallowed, no answer
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(service.hasPendingOrder());
    tap(window()->getBuyButton());
    EXPECT_EQ(window(), nullptr);
    MainThreadQueue::getInstance().drain();
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(StoreWindowTest, CancelOrLeavingTheSceneFailsTheOrder) {
    service.order("kqv_3");
    ASSERT_NE(window(), nullptr);
    tap(window()->getCancelButton());
    EXPECT_EQ(window(), nullptr);

    service.order("kqv_3");
    ASSERT_NE(window(), nullptr);
    // The director swaps scenes at the next frame, so step() is needed before the order can be
    // seen to fail.
    director()->replaceScene(Scene::create());
    step();
    EXPECT_FALSE(service.hasPendingOrder());
    MainThreadQueue::getInstance().drain();
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
}
