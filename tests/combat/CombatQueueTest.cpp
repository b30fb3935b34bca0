/*
 * Checks how the turn queue turns action time (AT) and speed into ticks, and how it orders
 * fighters by them. An entry takes its ticks when it is made, as AT / (speed + 20) rounded down,
 * and insert() places it by them. A later change of speed moves it only once resort() is called.
 * The queue also collects its changes until refreshWidget() clears them.
 */
#include "combat/CombatQueue.h"

#include "combat/CombatTestSupport.h"
#include "platform/Entropy.h"

namespace lodestar::test {
namespace {

class CombatQueueTest : public CombatTest {
  protected:
    // The speed must be set before an entry is made from the fighter, since the entry works out
    // its ticks at that moment.
    Ptr<CombatItem> fighter(int speed) {
        Ptr<CombatItem> f = enemyFighter(5002);
        f->setAttribute(CharacterAttr::Speed, speed);
        return f;
    }
};

TEST_F(CombatQueueTest, TicksGrowWithSpeed) {
    // 2299 / (10 + 20) is 76.6 and gives 76. A speed below 0 counts as 0, so -50 still gives 2000
    // / 20 = 100, and the largest speed must not overflow when 20 is added.
    struct Case {
        int speed, at, ticks;
    } cases[] = {{0, 2000, 100}, {180, 2000, 10},  {0, 19, 0},          {10, 2299, 76},
                 {1, 2100, 100}, {-50, 2000, 100}, {INT32_MAX, 2000, 0}};
    for (const Case& c : cases) {
        Ptr<QueueItem> entry = QueueItem::create(fighter(c.speed), c.at);
        EXPECT_EQ(entry->getTicks(), c.ticks) << "speed " << c.speed << " AT " << c.at;
    }
}

TEST_F(CombatQueueTest, ReduceSpendsTicksAtTheLiveSpeed) {
    Ptr<CombatItem> f = fighter(0);
    Ptr<QueueItem> entry = QueueItem::create(f, 2000);
    f->setAttribute(CharacterAttr::Speed, 80);  // a speed buff arrived after the entry was made
    entry->reduceAT(3);
    // The stored ticks just count down, 100 - 3. Worked out anew from 1700 AT at speed 80 they
    // would be 17.
    EXPECT_EQ(entry->getTicks(), 97);
    EXPECT_EQ(entry->getAT(), 2000 - 3 * 100);
}

TEST_F(CombatQueueTest, AHugeSpeedFromADamagedSaveDoesNotWrapAround) {
    Ptr<CombatItem> f = fighter(INT32_MAX - 5);
    Ptr<QueueItem> entry = QueueItem::create(f, 2000);
    // Both the sum of speed and 20 and its product with 3 pass the 32-bit range.
    entry->reduceAT(3);
    EXPECT_EQ(entry->getAT(), INT32_MIN);  // as far below as the counter goes, never wrapped above
}

TEST_F(CombatQueueTest, RandomActionTimeStaysInItsRange) {
    setDeterministicEntropy(7);
    for (int i = 0; i < 200; ++i) {
        const int at = QueueItem::create(fighter(0))->getAT();
        EXPECT_GE(at, 1800);
        EXPECT_LE(at, 2300);
    }
}

TEST_F(CombatQueueTest, InsertOrdersByTicksThenActionTimeAndKeepsEarlierOnTies) {
    Ptr<CombatQueue> queue = CombatQueue::create();
    Ptr<CombatItem> a = fighter(0), b = fighter(0), c = fighter(0), d = fighter(180);
    queue->insert(QueueItem::create(a, 2000));  // 100 ticks
    queue->insert(QueueItem::create(b, 2000));  // the same: goes behind a
    queue->insert(QueueItem::create(c, 1990));  // 99 ticks: in front
    queue->insert(QueueItem::create(d, 2000));  // 10 ticks: first
    ASSERT_EQ(queue->entries().size(), 4u);
    EXPECT_EQ(queue->entries()[0]->getFighter(), d);
    EXPECT_EQ(queue->entries()[1]->getFighter(), c);
    EXPECT_EQ(queue->entries()[2]->getFighter(), a);
    EXPECT_EQ(queue->entries()[3]->getFighter(), b);
    EXPECT_EQ(queue->changes().size(), 4u);

    queue->remove(a.get());
    EXPECT_FALSE(queue->contains(a.get()));
    EXPECT_EQ(queue->changes().size(), 5u);
    queue->refreshWidget(nullptr);
    EXPECT_TRUE(queue->changes().empty());
}

TEST_F(CombatQueueTest, ResortMovesALaterEntryButNeverTheFront) {
    Ptr<CombatQueue> queue = CombatQueue::create();
    Ptr<CombatItem> front = fighter(0), slow = fighter(0), mid = fighter(0);
    queue->insert(QueueItem::create(front, 100));  // 5 ticks
    queue->insert(QueueItem::create(mid, 1000));   // 50 ticks
    queue->insert(QueueItem::create(slow, 2000));  // 100 ticks
    queue->refreshWidget(nullptr);

    // 2000 / (1980 + 20) = 1 tick, against 5 for the front. The front's turn is already being
    // played, so the entry may move no further than second place.
    slow->setAttribute(CharacterAttr::Speed, 1980);  // 1 tick: would act before the front
    queue->resort(slow.get());
    EXPECT_EQ(queue->entries()[0]->getFighter(), front);
    EXPECT_EQ(queue->entries()[1]->getFighter(), slow);
    EXPECT_EQ(queue->changes().size(), 1u);

    front->setAttribute(CharacterAttr::Speed, 5000);
    queue->refreshWidget(nullptr);
    queue->resort(front.get());  // the front's own entry is not looked at
    EXPECT_EQ(queue->entries()[0]->getFighter(), front);
    EXPECT_TRUE(queue->changes().empty());

    mid->setAttribute(CharacterAttr::Speed, 0);
    slow->setAttribute(CharacterAttr::Speed, 0);
    queue->resort(slow.get());  // 100 ticks again: behind mid
    EXPECT_EQ(queue->entries()[1]->getFighter(), mid);
    EXPECT_EQ(queue->entries()[2]->getFighter(), slow);
}

}  // namespace
}  // namespace lodestar::test
