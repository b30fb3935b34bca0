/*
 * Drives buttons with simulated touches and checks when they act, how they are scaled meanwhile
 * and who else hears the touch. ButtonTest counts presses in a callback shared by the buttons it
 * makes; ButtonListTest puts such buttons into a clipped scroll view, where a drag competes with a
 * press. HitTestTest then queries hitTest directly for transforms, visibility and clipping, and
 * checks the frame names that sprites and buttons report.
 */
#include <gtest/gtest.h>

#include "platform/AudioEngine.h"
#include "platform/Button.h"
#include "platform/ClippingNode.h"
#include "platform/ScrollView.h"
#include "platform/SpriteFrameCache.h"
#include "services/ServiceFixtures.h"
#include "support/ScreenTest.h"

using namespace lodestar;

namespace {

class ButtonTest : public test::ScreenTest {
  protected:
    // Raised by the callback of every button from addButton, so a test with two buttons sees their
    // sum.
    int presses = 0;
    // A 100 x 40 button centred at (200, 100).
    Ptr<Button> addButton(Node* parent, Vec2 at = {200, 100}) {
        Ptr<Button> b = Button::createWithSize(Size(100, 40), [this](Button*) { ++presses; });
        b->setPosition(at);
        parent->addChild(b);
        return b;
    }
};

TEST_F(ButtonTest, PressesActOnlyWhenLiftedOnTheButton) {
    const Vec2 on(200, 100), off(400, 400);
    enum class End { Lift, Cancel };
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 liftAt;
        End end;
        // Under the finger the button is enlarged to 1.1 times its scale; off it, it is back at 1.
        float scaleBeforeEnd;
        int presses;
    };
    // The button covers x 150..250 and y 80..120, so the moves to (220, 105) and (170, 90) stay on
    // it while (400, 400) is far off.
    const Case cases[] = {
        {"press and release on it", {}, on, End::Lift, 1.1f, 1},
        {"move off and release off", {off}, off, End::Lift, 1.0f, 0},
        {"move off, back on and release on it", {off, on}, on, End::Lift, 1.1f, 1},
        {"move within it", {on + Vec2(20, 5), on - Vec2(30, 10)}, on, End::Lift, 1.1f, 1},
        {"cancelled on it", {}, on, End::Cancel, 1.1f, 0},
    };
    test::TempDir assets;
    assets.write("click.ogg", test::makeOggTone(0.05f));
    // Declared after the directory, so the asset root is given up before the directory is
    // destroyed.
    test::AssetRootScope root{assets.path()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boot();
        presses = 0;
        Ptr<Button> b = addButton(scene());
        b->setSoundName("click.ogg");
        // The history belongs to a shared engine and would otherwise still hold the sounds of
        // earlier cases.
        AudioEngine::getInstance().clearPlayHistory();
        touchDown(on);
        EXPECT_TRUE(b->isPressed());
        for (Vec2 m : c.moves)
            touchMove(m);
        EXPECT_FLOAT_EQ(b->getScale(), c.scaleBeforeEnd);
        if (c.end == End::Lift)
            touchUp(c.liftAt);
        else
            director()->getEventDispatcher()->cancelAllTouches();
        EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
        EXPECT_FALSE(b->isPressed());
        EXPECT_EQ(presses, c.presses);
        // The sound goes with a press that acts, not with the touch down: cancelled or abandoned
        // touches leave no entry.
        EXPECT_EQ(AudioEngine::getInstance().getPlayHistory().size(), size_t(c.presses));
    }
}

TEST_F(ButtonTest, ATouchBegunElsewhereOrOnADisabledButtonDoesNothing) {
    boot();
    Ptr<Button> b = addButton(scene());
    int below = 0;
    auto under = EventListenerTouchOneByOne::create();
    // The comma expression counts the touch and then answers true, which claims it.
    under->onTouchBegan = [&](Touch*, Event*) { return ++below, true; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(under, scene());
    touchDown({400, 400});
    touchMove({200, 100});
    touchUp({200, 100});
    EXPECT_EQ(presses, 0);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    // The touch began on empty ground, so the listener underneath got it; sliding onto the button
    // later does not hand it over.
    EXPECT_EQ(below, 1);
    tap(Vec2(200, 100));  // taken: nothing below hears it
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(below, 1);

    b->setEnabled(false);
    EXPECT_TRUE(b->isGrayscale());
    tap(Vec2(200, 100));
    EXPECT_EQ(presses, 1);
    // A disabled button does not take the touch, so it falls through to the listener below.
    EXPECT_EQ(below, 2);
    b->setEnabled(true);
    EXPECT_FALSE(b->isGrayscale());
    touchDown({200, 100});
    b->setEnabled(false);  // disabled while pressed: shrinks back and never acts
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    touchUp({200, 100});
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonTest, AScaledButtonEnlargesFromItsOwnScaleAndMayRemoveItself) {
    boot();
    Ptr<Button> b = addButton(scene());
    b->setScale(2);
    // The button leaves its parent in the middle of its own release handling; the test's reference
    // keeps it alive for the checks that follow.
    b->setCallback([](Button* self) { self->removeFromParent(); });
    touchDown({200 + 90, 100});  // inside only at scale 2
    // The enlargement multiplies the button's own scale, 2 x 1.1 = 2.2, and the release has to
    // return to 2, not to 1.
    EXPECT_FLOAT_EQ(b->getScale(), 2.2f);
    touchUp({200 + 90, 100});
    EXPECT_FLOAT_EQ(b->getScale(), 2.0f);
    EXPECT_EQ(b->getParent(), nullptr);
}

class ButtonListTest : public ButtonTest {
  protected:
    // A 300 x 200 list at (100, 100) whose container is 600 high, scrolled to show its top; a
    // button sits in the visible part and one in the part below the view.
    void SetUp() override {
        ButtonTest::SetUp();
        boot();
        auto content = Node::create();
        content->setContentSize(Size(300, 600));
        list = ScrollView::create(Size(300, 200), content);
        list->setPosition(100, 100);
        scene()->addChild(list);
        // View height minus content height, 200 - 600 = -400, brings the top into view. Content y
        // then lands at 100 - 400 + y on screen: 500 at 200, 300 at 0.
        list->setContentOffset(Vec2(0, -400));
        shown = addButton(content.get(), {150, 500});   // at (250, 200) on screen
        hidden = addButton(content.get(), {150, 300});  // at (250, 0): below the view
    }
    Ptr<ScrollView> list;
    Ptr<Button> shown, hidden;
};

TEST_F(ButtonListTest, ADragScrollsWithoutPressingAndATapPresses) {
    touchDown({250, 200});
    EXPECT_TRUE(shown->isPressed());
    // Ten moves of 4 add up to 40 upwards, enough for the list to take the touch over as a scroll.
    for (int i = 1; i <= 10; ++i)
        touchMove({250, 200 + 4.0f * i});
    EXPECT_FALSE(shown->isPressed());
    touchUp({250, 240});
    EXPECT_EQ(presses, 0);
    EXPECT_GT(list->getContentOffset().y, -400);  // the list scrolled under the finger

    list->setContentOffset(Vec2(0, -400));
    step(30);
    tap(Vec2(250, 200));
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonListTest, AFewSmallMovesStillPressButSixDoNot) {
    touchDown({250, 200});
    // The finger only trembles between y 200 and 201, so it is the number of moves that decides,
    // not the distance.
    for (int i = 0; i < Button::ScrollMoves; ++i)
        touchMove({250, 200 + (i % 2)});
    touchUp({250, 200});
    EXPECT_EQ(presses, 1);
    touchDown({250, 200});
    // One move more than the limit gives up the press, although the finger never left the button.
    for (int i = 0; i <= Button::ScrollMoves; ++i)
        touchMove({250, 200 + (i % 2)});
    touchUp({250, 200});
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonListTest, ContentClippedOutOfTheViewIsOutOfReach) {
    // The view covers y 100..300 on screen, so 150 lies inside it and 50 below it.
    ASSERT_TRUE(list->isTouchInside({250, 150}));
    EXPECT_FALSE(list->isTouchInside({250, 50}));
    EXPECT_TRUE(hidden->convertToNodeSpace({250, 0}).y > 0);  // the button is there, just clipped
    EXPECT_FALSE(hidden->hitTest({250, 0}));
    // A plain listener of the content does not hear a touch outside the view either.
    int heard = 0;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { return ++heard, true; };
    // This listener does no hit test of its own, so whatever keeps the touch from it must be the
    // clipping of the list above its node.
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, hidden.get());
    tap(Vec2(250, 0));
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(presses, 0);
    tap(Vec2(250, 150));  // inside the view the listener hears every touch, as before
    EXPECT_EQ(heard, 1);
    // Clipping switched off makes the whole content reachable again.
    list->setClippingEnabled(false);
    // Nothing has moved; without clipping the same point now reaches the button that was there all
    // along.
    tap(Vec2(250, 0));
    EXPECT_EQ(presses, 1);
}

// ---- hit tests

class HitTestTest : public test::ScreenTest {};

TEST_F(HitTestTest, FollowsTheTransformOfTheNodeAndItsParents) {
    boot();
    auto parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    scene()->addChild(parent);
    auto n = Node::create();
    n->setContentSize(Size(10, 20));
    n->setPosition(5, 5);
    parent->addChild(n);
    // Covers (110..130, 60..100).
    EXPECT_TRUE(n->hitTest({111, 61}));
    EXPECT_TRUE(n->hitTest({129, 99}));
    EXPECT_FALSE(n->hitTest({131, 80}));
    EXPECT_FALSE(n->hitTest({120, 59}));

    // Turned 90 degrees clockwise about its anchor (its centre): now 40 wide, 20 high, around (120, 80).
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The anchor moved to the centre, so the position becomes 5 + 5 and 5 + 10 to keep the box in
    // place; on screen the centre is (120, 80).
    n->setPosition(10, 15);
    n->setRotation(90);
    EXPECT_TRUE(n->hitTest({139, 80}));
    // 19 above the centre was inside the upright box, but the turned one reaches only 10 up and
    // down.
    EXPECT_FALSE(n->hitTest({120, 99}));
    EXPECT_TRUE(n->hitTest({101, 71}));

    // At scale 0 the transform cannot be inverted, so a point has no place in the node's space and
    // the answer has to be no.
    n->setScale(0);
    EXPECT_FALSE(n->hitTest({120, 80}));
}

TEST_F(HitTestTest, AHiddenNodeOrAncestorIsNeverHit) {
    boot();
    auto grand = Node::create(), parent = Node::create(), n = Node::create();
    n->setContentSize(Size(50, 50));
    scene()->addChild(grand);
    grand->addChild(parent);
    parent->addChild(n);
    EXPECT_TRUE(n->hitTest({25, 25}));
    // Hidden two levels up: the node's own flag is still true, so the test has to climb through
    // the ancestors.
    grand->setVisible(false);
    EXPECT_FALSE(n->hitTest({25, 25}));
    grand->setVisible(true);
    n->setVisible(false);
    EXPECT_FALSE(n->hitTest({25, 25}));
}

TEST_F(HitTestTest, ClippingNodesCutTheHitAreaAsTheyCutTheDrawing) {
    boot();
    // The rectangle is in the clipping node's own space; with its position it covers 10..50 on
    // screen, so 45 is in and 55 is out, though the child itself reaches 110.
    auto clip = ClippingRectangleNode::create(Rect(0, 0, 40, 40));
    clip->setPosition(10, 10);
    scene()->addChild(clip);
    auto n = Node::create();
    n->setContentSize(Size(100, 100));
    clip->addChild(n);
    EXPECT_TRUE(n->hitTest({45, 45}));
    EXPECT_FALSE(n->hitTest({55, 45}));
    clip->setClippingEnabled(false);
    EXPECT_TRUE(n->hitTest({55, 45}));

    // A stencil: the children show only over the stencil's box, or only outside it when inverted.
    auto stencil = Node::create();
    stencil->setContentSize(Size(20, 20));
    // The stencil's box covers 200..220 both ways; the child is far larger, so the stencil alone
    // decides the answers below.
    stencil->setPosition(200, 200);
    auto masked = ClippingNode::create(stencil);
    scene()->addChild(masked);
    auto m = Node::create();
    m->setContentSize(Size(400, 400));
    masked->addChild(m);
    EXPECT_TRUE(m->hitTest({210, 210}));
    EXPECT_FALSE(m->hitTest({100, 100}));
    masked->setInverted(true);
    EXPECT_FALSE(m->hitTest({210, 210}));
    EXPECT_TRUE(m->hitTest({100, 100}));
}

TEST_F(HitTestTest, ASpriteNamesTheFrameItShows) {
    boot();
    auto tex = Texture2D::createRenderTarget(director()->getRenderer()->getSDLRenderer(), 8, 8);
    auto frame = SpriteFrame::createWithTexture(tex, Rect(0, 0, 8, 8));
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "icon.png");
    // One frame object under two names, so the name a sprite reports can depend on how the frame
    // was given to it.
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "icon_alias.png");
    auto s = Sprite::createWithSpriteFrameName("icon_alias.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getSpriteFrameName(), "icon_alias.png");
    s->setSpriteFrame(frame.get());
    // Handed over as an object, the frame brings no looked-up name along; the sprite reports the
    // first one it was registered under.
    EXPECT_EQ(s->getSpriteFrameName(), "icon.png");
    EXPECT_FALSE(s->setSpriteFrame("missing.png"));
    // A failed lookup answers false and leaves the frame and its name as they were.
    EXPECT_EQ(s->getSpriteFrameName(), "icon.png");
    s->setTexture(tex);
    // A bare texture belongs to no named frame, so the old name must not linger.
    EXPECT_EQ(s->getSpriteFrameName(), "");
    auto b = Button::create("icon.png");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getSpriteFrameName(), "icon.png");
    // An unknown frame or file gives null and not an empty button, so callers have to check.
    EXPECT_FALSE(Button::create("missing.png"));
    EXPECT_FALSE(Button::createWithFile("missing.png"));
}

}  // namespace
