/*
 * Checks the node tree: draw order, inherited opacity, coordinate conversion, life cycle hooks,
 * lookup by tag and the change of scenes. Probe nodes turn drawing and hooks into lists that can
 * be compared as a whole. Drawing, ticks and fades advance only with step(), whereas opacities,
 * conversions and tag lookups answer at once.
 */
#include <gtest/gtest.h>

#include "platform/IntervalActions.h"
#include "platform/Scene.h"
#include "support/ScreenTest.h"

using namespace lodestar;

namespace {

class SceneGraphTest : public test::ScreenTest {
  protected:
    SceneGraphTest() : test::ScreenTest(320, 180) {}  // the size these tests were written for
};

// Records the order in which nodes are drawn.
class Probe : public Node {
  public:
    static Ptr<Probe> create(std::vector<int>* log, int id) {
        auto p = make<Probe>();
        p->log_ = log;
        p->id_ = id;
        return p;
    }
    void draw(Renderer&, const AffineTransform&) override { log_->push_back(id_); }
    // The hooks call Node first, because the base class does the real work of entering and
    // leaving; the list only notes that they ran and in what order.
    void onEnter() override {
        Node::onEnter();
        hooks.push_back("enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        hooks.push_back("entered");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        hooks.push_back("leaving");
    }
    void onExit() override {
        Node::onExit();
        hooks.push_back("exit");
    }
    std::vector<std::string> hooks;

  private:
    // Not owned: it points at a vector in the test body, which must live as long as the node can
    // be drawn. draw() does not check it, so probes have to come from create().
    std::vector<int>* log_ = nullptr;
    int id_ = 0;
};

TEST_F(SceneGraphTest, ChildrenDrawByZOrderThenInsertionAndAReorderIsANewInsertion) {
    std::vector<int> log;
    boot();
    auto parent = Probe::create(&log, 0);
    scene()->addChild(parent);
    auto a = Probe::create(&log, 1), b = Probe::create(&log, 2), c = Probe::create(&log, 3),
         d = Probe::create(&log, 4);
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    parent->addChild(d, 0);
    step();
    EXPECT_EQ(log, (std::vector<int>{2, 0, 4, 1, 3}));  // negative z before the parent itself
    log.clear();
    // The detour through 0 is needed, since setting the value a node already has changes nothing.
    // Coming back to 1 puts `a` behind `c`.
    a->setLocalZOrder(0);
    a->setLocalZOrder(1);  // back to 1, but now the newest of the z = 1 children
    step();
    EXPECT_EQ(log, (std::vector<int>{2, 0, 4, 3, 1}));
    log.clear();
    c->setLocalZOrder(1);  // unchanged value: keeps its place
    step();
    EXPECT_EQ(log, (std::vector<int>{2, 0, 4, 3, 1}));
}

TEST_F(SceneGraphTest, OpacityCascadesOnlyFromParentsThatAskForIt) {
    boot();
    auto outer = Node::create(), middle = Node::create(), leaf = Node::create();
    scene()->addChild(outer);
    outer->addChild(middle);
    middle->addChild(leaf);
    outer->setOpacity(128);
    middle->setOpacity(128);
    leaf->setOpacity(200);
    // `middle` does not cascade yet, so the leaf shows its own value.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200);
    middle->setCascadeOpacityEnabled(true);
    // 200 * 128 / 255 is 100.4, shown as 100.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 100);
    outer->setCascadeOpacityEnabled(true);
    // Now `middle` itself shows 128 * 128 / 255 = 64, and the leaf 200 * 64 / 255 = 50.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 50);
    // The opacity used for drawing is read after a frame and must agree with the one computed on
    // request.
    step();
    EXPECT_EQ(leaf->getDrawOpacity(), 50);
    EXPECT_EQ(middle->getDrawOpacity(), 64);
}

TEST_F(SceneGraphTest, NodeSpaceConversionsUnderScaleAndRotation) {
    boot();
    auto parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    parent->setRotation(90);  // clockwise: the child's +x points down the screen
    scene()->addChild(parent);
    auto child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    child->setPosition(10, 0);
    parent->addChild(child);

    // (10, 0) in the parent is scaled to (20, 0), turned clockwise to (0, -20) and moved by (100,
    // 50), which gives (100, 30).
    Vec2 w = child->convertToWorldSpace(Vec2(5, 10));  // the child's centre = its position in the parent
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, 30, 1e-4);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    // Measured from the anchor point instead of the lower left corner, so the centre of a node
    // anchored in its middle is (0, 0).
    Vec2 ar = child->convertToNodeSpaceAR(w);
    EXPECT_NEAR(ar.x, 0, 1e-4);
    EXPECT_NEAR(ar.y, 0, 1e-4);
    // Bounding box in the parent's space, and with rotation the box swaps its sides.
    EXPECT_EQ(child->getBoundingBox(), Rect(5, -10, 10, 20));
    // A quarter turn makes the 10 x 20 box 20 wide and 10 high.
    child->setRotation(90);
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 10, 1e-4);
}

TEST_F(SceneGraphTest, HooksRunOnEnterAndExitAndCleanupStopsEverything) {
    std::vector<int> log;
    boot();
    auto p = Probe::create(&log, 1);
    int ticks = 0;
    // Scheduled while the node has no parent: the callback is kept but must not run before the
    // node enters.
    p->schedule([&](float) { ++ticks; }, "tick");
    p->runAction(MoveBy::create(10, Vec2(10, 0)));
    step(3);
    EXPECT_EQ(ticks, 0);  // not on stage yet: waiting
    scene()->addChild(p, 0, 5);
    // The scene is already fully shown, so both hooks run within addChild, without a frame in
    // between.
    EXPECT_EQ(p->hooks, (std::vector<std::string>{"enter", "entered"}));
    step(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(find({5}), p.get());
    p->removeFromParent();
    EXPECT_EQ(p->hooks, (std::vector<std::string>{"enter", "entered", "leaving", "exit"}));
    // Removal drops actions and schedules too, so a node that is added again starts with neither.
    EXPECT_EQ(p->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(p->isScheduled("tick"));
    EXPECT_EQ(find({5}), nullptr);
}

TEST_F(SceneGraphTest, TagPathsAndUserObjects) {
    boot();
    auto a = Node::create(), b = Node::create(), c = Node::create();
    scene()->addChild(a, 0, 1);
    a->addChild(b, 0, 3);
    b->addChild(c, 0, 7);
    EXPECT_EQ(find({1, 3, 7}), c.get());
    // A path names one tag per level. 7 is a grandchild of 1, and no level may be left out.
    EXPECT_EQ(find({1, 7}), nullptr);
    c->setUserObject(Node::create());
    EXPECT_NE(c->getUserObject(), nullptr);
    EXPECT_EQ(c->getScene(), scene());
}

TEST_F(SceneGraphTest, ReplaceSceneFadesThroughBlackAndRunsTheHooksInOrder) {
    std::vector<int> log;
    auto first = Scene::create();
    auto a = Probe::create(&log, 1);
    first->addChild(a);
    boot(first);
    auto second = Scene::create();
    auto b = Probe::create(&log, 2);
    second->addChild(b);
    director()->replaceScene(second, 0.3f);
    // The old scene is told at once that it is leaving, before the screen has darkened.
    EXPECT_EQ(a->hooks.back(), "leaving");
    step(8);  // 0.133 s: still darkening over the old scene
    EXPECT_EQ(scene(), first.get());
    EXPECT_TRUE(b->hooks.empty());
    // The swap comes halfway through the fade, at 0.15 s: 8 frames are short of it, 10 are past
    // it.
    step(2);  // 0.167 s: black, swapped
    EXPECT_EQ(scene(), second.get());
    EXPECT_EQ(a->hooks.back(), "exit");
    // The new scene has entered but is still dark; the second hook waits for the end of the fade.
    EXPECT_EQ(b->hooks, (std::vector<std::string>{"enter"}));
    // Twenty frames in all are 0.333 s, just past the 0.3 s of the fade.
    step(10);
    EXPECT_EQ(b->hooks, (std::vector<std::string>{"enter", "entered"}));
    EXPECT_FALSE(director()->isInTransition());
}

}  // namespace
