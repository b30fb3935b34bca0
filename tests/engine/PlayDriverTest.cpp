/*
 * Tests the test driver itself: finding nodes, tapping, dragging, typing, waiting and comparing
 * pictures. The fixture builds one small known screen, and its `buys` counter tells whether a
 * touch really reached the button. Misuse is checked with EXPECT_NONFATAL_FAILURE, which catches
 * the failure the driver reports and looks for a piece of its message, so changing the wording of
 * those messages breaks these tests.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Button.h"
#include "platform/ClippingNode.h"
#include "platform/IntervalActions.h"
#include "platform/ScrollView.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextField.h"
#include "support/ScreenTest.h"

using namespace lodestar;
using namespace lodestar::test;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// A small screen: a panel holding a "buy" button with a caption and an icon sprite.
class PlayDriverTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Must precede the rest: the scene and the renderer used below come from the booted
        // director.
        boot();
        panel = Layer::create();
        panel->setName("panel");
        // The arguments after the node are its z order and its tag; byTag(7) finds the panel by
        // the latter.
        scene()->addChild(panel, 0, 7);
        buy = Button::createWithSize(Size(120, 50), [this](Button*) { ++buys; });
        buy->setPosition(300, 200);
        panel->addChild(buy, 0, 1);
        caption = Label::createWithTTF("购买", kFont, 24);
        // A fatal failure leaves SetUp here and gtest then skips the test body, so no test meets a
        // null caption.
        ASSERT_TRUE(caption);
        // The middle of the 120 x 50 button, so a tap on the caption lands on the button too.
        caption->setPosition(60, 25);
        buy->addChild(caption);
        // An empty 8 x 8 texture is enough to be found by frame name and needs no image file.
        auto tex = Texture2D::createRenderTarget(director()->getRenderer()->getSDLRenderer(), 8, 8);
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, 8, 8)),
                                                        "coin.png");
        coin = Sprite::createWithSpriteFrameName("coin.png");
        coin->setPosition(500, 500);
        panel->addChild(coin);
    }
    Ptr<Layer> panel;
    Ptr<Button> buy;
    Ptr<Label> caption;
    Ptr<Sprite> coin;
    int buys = 0;
};

TEST_F(PlayDriverTest, FindsNodesByWhatTheyShow) {
    EXPECT_EQ(find(byTag(7)).get(), panel.get());
    EXPECT_EQ(find(byName("panel")).get(), panel.get());
    EXPECT_EQ(find(byType<Button>()).get(), buy.get());
    EXPECT_EQ(find(byText("购买")).get(), caption.get());
    EXPECT_EQ(find(byFrame("coin.png")).get(), coin.get());
    // The button was added before the coin with the same z order, so it is child 0.
    EXPECT_EQ(find(byTag(7)).child(0).get(), buy.get());
    EXPECT_EQ(find(byTag(7)).find(byType<Label>()).get(), caption.get());
    EXPECT_EQ(find(byTag(1) && byType<Button>()).as<Button>(), buy.get());
    // A type matches derived classes as well, which is why asking for Node counts the whole tree.
    EXPECT_EQ(findAll(byType<Node>()).size(), 5u);  // scene, panel, button, caption, coin
    EXPECT_TRUE(find(byText("购买")).visible());
    buy->setVisible(false);
    // The caption's own flag is still on; visible() takes hidden ancestors into account.
    EXPECT_FALSE(find(byText("购买")).visible());
}

TEST_F(PlayDriverTest, AFailedLookupPrintsTheTree) {
    Node* found = nullptr;
    // The rectangle is in screen coordinates from the lower left corner: 300 - 120 / 2 = 240 and
    // 200 - 50 / 2 = 175. Children are printed below their parent with deeper indentation.
    EXPECT_NONFATAL_FAILURE(found = find(byName("sell")),
                            "Button tag=1 rect=(240,175 120x50)\n      Label text=\"购买\"");
    EXPECT_EQ(found, nullptr);
    EXPECT_NONFATAL_FAILURE(find(byTag(7)).child(3), "it has 2 children");
    EXPECT_NONFATAL_FAILURE(find(byTag(7)).as<Sprite>(), "not a Sprite");
    // Hidden nodes stay in the printed tree and are marked, so a reader can see why a lookup or
    // tap disappoints.
    buy->setVisible(false);
    EXPECT_NONFATAL_FAILURE(find(byName("sell")), "Button tag=1 rect=(240,175 120x50) HIDDEN");
}

TEST_F(PlayDriverTest, TapPlaysAButtonAndAChildOfIt) {
    tap(find(byType<Button>()));
    tap(find(byText("购买")));  // the caption: the button under it takes the touch
    EXPECT_EQ(buys, 2);
}

TEST_F(PlayDriverTest, TapFailsWhenAPlayerCouldNotTap) {
    buy->setVisible(false);
    EXPECT_NONFATAL_FAILURE(tap(caption.get()), "it is inside hidden Button tag=1");
    // Each change is undone before the next case, so the next failure can have only one cause.
    buy->setVisible(true);

    buy->setPosition(2000, 200);
    EXPECT_NONFATAL_FAILURE(tap(buy.get()), "off screen");
    buy->setPosition(300, 200);

    // The coin is visible and on screen, but nothing listens there.
    EXPECT_NONFATAL_FAILURE(tap(coin.get()), "no listener took the touch");

    // A modal box over everything takes every touch.
    auto modal = LayerColor::create(Color4B(0, 0, 0, 128));
    auto swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    // The listener hears nothing until the box is added to the scene; at z 100 it then comes
    // before the button's listener.
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, modal.get());
    modal->setName("modal");
    scene()->addChild(modal, 100);
    EXPECT_NONFATAL_FAILURE(tap(buy.get()), "taken by something over it:\n  LayerColor name=\"modal\"");
    modal->removeFromParent();
    // None of the refused taps may have pressed the button.
    EXPECT_EQ(buys, 0);

    // Clipped out of a rectangle.
    auto clip = ClippingRectangleNode::create(Rect(0, 0, 100, 100));
    scene()->addChild(clip);
    auto inner = Button::createWithSize(Size(20, 20));
    // The button spans x 140 to 160 while the clip ends at 100: on screen, yet not to be seen.
    inner->setPosition(150, 50);
    clip->addChild(inner);
    EXPECT_NONFATAL_FAILURE(tap(inner.get()), "clipped away by ClippingRectangleNode");

    Node* nothing = nullptr;
    EXPECT_NONFATAL_FAILURE(tap(nothing), "no node to tap");
}

TEST_F(PlayDriverTest, TouchesDuringASceneFadeAreIgnoredLikeTheMouse) {
    Ptr<Scene> next = Scene::create();
    director()->replaceScene(next, 1.0f);
    // One frame into a one second fade the old scene is still showing, so the button is in its
    // place and only the fade stands in the way.
    step();
    EXPECT_NONFATAL_FAILURE(tap(buy.get()), "a scene fade is running");
    // Unlike tap(), the raw calls report no failure; the counter shows that they had no effect.
    touchDown(Vec2(300, 200));  // a raw touch is dropped all the same
    touchUp(Vec2(300, 200));
    EXPECT_EQ(buys, 0);
}

TEST_F(PlayDriverTest, HoldKeepsTheFingerDownForTheTime) {
    float held = -1;
    unsigned long before = director()->getTotalFrames();
    // The callback runs when the finger lifts, so the frames counted since `before` cover the
    // whole hold.
    buy->setCallback([&](Button*) { held = float(director()->getTotalFrames() - before) / 60; });
    hold(buy.get(), 0.5f);
    // 0.5 s is 30 frames; with the extra one it is 31 / 60 = 0.517. The tolerance is little more
    // than one frame.
    EXPECT_NEAR(held, 0.5f + 1.0f / 60, 0.02f);  // the half second and the frame after the press
}

TEST_F(PlayDriverTest, DragScrollsAList) {
    auto content = Node::create();
    content->setContentSize(Size(200, 1000));
    auto list = ScrollView::create(Size(200, 300), content);
    list->setPosition(800, 100);
    // Without bounce the offset cannot swing past its ends and blur the result.
    list->setBounceable(false);
    scene()->addChild(list);
    // 300 of view minus 1000 of content: the lowest offset, which shows the top of the list.
    // Moving the finger up by 200 should bring it to -500, or further with the glide, hence a
    // lower limit instead of an exact value.
    list->setContentOffset(Vec2(0, -700));
    drag(Vec2(900, 150), Vec2(900, 350));
    EXPECT_GE(list->getContentOffset().y, -500.5f);  // followed the finger, and glides on
}

TEST_F(PlayDriverTest, KeysGoThroughThePlatformAndRepeatsAreDropped) {
    std::vector<std::string> keys;
    auto k = EventListenerKeyboard::create();
    k->onKeyPressed = [&](KeyCode c, Event*) { keys.push_back("down " + std::to_string(int(c))); };
    k->onKeyReleased = [&](KeyCode c, Event*) { keys.push_back("up " + std::to_string(int(c))); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(k, panel.get());
    holdKey(SDLK_LEFT, 0.25f);
    pressKey(SDLK_a);
    // A quarter second is many frames, but the listener hears a single press and a single release.
    EXPECT_EQ(keys, (std::vector<std::string>{"down 11", "up 11", "down 65", "up 65"}));
    // Pressed without a release, so the key has to count as down until keyUp, however many frames
    // pass.
    keyDown(SDLK_ESCAPE);
    EXPECT_EQ(keys.back(), "down 6");
    EXPECT_TRUE(director()->getEventDispatcher()->isKeyDown(KeyCode::KEY_ESCAPE));  // held between frames
    step(3);
    EXPECT_TRUE(director()->getEventDispatcher()->isKeyDown(KeyCode::KEY_ESCAPE));
    keyUp(SDLK_ESCAPE);
    EXPECT_FALSE(director()->getEventDispatcher()->isKeyDown(KeyCode::KEY_ESCAPE));
}

TEST_F(PlayDriverTest, TypingGoesIntoTheFieldTappedFirst) {
    auto field = TextField::create("code", kFont, 24, Size(300, 40));
    ASSERT_TRUE(field);
    field->setPosition(600, 400);
    scene()->addChild(field);
    // Longer than one text event carries, split between characters.
    typeInto(field.get(), "兑换码ABCDEFGHIJKLMNOPQRSTUVWXYZ一二三");
    // The text is 9 + 26 + 9 = 44 bytes in UTF-8, more than the 32 bytes of SDL's text event, so
    // it arrives in pieces. An equal string shows that none was lost, reordered or cut inside a
    // character.
    EXPECT_EQ(field->getString(), "兑换码ABCDEFGHIJKLMNOPQRSTUVWXYZ一二三");
    field->detachWithIME();
}

TEST_F(PlayDriverTest, WaitingStepsGameTimeAndReportsTheTreeOnATimeout) {
    buy->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    // The limit of 1 s is longer than the half second move, so true means that the action ended by
    // itself.
    EXPECT_TRUE(waitForActions(buy.get(), 1));
    EXPECT_FLOAT_EQ(buy->getPositionX(), 310);
    unsigned long before = director()->getTotalFrames();
    stepSeconds(0.5f);
    // Waiting counts game frames, 60 to the second, and does not depend on the real clock.
    EXPECT_EQ(director()->getTotalFrames() - before, 30u);

    bool done = false;
    buy->scheduleOnce([&](float) { done = true; }, 0.3f, "later");
    EXPECT_TRUE(waitUntil([&] { return done; }, 1));
    // Starts as true so that the false below must come from waitUntil.
    bool result = true;
    EXPECT_NONFATAL_FAILURE(result = waitUntil([] { return false; }, 0.1f, "the shop to open"),
                            "waited 0.1 s for the shop to open in vain; the scene:\nScene");
    EXPECT_FALSE(result);
}

TEST_F(PlayDriverTest, AFrameDifferentFromItsReferenceLeavesTheFrameAndTheDifference) {
    TempDir dir;
    Frame frame{200, 100, std::vector<Color4B>(200 * 100, Color4B(10, 20, 30, 255))};
    std::string reference = dir.file("driver_reference.png");
    savePng(frame, reference);
    EXPECT_TRUE(matchesReference(frame, reference));
    Frame changed = frame;
    // The picture is 200 wide, so this changes the whole first row and half of the second: 300 of
    // 20000 pixels, or 1.5%.
    for (int i = 0; i < 300; ++i)
        changed.pixels[size_t(i)] = Color4B(250, 250, 250, 255);
    EXPECT_TRUE(matchesReference(changed, reference, 8, 0.02));  // under 2% differ: within tolerance
    ::testing::AssertionResult r = matchesReference(changed, reference);
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("300 of 20000 pixels differ"), std::string::npos) << r.message();
    // The output files take their name from the reference file.
    std::string out = buildDir() + "/screenshots/driver_reference";
    // Pixel (5, 0) is among the changed ones: red in the difference picture, its new colour in the
    // actual one.
    EXPECT_EQ(loadPng(out + ".diff.png").at(5, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(loadPng(out + ".actual.png").at(5, 0), Color4B(250, 250, 250, 255));
    // A missing reference is a mismatch, not a pass.
    EXPECT_FALSE(matchesReference(frame, dir.file("absent.png")));
}

}  // namespace
