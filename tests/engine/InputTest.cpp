/*
 * Sends made-up touches and keys through the running director and checks which listeners hear
 * them, and in what order. The touch tests hang listeners on nodes, let them append strings to the
 * fixture's log and compare the whole log, so an extra, missing or misplaced call fails the test.
 * Two things decide who hears a touch: the draw order or fixed priority of the listeners, and
 * whether one that takes the touch also swallows it. boot() has to come first, since the scene and
 * the dispatcher are reached through the director.
 */
#include <gtest/gtest.h>

#include "platform/EventDispatcher.h"
#include "support/ScreenTest.h"

using namespace lodestar;

namespace {

class InputTest : public test::ScreenTest {
  protected:
    InputTest() : test::ScreenTest(320, 180) {}  // the size these tests were written for

    // gtest builds a new fixture for each test, so the log starts empty; it needs clearing only
    // between two phases of one test.
    std::vector<std::string> log;
    EventDispatcher* events() { return director()->getEventDispatcher(); }

    // A node covering the whole frame with a listener that logs under `name`.
    Ptr<EventListenerTouchOneByOne> listen(Node* node, const std::string& name, bool take, bool swallow) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Name and answer are captured by value because the lambda outlives this call. The answer
        // decides what follows: a listener that returns false hears no move or end of that touch.
        l->onTouchBegan = [this, name, take](Touch*, Event*) {
            log.push_back(name + ":began");
            return take;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        events()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    Ptr<Node> addNode(Node* parent, int z) {
        auto n = Node::create();
        parent->addChild(n, z);
        return n;
    }
};

TEST_F(InputTest, FrontMostHearsFirstAndSwallowingStopsTheTouch) {
    boot();
    auto back = addNode(scene(), 0), front = addNode(scene(), 5), middle = addNode(scene(), 1);
    // The z of 10 counts only among the children of `back`; the whole subtree of `back` (z 0)
    // stays under `middle` (z 1).
    auto childOfBack = addNode(back.get(), 10);  // drawn above its parent but below `middle`
    listen(back.get(), "back", true, false);
    listen(childOfBack.get(), "child", true, false);
    listen(middle.get(), "middle", true, false);
    // Swallowing applies only to a touch that the listener takes, so this one stops nothing
    // although its flag is set.
    listen(front.get(), "front", false, true);  // declines: the touch goes on below
    tap(Vec2(10, 10));
    // The order is the draw order reversed: z 5, z 1, then the child, then its parent. `front` has
    // no end logged because it declined the beginning.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "middle:began", "child:began", "back:began",
                                             "middle:ended", "child:ended", "back:ended"}));
    log.clear();
    // Listeners of one node hear in the order they were added. "middle" has taken the touch before
    // "middle2" swallows it, so both hear the moves and the end, while the child and `back` hear
    // nothing.
    listen(middle.get(), "middle2", true, true);  // a second listener on the same node, swallowing
    touchDown(Vec2(1, 1));
    touchMove(Vec2(2, 2));
    touchUp(Vec2(2, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "middle:began", "middle2:began", "middle:moved",
                                             "middle2:moved", "middle:ended", "middle2:ended"}));
}

TEST_F(InputTest, FixedPrioritiesSurroundTheSceneGraphAndDisabledListenersAreSkipped) {
    boot();
    auto n = addNode(scene(), 0);
    listen(n.get(), "graph", true, false);
    // These listeners leave the swallow flag at its default. The test depends on that being off:
    // "earliest" and "early" take the touch and "late" still hears it.
    auto make = [this](const std::string& name) {
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            log.push_back(name);
            return true;
        };
        return l;
    };
    auto late = make("late"), early = make("early"), earliest = make("earliest"), off = make("off");
    EXPECT_TRUE(events()->addEventListenerWithFixedPriority(late, 10));
    EXPECT_TRUE(events()->addEventListenerWithFixedPriority(early, -1));
    EXPECT_TRUE(events()->addEventListenerWithFixedPriority(earliest, -5));
    EXPECT_TRUE(events()->addEventListenerWithFixedPriority(off, -9));
    // Zero is refused, as it is the place of the scene graph listeners: negative priorities run
    // before them, positive ones after.
    EXPECT_FALSE(events()->addEventListenerWithFixedPriority(make("zero"), 0));
    // With -9 it would have been the first to hear, so its absence from the log comes from being
    // disabled.
    off->setEnabled(false);
    touchDown(Vec2(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"earliest", "early", "graph:began", "late"}));
}

TEST_F(InputTest, ListenersMayChangeListenersAndNodesDuringATouch) {
    boot();
    auto a = addNode(scene(), 2), b = addNode(scene(), 1);
    Ptr<EventListenerTouchOneByOne> added;
    auto la = EventListenerTouchOneByOne::create();
    // Locals are captured by reference, which holds because both taps run before the test body
    // returns.
    la->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a:began");
        // Adds a listener in front of everything and removes the node below, mid-touch.
        auto front = addNode(scene(), 9);
        added = listen(front.get(), "new", true, false);
        // `b` lies under `a` and has not heard the touch yet when it goes. The log must show
        // neither "b" nor "new": a listener added during a touch has to wait for the next one.
        b->removeFromParent();
        return true;
    };
    la->onTouchEnded = [&](Touch*, Event*) {
        log.push_back("a:ended");
        // The listener is removed while its own callback is still running, so the dispatcher has
        // to survive losing the entry it is calling.
        events()->removeEventListener(la.get());  // its own listener
    };
    events()->addEventListenerWithSceneGraphPriority(la, a.get());
    listen(b.get(), "b", true, false);
    tap(Vec2(5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:ended"}));
    log.clear();
    tap(Vec2(5, 5));  // the new listener hears the next touch; `a` and `b` are gone
    EXPECT_EQ(log, (std::vector<std::string>{"new:began", "new:ended"}));
}

TEST_F(InputTest, ListenersOfRemovedOrHiddenFromStageNodesAreSilent) {
    boot();
    auto n = addNode(scene(), 0);
    auto l = listen(n.get(), "n", true, false);
    // This node never gets a parent. Its listener can be registered, yet stays silent because the
    // node is not on stage.
    Ptr<Node> offStage = Node::create();
    listen(offStage.get(), "off", true, false);
    n->removeFromParentAndCleanup(true);
    // Removal with cleanup unregisters the listener itself, beyond merely silencing it.
    EXPECT_FALSE(l->isRegistered());
    tap(Vec2(0, 0));
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, ASceneChangeCancelsTouchesInProgress) {
    boot();
    auto n = addNode(scene(), 0);
    auto l = listen(n.get(), "n", true, false);
    // Set after the listener was registered; the dispatcher still finds it when the cancellation
    // comes.
    l->onTouchCancelled = [this](Touch*, Event*) { log.push_back("n:cancelled"); };
    touchDown(Vec2(1, 1));
    director()->replaceScene(Scene::create(), 0.3f);
    touchUp(Vec2(1, 1));  // the touch is over already: nobody hears its end
    EXPECT_EQ(log, (std::vector<std::string>{"n:began", "n:cancelled"}));
}

TEST_F(InputTest, KeyListenerHearsTheBackKeyAsCodeSix) {
    boot();
    auto n = addNode(scene(), 0);
    std::vector<int> keys;
    auto k = EventListenerKeyboard::create();
    k->onKeyReleased = [&](KeyCode code, Event*) { keys.push_back(int(code)); };
    events()->addEventListenerWithSceneGraphPriority(k, n.get());
    pressKey(KeyCode::KEY_BACK);
    pressKey(KeyCode::KEY_A);
    // Only releases are recorded, so each press leaves a single entry: 6 for back, 65 for A.
    EXPECT_EQ(keys, (std::vector<int>{6, 65}));
    // Both names share one value, so a listener cannot tell Escape from the back key.
    EXPECT_EQ(KeyCode::KEY_ESCAPE, KeyCode::KEY_BACK);
}

}  // namespace

// What a soak asks before it calls the game deaf: could any touch, key or action be heard now?
TEST_F(InputTest, InputCanBeHeardOnlyByEnabledListenersOfShownNodesOnStage) {
    boot();
    EXPECT_FALSE(events()->canHearInput());
    auto holder = addNode(scene(), 0);
    auto node = addNode(holder.get(), 0);
    auto touch = listen(node.get(), "n", true, true);
    EXPECT_TRUE(events()->canHearInput());
    // The node's own flag stays on; hiding an ancestor is enough to make its listeners deaf.
    holder->setVisible(false);
    EXPECT_FALSE(events()->canHearInput()) << "a listener inside a hidden node";
    holder->setVisible(true);
    touch->setEnabled(false);
    EXPECT_FALSE(events()->canHearInput()) << "a disabled listener";
    // The touch listener is still disabled here, so the answer can only come from the new one.
    auto input = EventListenerInput::addTo(node.get());
    EXPECT_TRUE(events()->canHearInput()) << "an action listener";
    node->removeFromParent();
    EXPECT_FALSE(events()->canHearInput()) << "listeners of a node off stage";
    // A fixed priority listener belongs to no node, so it counts even though nothing on stage
    // listens any more.
    auto keys = EventListenerKeyboard::create();
    ASSERT_TRUE(events()->addEventListenerWithFixedPriority(keys, -1));
    EXPECT_TRUE(events()->canHearInput()) << "a listener of the dispatcher's own priority";
    events()->setEnabled(false);
    EXPECT_FALSE(events()->canHearInput()) << "a disabled dispatcher";
    events()->setEnabled(true);
    // No node's removal would take this listener along, so it is removed by hand.
    events()->removeEventListener(keys.get());
}
