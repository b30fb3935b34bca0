#include <gtest/gtest.h>

#include "platform/PhysicsWorld.h"
#include "support/ScreenTest.h"

using namespace lodestar;

namespace {

// The exploration set-up: a scaled map holding static walls and a walking figure whose foot
// circle is dynamic, without rotation, in group -1; zero gravity, slop 0.5, bias 0, 2 substeps.
class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = PhysicsScene::create();
        world = scene->getPhysicsWorld();
        world->setGravity({0, 0});
        world->setSlop(0.5f);
        world->setBias(0);
        world->setSubsteps(2);
        map = Node::create();
        map->setScale(1.8f);
        map->setPosition(30, 20);
        scene->addChild(map);
        scene->onEnter();
    }
    void TearDown() override { scene->onExit(); }

    // A wall: the closed outline of a box, as the map builds them, on a node of its own.
    Ptr<Node> addWall(float x0, float y0, float x1, float y1, int tag = 0) {
        Ptr<Node> node = Node::create();
        Ptr<PhysicsBody> body =
            PhysicsBody::createEdgePolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {}, 1);
        body->setDynamic(false);
        body->setCategoryBitmask(2);
        body->setContactTestBitmask(1);
        body->setBodyTag(tag);
        PhysicsBody::attach(node.get(), body);
        map->addChild(node);
        return node;
    }
    Ptr<Node> addFigure(Vec2 at, int group = -1) {
        Ptr<Node> node = Node::create();
        node->setContentSize({20, 40});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(at);
        Ptr<PhysicsBody> body = PhysicsBody::createCircle(10, {}, {0, -10});
        body->setRotationEnable(false);
        body->setCategoryBitmask(1);
        body->setContactTestBitmask(0xFFFFFFFFu);
        body->setGroup(group);
        PhysicsBody::attach(node.get(), body);
        map->addChild(node);
        return node;
    }
    // Walks a node by `delta` per frame, as the exploration layer does, with the step after it.
    void walk(Node* node, Vec2 delta, int frames) {
        for (int i = 0; i < frames; ++i) {
            node->setPosition(node->getPosition() + delta);
            world->step(1.0f / 60);
        }
    }
    struct Record {
        int begins = 0, separates = 0, preSolves = 0;
    };
    Ptr<EventListenerPhysicsContact> listen(Record& r, bool accept = true) {
        Ptr<EventListenerPhysicsContact> l = EventListenerPhysicsContact::create();
        l->onContactBegin = [&r, accept](PhysicsContact&) {
            ++r.begins;
            return accept;
        };
        l->onContactPreSolve = [&r](PhysicsContact&) {
            ++r.preSolves;
            return true;
        };
        l->onContactSeparate = [&r](PhysicsContact&) { ++r.separates; };
        EventListenerPhysicsContact::addTo(map.get(), l);
        return l;
    }

    Ptr<PhysicsScene> scene;
    PhysicsWorld* world = nullptr;
    Ptr<Node> map;
};

}  // namespace

TEST_F(PhysicsTest, WorldTakesTheSettingsOfTheGameScene) {
    EXPECT_EQ(world->getGravity(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(world->getSlop(), 0.5f);
    EXPECT_FLOAT_EQ(world->getBias(), 0);
    EXPECT_EQ(world->getSubsteps(), 2);
}

TEST_F(PhysicsTest, AFigureWalkingIntoAWallStopsAtItUnderAScaledParent) {
    addWall(100, 0, 120, 100);
    Ptr<Node> figure = addFigure({50, 60});  // foot circle centred at (50, 50)
    PhysicsBody* foot = PhysicsBody::of(figure.get());
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(foot->getWorldPosition(), map->convertToWorldSpace({50, 60}));

    walk(figure.get(), {3, 0}, 40);  // would reach x = 170 unhindered
    // The circle (radius 10) rests against the wall's face at x = 100, give or take the edge
    // half-width and the slop.
    EXPECT_LT(figure->getPositionX(), 91.0f);
    EXPECT_GT(figure->getPositionX(), 88.0f);
    EXPECT_NEAR(figure->getPositionY(), 60, 0.5f);
    EXPECT_EQ(figure->getRotation(), 0);
    // Body and node agree, through the map's scale and offset.
    Vec2 w = map->convertToWorldSpace(figure->getPosition());
    EXPECT_NEAR(foot->getWorldPosition().x, w.x, 1e-3);
    EXPECT_NEAR(foot->getWorldPosition().y, w.y, 1e-3);
}

TEST_F(PhysicsTest, ASensorReportsBeginAndSeparateWithoutBlocking) {
    Ptr<Node> wall = addWall(100, 0, 120, 100, 7);
    PhysicsBody::of(wall.get())->setSensor(true);  // turned into a sensor after creation
    Record r;
    listen(r);
    Ptr<Node> figure = addFigure({50, 60});
    walk(figure.get(), {3, 0}, 40);
    EXPECT_GT(figure->getPositionX(), 165.0f);
    EXPECT_EQ(r.begins, 1);
    EXPECT_EQ(r.separates, 1);
}

TEST_F(PhysicsTest, AFigurePlacedInsideACallbackStaysWhereTheGamePutIt) {
    // A door trigger in a wall: the figure slides along the wall's face, pressing into it, and
    // the trigger's script jumps it to another entry point from inside the contact callback.
    addWall(100, 0, 120, 300);
    Ptr<Node> door = addWall(60, 100, 98, 140, 9);
    PhysicsBody::of(door.get())->setSensor(true);
    Ptr<Node> figure = addFigure({89, 30});
    const Vec2 entryPoint(20, 20);
    int jumps = 0;
    Ptr<EventListenerPhysicsContact> l = EventListenerPhysicsContact::create();
    l->onContactBegin = [&](PhysicsContact& c) {
        if (c.getShapeA()->getBody()->getBodyTag() == 9 || c.getShapeB()->getBody()->getBodyTag() == 9) {
            figure->setPosition(entryPoint);
            ++jumps;
        }
        return true;
    };
    EventListenerPhysicsContact::addTo(map.get(), l);
    for (int i = 0; i < 60 && jumps == 0; ++i)
        walk(figure.get(), {2, 3}, 1);
    ASSERT_EQ(jumps, 1);
    EXPECT_EQ(figure->getPosition(), entryPoint);
    world->step(1.0f / 60);  // the body follows to the entry point, clear of everything
    EXPECT_EQ(figure->getPosition(), entryPoint);
    Vec2 w = map->convertToWorldSpace(entryPoint);
    EXPECT_NEAR(PhysicsBody::of(figure.get())->getWorldPosition().x, w.x, 1e-3);
    EXPECT_NEAR(PhysicsBody::of(figure.get())->getWorldPosition().y, w.y, 1e-3);
}

TEST_F(PhysicsTest, ABeginThatRejectsLetsThePairPassAndTheMarkLastsTheContact) {
    addWall(100, 0, 120, 100);
    Ptr<EventListenerPhysicsContact> l = EventListenerPhysicsContact::create();
    int markSeen = 0;
    l->onContactBegin = [](PhysicsContact& c) {
        c.setMark(42);
        return false;
    };
    l->onContactSeparate = [&markSeen](PhysicsContact& c) { markSeen = c.getMark(); };
    EventListenerPhysicsContact::addTo(map.get(), l);
    Ptr<Node> figure = addFigure({50, 60});
    walk(figure.get(), {3, 0}, 40);
    EXPECT_GT(figure->getPositionX(), 165.0f);
    EXPECT_EQ(markSeen, 42);
}

TEST_F(PhysicsTest, EqualNegativeGroupsNeverCollideOtherFiguresDo) {
    Ptr<Node> a = addFigure({50, 60});
    Ptr<Node> b = addFigure({55, 60});  // overlapping foot circles
    walk(a.get(), {0, 0}, 10);
    EXPECT_EQ(a->getPosition(), Vec2(50, 60));
    EXPECT_EQ(b->getPosition(), Vec2(55, 60));

    Ptr<Node> c = addFigure({200, 60}, 0);
    Ptr<Node> d = addFigure({205, 60}, 0);
    walk(c.get(), {0, 0}, 10);
    EXPECT_GT(d->getPositionX() - c->getPositionX(), 15.0f);  // pushed apart
}

TEST_F(PhysicsTest, DisabledBodiesNeitherBlockNorReportAndAreFoundByTag) {
    Ptr<Node> wall = addWall(100, 0, 120, 100, 31);
    Record r;
    listen(r);
    PhysicsBody* body = world->getBody(31);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getNode(), wall.get());
    EXPECT_EQ(world->getBody(99), nullptr);
    body->setEnabled(false);
    Ptr<Node> figure = addFigure({50, 60});
    walk(figure.get(), {3, 0}, 40);
    EXPECT_GT(figure->getPositionX(), 165.0f);
    EXPECT_EQ(r.begins, 0);

    // Enabled again it blocks on the way back.
    body->setEnabled(true);
    walk(figure.get(), {-3, 0}, 40);
    EXPECT_GT(figure->getPositionX(), 129.0f);
    EXPECT_EQ(r.begins, 1);
}

TEST_F(PhysicsTest, RemovingBodiesInsideCallbacksIsSafe) {
    Ptr<Node> wall = addWall(100, 0, 120, 100);
    Ptr<EventListenerPhysicsContact> l = EventListenerPhysicsContact::create();
    int begins = 0, separates = 0;
    Node* toRemove = wall.get();
    l->onContactBegin = [&](PhysicsContact&) {
        ++begins;
        toRemove->removeFromParent();  // the wall goes away in the middle of the step
        return true;
    };
    l->onContactSeparate = [&](PhysicsContact&) { ++separates; };
    EventListenerPhysicsContact::addTo(map.get(), l);
    wall = nullptr;  // only the map held it
    Ptr<Node> figure = addFigure({50, 60});
    walk(figure.get(), {3, 0}, 40);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(separates, 1);
    EXPECT_GT(figure->getPositionX(), 165.0f);
    EXPECT_TRUE(world->getAllBodies().size() == 1);
}

TEST_F(PhysicsTest, ABodyReplacedOnANodeLeavesTheWorldAndListenersGoWithTheirNode) {
    Ptr<Node> figure = addFigure({50, 60});
    PhysicsBody* first = PhysicsBody::of(figure.get());
    PhysicsBody::attach(figure.get(), PhysicsBody::createCircle(5));
    PhysicsBody* second = PhysicsBody::of(figure.get());
    EXPECT_NE(first, second);
    ASSERT_EQ(world->getAllBodies().size(), 1u);
    EXPECT_EQ(world->getAllBodies()[0], second);

    Record r;
    listen(r);
    EventListenerPhysicsContact::removeAllFrom(map.get());
    addWall(100, 0, 120, 100);
    PhysicsBody::of(figure.get())->setCategoryBitmask(1);
    PhysicsBody::of(figure.get())->setContactTestBitmask(2);
    walk(figure.get(), {3, 0}, 40);
    EXPECT_EQ(r.begins, 0);
    EXPECT_LT(figure->getPositionX(), 100.0f);
}

TEST_F(PhysicsTest, PolygonsChainsAndDynamicBodiesMoveTheirNodes) {
    // A filled triangle and an open chain: a circle thrown at each is stopped.
    Ptr<Node> solid = Node::create();
    Ptr<PhysicsBody> tri = PhysicsBody::createPolygon({{100, 0}, {140, 0}, {100, 100}});
    tri->setDynamic(false);
    PhysicsBody::attach(solid.get(), tri);
    map->addChild(solid);
    Ptr<Node> chain = Node::create();
    Ptr<PhysicsBody> line = PhysicsBody::createEdgeChain({{0, 200}, {50, 210}, {100, 200}});
    line->setDynamic(false);
    PhysicsBody::attach(chain.get(), line);
    map->addChild(chain);

    Ptr<Node> ball = Node::create();
    ball->setPosition(50, 40);
    PhysicsBody::attach(ball.get(), PhysicsBody::createCircle(8));
    map->addChild(ball);
    PhysicsBody::of(ball.get())->setVelocity({200, 0});
    for (int i = 0; i < 60; ++i)
        world->step(1.0f / 60);
    EXPECT_LT(ball->getPositionX(), 100.0f);  // bounced off the triangle's upright side
    EXPECT_GT(ball->getPositionX(), 45.0f);

    ball->setPosition(50, 150);
    PhysicsBody::of(ball.get())->setVelocity({0, 200});
    for (int i = 0; i < 60; ++i)
        world->step(1.0f / 60);
    EXPECT_LT(ball->getPositionY(), 210.0f);
}

namespace {

class PhysicsSceneTest : public lodestar::test::ScreenTest {
  protected:
    PhysicsSceneTest() : lodestar::test::ScreenTest(320, 180) {}  // the size these tests were written for
};

// Walks right in its per-frame update, as the exploration layer moves the party.
class Walker : public Node {
  public:
    std::function<void()> onUpdate;
    void update(float) override {
        setPosition(getPosition() + Vec2(3, 0));
        if (onUpdate) onUpdate();
    }
};

}  // namespace

TEST_F(PhysicsSceneTest, TheFrameLoopStepsPhysicsAfterThePerFrameUpdatesEvenWhileTheSceneIsPaused) {
    Ptr<PhysicsScene> scene = PhysicsScene::create();
    scene->getPhysicsWorld()->setBias(0);
    scene->getPhysicsWorld()->setSubsteps(2);
    Ptr<Node> wall = Node::create();
    Ptr<PhysicsBody> wallBody = PhysicsBody::createEdgePolygon({{100, 0}, {120, 0}, {120, 100}, {100, 100}});
    wallBody->setDynamic(false);
    wallBody->setContactTestBitmask(0xFFFFFFFFu);
    PhysicsBody::attach(wall.get(), wallBody);
    scene->addChild(wall);
    Ptr<Walker> figure = make<Walker>();
    figure->setPosition(50, 50);
    Ptr<PhysicsBody> foot = PhysicsBody::createCircle(10);
    foot->setRotationEnable(false);
    foot->setContactTestBitmask(0xFFFFFFFFu);
    PhysicsBody::attach(figure.get(), foot);
    scene->addChild(figure);

    unsigned long movedInFrame = 0;
    bool movedBeforeStep = false;
    figure->onUpdate = [&] { movedInFrame = director()->getTotalFrames(); };
    Ptr<EventListenerPhysicsContact> l = EventListenerPhysicsContact::create();
    l->onContactBegin = [&](PhysicsContact&) {
        movedBeforeStep = movedInFrame == director()->getTotalFrames();
        return true;
    };
    EventListenerPhysicsContact::addTo(scene.get(), l);
    boot(scene);
    figure->scheduleUpdate();
    step(40);
    EXPECT_TRUE(movedBeforeStep);
    EXPECT_LT(figure->getPositionX(), 91.0f);  // pushed back out of the wall every frame

    // A paused scene (a menu on top) keeps its physics: a figure placed in the wall is pushed out.
    figure->unscheduleUpdate();
    scene->pause();
    figure->setPosition(95, 50);
    step(2);
    EXPECT_LT(figure->getPositionX(), 91.0f);
}

TEST_F(PhysicsTest, ListenersOfNodesInFrontHearContactsFirst) {
    addWall(100, 0, 120, 100);
    std::vector<int> order;
    Ptr<Node> back = Node::create(), front = Node::create();
    map->addChild(front, 5);
    map->addChild(back, -5);
    for (auto [node, id] : {std::pair{back.get(), 1}, std::pair{front.get(), 2}}) {
        Ptr<EventListenerPhysicsContact> l = EventListenerPhysicsContact::create();
        l->onContactBegin = [&order, id = id](PhysicsContact&) {
            order.push_back(id);
            return true;
        };
        EventListenerPhysicsContact::addTo(node, l);
    }
    Ptr<Node> figure = addFigure({50, 60});
    walk(figure.get(), {3, 0}, 40);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}
