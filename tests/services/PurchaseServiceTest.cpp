/*
 * Follows purchase orders from request to result. An order calls the presenter directly, while an
 * answer is posted to the shared main-thread queue and reaches the result handler only when that
 * queue is drained. One order can be open at a time, and refused orders report false.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/MainThreadQueue.h"
#include "platform/PurchaseService.h"

using namespace lodestar;

namespace {

class PurchaseServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The queue is shared by the whole process, so work left over from earlier tests is run
        // off before this test's handlers are set.
        MainThreadQueue::getInstance().drain();
        service.setProducts({{"kqv_1", "66 diamonds", "6"}, {"kqv_2", "330 diamonds", "30"}});
        service.setResultHandler([this](bool ok) { results.push_back(ok); });
        service.setPresenter([this](const PurchaseService::Product& p) { shown.push_back(p.id); });
    }
    PurchaseService service;
    std::vector<bool> results;
    std::vector<std::string> shown;
};

}  // namespace

TEST_F(PurchaseServiceTest, AnOrderShowsTheProductAndItsAnswerArrivesOnTheMainThread) {
    service.order("kqv_2");
    EXPECT_EQ(shown, std::vector<std::string>{"kqv_2"});
    EXPECT_TRUE(service.hasPendingOrder());
    EXPECT_EQ(service.getPendingProductId(), "kqv_2");

    // Joining at once means the checks below do not race with the answer.
    std::thread([this] { service.answer(true); }).join();  // a platform thread may answer
    EXPECT_TRUE(results.empty());                          // delivered by the frame loop only
    MainThreadQueue::getInstance().drain();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(service.hasPendingOrder());

    service.order("kqv_1");
    // Answering closes the order immediately, before the queue is drained, which is why the second
    // answer finds nothing open.
    service.answer(false);
    service.answer(true);  // no open order: ignored
    MainThreadQueue::getInstance().drain();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST_F(PurchaseServiceTest, UnknownProductsAndSecondOrdersFailAtOnceWithoutDisturbingTheOpenOne) {
    service.order("kqv_99");
    EXPECT_FALSE(service.hasPendingOrder());
    service.order("kqv_1");
    service.order("kqv_2");  // while kqv_1 is open
    EXPECT_EQ(service.getPendingProductId(), "kqv_1");
    EXPECT_EQ(shown, std::vector<std::string>{"kqv_1"});
    MainThreadQueue::getInstance().drain();
    // These belong to the unknown kqv_99 and the refused kqv_2; kqv_1 is still open and gets its
    // true below.
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    service.answer(true);
    MainThreadQueue::getInstance().drain();
    EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
}
