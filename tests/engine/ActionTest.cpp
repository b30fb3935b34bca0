/*
 * Puts actions and timers on nodes of a booted scene, advances the frames by hand and compares
 * what the nodes then show with values worked out from the elapsed time. The fixture supplies one
 * node already on stage; step drives the frames and runToEnd repeats it until that node has no
 * running action. ProbeAction records the progress it is handed, while CountedInstant reports its
 * firings and its destruction to variables of the test. Frame lengths are often chosen to
 * overshoot an end or to fall inside a later child, so that lost remainders and inexact ends
 * become visible.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ActionEase.h"
#include "platform/Animation.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "platform/Sprite.h"
#include "support/ScreenTest.h"

using namespace lodestar;

namespace {

class ActionTest : public test::ScreenTest {
  protected:
    ActionTest() : test::ScreenTest(320, 180) {}  // the size these tests were written for

    // Shared by the tests as the usual target. The fixture's own reference keeps it alive even
    // after an action has removed it from the scene.
    Ptr<Node> node;
    void SetUp() override {
        ScreenTest::SetUp();
        boot();
        node = Node::create();
        // Actions on a node outside the scene wait, so the node has to be on stage before a test
        // steps its frames.
        scene()->addChild(node);
    }
    void TearDown() override {
        // Members live until the fixture object is destroyed, which is after TearDown; letting go
        // here keeps the node from outliving the base class's teardown.
        node = nullptr;
        ScreenTest::TearDown();
    }
    // Steps frames of dt until `action` is no longer running on `node`; answers the frames taken.
    int runToEnd(Action* action, float dt, int limit = 10000) {
        int frames = 0;
        // Ends when no action at all runs on the node. An endless action ends the loop after limit
        // frames, and the answer is then limit, not a hang.
        while (node->getNumberOfRunningActions() > 0 && frames < limit) {
            step(1, dt);
            ++frames;
        }
        return frames;
    }
};

// Counts update(t) calls and remembers the last progress.
class ProbeAction : public ActionInterval {
  public:
    static Ptr<ProbeAction> create(float d) {
        // make only builds the object; the duration has to be set by initWithDuration before the
        // action is run.
        auto a = make<ProbeAction>();
        a->initWithDuration(d);
        return a;
    }
    void update(float t) override {
        ++updates;
        last = t;
    }
    int updates = 0;
    // Progress runs from 0 to 1, so -1 means that no update has come yet.
    float last = -1;
};

// An instant action that leaves its traces in variables of the test. It owns neither pointer: the
// counter must be valid whenever the action fires, and the flag, if given, until the action is
// destroyed.
class CountedInstant : public ActionInstant {
  public:
    explicit CountedInstant(int* counter, bool* destroyed = nullptr)
        : counter_(counter), destroyed_(destroyed) {}
    ~CountedInstant() override {
        // The flag is optional, but the counter is not: update writes through it unchecked.
        if (destroyed_) *destroyed_ = true;
    }
    // The progress is ignored, so a second update in the same pass would show up as a second
    // firing.
    void update(float) override { ++*counter_; }

  private:
    int* counter_;
    bool* destroyed_;
};

TEST_F(ActionTest, OneSecondMoveLandsExactlyAtAnyFrameRate) {
    // 0.4 does not divide one second: the third frame reaches 1.2 s, and the move must still stop
    // at its target and not go 20% past it.
    for (float dt : {1.0f / 60, 1.0f / 7, 1.0f / 30, 0.4f}) {
        node->setPosition(0, 0);
        node->runAction(MoveTo::create(1.0f, Vec2(100, -50)));
        int frames = runToEnd(nullptr, dt);
        // The frames needed are 1/dt rounded up: 60, 7, 30 and, for 0.4, 2.5 rounded up to 3. The
        // small deduction keeps a quotient that float rounding left just above 60 from becoming
        // 61.
        EXPECT_EQ(frames, int(std::ceil(1.0f / dt - 1e-3f))) << "dt " << dt;
        EXPECT_EQ(node->getPosition(), Vec2(100, -50)) << "dt " << dt;
    }
}

TEST_F(ActionTest, SequenceDurationIsExactAndChildrenRunInOrder) {
    std::vector<std::string> log;
    node->setPosition(0, 0);
    auto seq = Sequence::create(
        MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { log.push_back("a"); }),
        MoveBy::create(0.5f, Vec2(0, 10)), CallFunc::create([&] { log.push_back("b"); }), nullptr);
    // The callbacks take no time: 0.5 + 0 + 0.5 + 0 = 1.
    EXPECT_FLOAT_EQ(seq->getDuration(), 1.0f);
    node->runAction(seq);
    // Thirty frames end at 0.5 s, exactly on the border between the first move and its callback.
    // The callback must fire in this very step, while the second move has not yet shifted the
    // node.
    step(30, 1.0f / 60);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    step(30, 1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, BigFramesCrossSeveralChildrenAndKeepTheRemainder) {
    node->setPosition(0, 0);
    auto probe = ProbeAction::create(1.0f);
    node->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(4, 0)), DelayTime::create(0.25f), probe));
    step(1, 0.75f);  // moves and delay are over, the probe is half way
    EXPECT_EQ(node->getPosition(), Vec2(4, 0));
    // Move and delay use up 0.5 s of the 0.75 s frame. The 0.25 s left over goes to the probe,
    // which lasts 1 s, so its progress is 0.25; starting it afresh on the next frame would leave
    // -1 here.
    EXPECT_FLOAT_EQ(probe->last, 0.25f);
}

TEST_F(ActionTest, NestedSequencesAndSpawnsKeepTheirTiming) {
    node->setPosition(0, 0);
    auto inner = Sequence::create(MoveBy::create(0.25f, Vec2(1, 0)), MoveBy::create(0.25f, Vec2(1, 0)));
    auto spawn = Spawn::create(inner, ScaleTo::create(1.0f, 2.0f), RotateBy::create(0.5f, 90));
    auto outer = Sequence::create(spawn, MoveBy::create(0.5f, Vec2(0, 3)));
    // A spawn lasts as long as its longest child, here the 1 s scaling against 0.5 s for the other
    // two; the move after it adds 0.5 s.
    EXPECT_FLOAT_EQ(outer->getDuration(), 1.5f);
    node->runAction(outer);
    // At 0.5 s the two inner moves have given 1 + 1 = 2 and the rotation is done, while the scale
    // is half way from 1 to 2.
    step(30, 1.0f / 60);
    EXPECT_EQ(node->getPosition(), Vec2(2, 0));
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_NEAR(node->getScale(), 1.5f, 1e-4);
    // The next second holds the other half of the scaling and then the whole last move, which must
    // not begin before the spawn's longest child is over.
    step(60, 1.0f / 60);
    EXPECT_EQ(node->getPosition(), Vec2(2, 3));
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, InstantActionsFireOncePerPassInsideRepeats) {
    int count = 0;
    auto body = Sequence::create(Ptr<Action>(make<CountedInstant>(&count)), DelayTime::create(0.1f),
                                 Ptr<Action>(make<CountedInstant>(&count)));
    node->runAction(Repeat::create(body, 3));
    step(1, 1.0f / 60);
    // The first frame fires the leading instant alone; the trailing one waits behind the 0.1 s
    // delay.
    EXPECT_EQ(count, 1);
    runToEnd(nullptr, 1.0f / 60);
    // Two instants in each of three passes make 6. A pass that fired its border twice, or skipped
    // it when wrapping into the next, would change the sum.
    EXPECT_EQ(count, 6);

    // An instant body repeated: every pass in the same step.
    count = 0;
    node->runAction(Repeat::create(Ptr<FiniteTimeAction>(make<CountedInstant>(&count)), 4));
    step();
    // A pass without duration uses up no time, so the repeat has to count its passes and cannot
    // wait for time to go by.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ZeroDurationFinishesInOneStepWithUpdateOne) {
    auto probe = ProbeAction::create(0);
    node->runAction(probe);
    step();
    // Elapsed time divided by a zero duration gives no usable progress, so the action has to go
    // straight to 1, with no update at 0 before it.
    EXPECT_EQ(probe->updates, 1);
    EXPECT_EQ(probe->last, 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceWithAnEndlessChildNeverFinishes) {
    int count = 0;
    node->setRotation(0);
    auto seq = Sequence::create(Ptr<Action>(make<CountedInstant>(&count)),
                                RepeatForever::create(RotateBy::create(1.0f, 360)),
                                Ptr<Action>(make<CountedInstant>(&count)));
    // One endless child makes the whole sum infinite, which is how wrappers can tell that the
    // sequence has no end.
    EXPECT_TRUE(std::isinf(seq->getDuration()));
    node->runAction(seq);
    // Ten seconds are ten full turns, so the angle modulo 360 comes back to 0. The instant before
    // the rotation has fired once and the one behind it is never reached.
    step(600, 1.0f / 60);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.0f), 0, 0.01);
}

TEST_F(ActionTest, EndlessActionsInsideWrappersKeepRunningOrAreRefused) {
    Ptr<Node> other = Node::create();
    scene()->addChild(other);
    auto endless =
        Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), RepeatForever::create(RotateBy::create(1.0f, 90)));
    node->runAction(TargetedAction::create(other, endless));
    // In one second the move takes 0.1 s, and the 0.9 s left at 90 degrees a second turn the node
    // by about 81 degrees.
    step(60);
    EXPECT_EQ(other->getPositionX(), 1);
    EXPECT_GT(other->getRotation(), 80);
    // The action belongs to the node that runs it, although it moves another one, so it is counted
    // here and not on the other node.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // A repeat needs the end of a pass to begin the next one, and an easing needs a finite length
    // to bend progress over. With an endless body both answer null, so callers have to check the
    // result.
    EXPECT_EQ(Repeat::create(endless, 2), nullptr);
    EXPECT_EQ(EaseSineIn::create(endless), nullptr);
}

TEST_F(ActionTest, RepeatForeverWrapsWithoutLosingTime) {
    node->setPosition(0, 0);
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), Place::create(Vec2(0, 0)))));
    step(1, 0.75f);  // one pass done (back to 0), half of the next
    // The first pass takes 0.5 s and Place puts the node back to 0. The remaining 0.25 s is half
    // of the next move of 10, hence 5; a repeat that dropped the remainder would show 0.
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
}

TEST_F(ActionTest, EasingsStartAtZeroAndEndAtOne) {
    using Curve = float (*)(float);
    const Curve curves[] = {easing::sineIn,     easing::sineOut,      easing::sineInOut, easing::quadIn,
                            easing::quadOut,    easing::quadInOut,    easing::cubicIn,   easing::cubicOut,
                            easing::cubicInOut, easing::expoIn,       easing::expoOut,   easing::expoInOut,
                            easing::backIn,     easing::backOut,      easing::backInOut, easing::elasticIn,
                            easing::elasticOut, easing::elasticInOut, easing::bounceIn,  easing::bounceOut,
                            easing::bounceInOut};
    for (size_t i = 0; i < std::size(curves); ++i) {
        // The start has a tolerance because the common exponential curve 2^(10(t-1)) gives about
        // 0.00098 at 0, not an exact zero. The end is held tighter, since moves rely on it to land
        // on their target.
        EXPECT_NEAR(curves[i](0), 0, 1e-3) << "curve " << i;
        EXPECT_FLOAT_EQ(curves[i](1), 1) << "curve " << i;
    }
    EXPECT_LT(easing::backIn(0.2f), 0);   // pulls back first
    EXPECT_GT(easing::backOut(0.8f), 1);  // overshoots
    // An eased move still ends exactly on its target.
    node->setPosition(0, 0);
    // This curve runs past the target on its way, so landing on -640 shows that the final update
    // is made with progress 1.
    node->runAction(EaseBackOut::create(MoveBy::create(0.2f, Vec2(0, -640))));
    runToEnd(nullptr, 1.0f / 60);
    EXPECT_EQ(node->getPosition(), Vec2(0, -640));
    node->runAction(EaseIn::create(ScaleTo::create(0.3f, 0.8f), 2.5f));
    // At 1/7 s a frame the 0.3 s scaling ends within the third frame, at about 0.43 s; the excess
    // must not carry the scale beyond 0.8.
    runToEnd(nullptr, 1.0f / 7);
    EXPECT_FLOAT_EQ(node->getScale(), 0.8f);
}

TEST_F(ActionTest, SpeedAndTargetedActions) {
    Ptr<Node> other = Node::create();
    scene()->addChild(other);
    // Double speed squeezes the 1 s move into 0.5 s, the same 30 frames that the fade beside it
    // takes.
    node->runAction(Speed::create(MoveBy::create(1.0f, Vec2(6, 0)), 2.0f));
    node->runAction(TargetedAction::create(other, FadeTo::create(0.5f, 0)));
    step(30, 1.0f / 60);
    EXPECT_EQ(node->getPosition(), Vec2(6, 0));
    EXPECT_EQ(other->getOpacity(), 0);
    // The fade runs on this node but is aimed at the other, so this node's opacity stays as it
    // was.
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsAreReleasedWhenFinishedStoppedOrCleanedUp) {
    int count = 0;
    bool finished = false, stopped = false, cleaned = false;
    node->runAction(
        Sequence::create(DelayTime::create(0.1f), Ptr<Action>(make<CountedInstant>(&count, &finished))));
    // The test keeps no reference to the sequences, just this raw pointer, so the node's letting
    // go is what destroys them. The pointer must not be used after stopAction.
    Action* a = node->runAction(
        Sequence::create(DelayTime::create(5), Ptr<Action>(make<CountedInstant>(&count, &stopped))));
    Ptr<Node> child = Node::create();
    node->addChild(child);
    child->runAction(
        Sequence::create(DelayTime::create(5), Ptr<Action>(make<CountedInstant>(&count, &cleaned))));
    // Ten frames are about 0.17 s: past the 0.1 s delay of the first sequence, far short of the 5
    // s of the others.
    step(10);
    EXPECT_TRUE(finished);
    node->stopAction(a);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(cleaned);
    // The test still holds the child, so the flag shows that leaving the parent drops the actions
    // at once, without waiting for the child's own end.
    node->removeChild(child.get());
    EXPECT_TRUE(cleaned);
    // Only the finished sequence reached its instant; being stopped or cleaned up does not fire
    // what was still to come.
    EXPECT_EQ(count, 1);
}

TEST_F(ActionTest, PausingFreezesCurrentActionsAndTimersButNotLaterOnes) {
    node->setPosition(0, 0);
    int early = 0, late = 0;
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    node->schedule([&](float) { ++early; }, "early");
    step(10);
    node->pause();
    step(10);
    // 60 units in one second are one unit per frame, so the ten frames before the pause count and
    // the ten after it do not.
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_EQ(early, 10);
    // Started while paused: these run.
    Ptr<Node> curtain = Node::create();
    // The curtain is never added to the scene; it moves because the action is run by this node,
    // which is on stage. An action run on the curtain itself would wait.
    node->runAction(TargetedAction::create(curtain, MoveBy::create(0.5f, Vec2(0, 5))));
    node->schedule([&](float) { ++late; }, "late");
    step(30);
    EXPECT_EQ(curtain->getPosition(), Vec2(0, 5));
    EXPECT_EQ(late, 30);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    node->resume();
    // The move had 50 of its 60 frames left. Ending at exactly 60 shows that the 40 paused frames
    // are neither made up for nor taken off.
    step(50);
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));
    EXPECT_EQ(early, 60);
}

TEST_F(ActionTest, ActionsOnANodeOffStageWaitUntilItEnters) {
    Ptr<Node> loose = Node::create();
    loose->runAction(MoveBy::create(0.1f, Vec2(5, 0)));
    step(20);
    EXPECT_EQ(loose->getPosition(), Vec2(0, 0));
    scene()->addChild(loose);
    // 20 frames are about 0.33 s, more than the 0.1 s move needs. The earlier 20 off stage left
    // the node where it was.
    step(20);
    EXPECT_EQ(loose->getPosition(), Vec2(5, 0));
}

TEST_F(ActionTest, TimersHonourIntervalRepeatAndDelay) {
    std::vector<int> fired;
    int frame = 0;
    node->scheduleUpdate();
    // The repeat count of 2 comes on top of the first firing, so there are three in all. At 60
    // frames a second, 0.25, 0.75 and 1.25 s are frames 15, 45 and 75.
    node->schedule([&](float) { fired.push_back(frame); }, 0.5f, 2, 0.25f, "t");  // at 0.25, 0.75, 1.25
    int once = 0;
    node->scheduleOnce([&](float) { ++once; }, 0.1f, "once");
    // The callback holds frame by reference, so the loop has to count in that same variable for
    // the log to show the frame of each firing.
    for (frame = 1; frame <= 120; ++frame)
        step();
    EXPECT_EQ(fired, (std::vector<int>{15, 45, 75}));
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("t"));
    // A timer may unschedule itself and schedule another from inside its callback.
    int a = 0, b = 0;
    node->schedule(
        [&](float) {
            ++a;
            // The callback goes on using its captures after this call, so the scheduler has to
            // keep it alive until it returns.
            node->unschedule("a");
            node->schedule([&](float) { ++b; }, "b");
        },
        "a");
    step(5);
    EXPECT_EQ(a, 1);
    // The first of the five steps runs the old timer; the one it schedules starts with the next
    // step and so fires 4 times.
    EXPECT_EQ(b, 4);
}

TEST_F(ActionTest, TimersThatWillStillFireAreCountedButNotUpdatesOrPausedOnes) {
    Scheduler* scheduler = director()->getScheduler();
    // The scheduler may already hold other timers, so the counts are taken relative to this one.
    const size_t before = scheduler->getNumberOfActiveTimers();
    node->scheduleUpdate();
    node->scheduleOnce([](float) {}, 0.1f, "once");
    node->schedule([](float) {}, "every frame");
    // The one-shot and the every-frame timer count; the per-frame update does not.
    EXPECT_EQ(scheduler->getNumberOfActiveTimers(), before + 2);
    step(10);
    EXPECT_EQ(scheduler->getNumberOfActiveTimers(), before + 1) << "the one-shot has fired";
    node->pause();
    EXPECT_EQ(scheduler->getNumberOfActiveTimers(), before);
    node->resume();
    node->unschedule("every frame");
    EXPECT_EQ(scheduler->getNumberOfActiveTimers(), before);
}

TEST_F(ActionTest, CustomIntervalActionDrivesALateBoundNode) {
    // Finds its node on the first step and forwards its progress, like a map figure's action.
    class FollowLater : public ActionInterval {
      public:
        Node* found = nullptr;
        Node* parent = nullptr;
        void update(float t) override {
            // The lookup happens inside update, so a node added after the action was made is still
            // found. Both pointers are borrowed; the parent keeps the figure alive.
            if (!found) found = parent->getChildByTag(7);
            if (found) found->setPositionX(100 * t);
        }
    };
    auto a = make<FollowLater>();
    a->initWithDuration(0.5f);
    a->parent = node.get();
    Ptr<Node> figure = Node::create();
    node->addChild(figure, 0, 7);
    node->runAction(a);
    runToEnd(nullptr, 1.0f / 7);
    // Four frames of 1/7 s overshoot 0.5 s, yet the last progress handed over is 1, which gives
    // exactly 100.
    EXPECT_EQ(figure->getPositionX(), 100);
}

TEST_F(ActionTest, FrameAnimationPlaysForwardReversedAndRestores) {
    auto tex = Texture2D::createRenderTarget(director()->getRenderer()->getSDLRenderer(), 8, 8);
    std::vector<Ptr<SpriteFrame>> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(SpriteFrame::createWithTexture(tex, Rect(float(i), 0, 1, 1)));
    auto original = SpriteFrame::createWithTexture(tex, Rect(7, 7, 1, 1));
    auto animation = Animation::create();
    animation->addSpriteFrame(frames[0], 1);
    animation->addSpriteFrame(frames[1], 2);
    animation->addSpriteFrame(frames[2], 1);
    animation->setDelayPerUnit(0.1f);
    auto sprite = Sprite::createWithSpriteFrame(original.get());
    scene()->addChild(sprite);

    auto animate = Animate::create(animation);
    // The frames last 1 + 2 + 1 units of 0.1 s. They change at 0.1 and 0.3 s, and the steps below
    // look at 0.05, 0.15, 0.35 and 0.45 s, away from the borders.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    sprite->runAction(animate);
    step(1, 0.05f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[0].get()));
    step(1, 0.1f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1].get()));
    step(1, 0.2f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[2].get()));
    step(1, 0.1f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[2].get()));  // stays on the last frame

    // The same animation object, reversed, restoring the frame it started from.
    animation->setRestoreOriginalFrame(true);
    // The frame to restore is the one shown when the action starts, so the sprite has to leave the
    // last animation frame first.
    sprite->setSpriteFrame(original.get());
    sprite->runAction(animate->reverse());
    step(1, 0.05f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[2].get()));
    // Reversed, the order is 2, 1, 0 with the same lengths: 0.25 s falls into the long middle
    // frame, and 0.45 s is past the end, when the original must be back.
    step(1, 0.2f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1].get()));
    step(1, 0.2f);
    EXPECT_TRUE(sprite->isFrameDisplayed(original.get()));
}

}  // namespace

namespace {

// Each action over one second at 60 frames a second: the node's state before, half way and at the end.
TEST_F(ActionTest, ScreenActionsTakeTheNodeFromItsStateToTheirEnd) {
    // make is a factory, so an action is created only when its case runs, after before has set the
    // state it starts from.
    struct Case {
        const char* name;
        std::function<void(Node&)> before;
        std::function<Ptr<Action>()> make;
        std::function<void(Node&)> halfWay, atEnd;
    };
    // Opacity is a whole number, so half of 255 may come out as 127 or 128; the tolerance of 1
    // accepts both.
    auto opacity = [](int expected) {
        return [expected](Node& n) { EXPECT_NEAR(n.getOpacity(), expected, 1); };
    };
    auto scale = [](float expected) {
        return [expected](Node& n) { EXPECT_NEAR(n.getScale(), expected, 1e-4); };
    };
    auto rotation = [](float expected) {
        return [expected](Node& n) { EXPECT_NEAR(n.getRotation(), expected, 1e-3); };
    };
    auto color = [](Color3B expected) {
        return [expected](Node& n) {
            EXPECT_NEAR(n.getColor().r, expected.r, 1);
            EXPECT_NEAR(n.getColor().g, expected.g, 1);
            EXPECT_NEAR(n.getColor().b, expected.b, 1);
        };
    };
    auto visible = [](bool expected) { return [expected](Node& n) { EXPECT_EQ(n.isVisible(), expected); }; };
    // Turning from 0 to 270 takes the short way, to -90, and from 350 to 10 it goes on to 370:
    // angles are not brought back into 0..360. The scale factor applies to the starting scale, 2 x
    // 3 = 6. The 0.75 s delays lie between the two checks at 0.5 and 1 s.
    const Case cases[] = {
        {"fade in from transparent", [](Node& n) { n.setOpacity(0); }, [] { return FadeIn::create(1); },
         opacity(128), opacity(255)},
        {"fade out from half", [](Node& n) { n.setOpacity(128); }, [] { return FadeOut::create(1); },
         opacity(64), opacity(0)},
        {"scale by a factor of the scale it has", [](Node& n) { n.setScale(2); },
         [] { return ScaleBy::create(1, 3); }, scale(4), scale(6)},
        {"rotate to an angle the short way round", [](Node& n) { n.setRotation(0); },
         [] { return RotateTo::create(1, 270); }, rotation(-45), rotation(-90)},
        {"rotate to an angle across north", [](Node& n) { n.setRotation(350); },
         [] { return RotateTo::create(1, 10); }, rotation(360), rotation(370)},
        {"tint to a colour", [](Node& n) { n.setColor(Color3B::WHITE); },
         [] { return TintTo::create(1, Color3B(0, 100, 200)); }, color(Color3B(128, 178, 228)),
         color(Color3B(0, 100, 200))},
        {"show after a delay", [](Node& n) { n.setVisible(false); },
         [] { return Sequence::create(DelayTime::create(0.75f), Show::create()); }, visible(false),
         visible(true)},
        {"hide after a delay", [](Node& n) { n.setVisible(true); },
         [] { return Sequence::create(DelayTime::create(0.75f), Hide::create()); }, visible(true),
         visible(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one node, so nothing left running by a failed case may disturb the next.
        node->stopAllActions();
        c.before(*node);
        node->runAction(c.make());
        step(30);
        c.halfWay(*node);
        step(30);
        c.atEnd(*node);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, CallFuncNHandsOverItsNodeAndRemoveSelfTakesTheNodeAway) {
    Node* called = nullptr;
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    // The last callback would clear the pointer again; it stands behind RemoveSelf to show that
    // the sequence does not go on after the removal.
    node->runAction(Sequence::create(CallFuncN::create([&](Node* n) { called = n; }), DelayTime::create(0.5f),
                                     RemoveSelf::create(), DelayTime::create(0.1f),
                                     CallFuncN::create([&](Node*) { called = nullptr; })));
    step();
    EXPECT_EQ(called, node.get());
    // With the first step this makes 31 frames, just past the 0.5 s delay. The node is still valid
    // because the fixture holds it.
    step(30);
    EXPECT_EQ(node->getParent(), nullptr);
    // Removed with cleanup: its timers and the rest of its actions are gone with it.
    EXPECT_EQ(called, node.get());
    int ticksThen = ticks;
    step(5);
    EXPECT_EQ(ticks, ticksThen);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TheTimeScaleSpeedsUpOrStopsActionsAndTimersAlike) {
    struct Case {
        float scale;
        float movedAfterHalfASecond;
        bool timerFiredAfterHalfASecond;
    };
    // Half a second of frames becomes 0.5, 1, 0.25 and 0 s of scaled time. Times 10 units a second
    // that gives the distances, and only at scale 2 does the 1 s timer fall due.
    for (Case c : {Case{1, 5, false}, Case{2, 10, true}, Case{0.5f, 2.5f, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.scale);
        node->stopAllActions();
        // A timer that had not fired in the last round still refers to that round's fired
        // variable, which no longer exists; it has to go before frames are stepped again.
        node->unscheduleAllCallbacks();
        node->setPosition(0, 0);
        director()->getScheduler()->setTimeScale(c.scale);
        bool fired = false;
        node->scheduleOnce([&](float) { fired = true; }, 1.0f, "once");
        node->runAction(MoveBy::create(1, Vec2(10, 0)));
        step(30);
        EXPECT_NEAR(node->getPositionX(), c.movedAfterHalfASecond, 1e-3);
        EXPECT_EQ(fired, c.timerFiredAfterHalfASecond);
    }
    director()->reset();  // a fresh start runs at real time again
    EXPECT_FLOAT_EQ(director()->getScheduler()->getTimeScale(), 1);
}

}  // namespace
