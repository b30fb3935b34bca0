/*
 * Checks how keys, game controllers, an on-screen stick and the mouse wheel turn into named
 * actions, a held direction and scrolling. Input enters at one of two levels: as SDL events or
 * virtual pad states, which take effect when pump() runs a frame, or straight through the event
 * dispatcher, where no frame is needed. Actions are observed through the log that the listeners
 * made by screen() write to, while directions, held keys and modifiers are read back by polling.
 * The pad tests open the game controllers first, then plug in a pad, then pump before they use it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/EventDispatcher.h"
#include "platform/InputMap.h"
#include "platform/TableView.h"
#include "platform/TextField.h"
#include "support/ScreenTest.h"

using namespace lodestar;

namespace {

// A game controller made by SDL itself, as the platform's events see a real one.
class VirtualPad {
  public:
    VirtualPad() {
        // Zeroing the description leaves its callbacks null, so the pad's state changes only
        // through setAxis and setButton.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With as many axes and buttons as SDL's controller enums have, the enum values serve
        // directly as raw indices in setAxis and setButton.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() { unplug(); }
    bool ok() const { return joystick_ != nullptr; }
    // The value is only stored in the virtual device. SDL compares it with the last state at its
    // next joystick update, so a test has to pump before it looks at the result.
    void setAxis(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }
    void setButton(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    // joystick_ doubles as the plugged-in flag. Clearing it lets a test unplug the pad early, and
    // the destructor's second call then returns at once.
    void unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
    }

  private:
    // The device index is kept for detaching. A negative result from attaching leaves joystick_
    // null, which is what ok() reports.
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class InputMapTest : public test::ScreenTest {
  protected:
    InputMapTest() : test::ScreenTest(320, 180) {}  // the size these tests were written for
    // Entries stand in order of arrival, so comparing the whole vector checks the order and the
    // absence of extra actions as well.
    std::vector<std::string> log;
    EventDispatcher* events() { return director()->getEventDispatcher(); }
    InputMap* inputMap() { return scene()->getInputMap(); }

    // The platform's events of one frame.
    void pump() { director()->run(1); }

    // Queues the event only; nothing hears it until pump(). The zeroed event also keeps the repeat
    // count at 0, so this is a first press and not an auto-repeat. The assertion leaves just this
    // helper, not the calling test.
    void pushKey(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // A screen: a node at `z` with an input listener that logs its actions under `name`.
    Ptr<EventListenerInput> screen(Node* parent, int z, const std::string& name, bool confirm = true) {
        // The node ties the listener to a place in the scene: its z order, visibility and removal
        // decide whether and when the listener is asked. With `confirm` false the handler stays
        // unset, which lets a test see an action pass through to the screen beneath.
        auto n = Node::create();
        parent->addChild(n, z);
        auto l = EventListenerInput::addTo(n.get());
        // `name` is captured by value because the callbacks outlive this call.
        l->onBack = [this, name](Event*) { log.push_back(name + ":back"); };
        l->onMenu = [this, name](Event*) { log.push_back(name + ":menu"); };
        if (confirm) l->onConfirm = [this, name](Event*) { log.push_back(name + ":confirm"); };
        l->onMove = [this, name](Vec2 step, Event*) {
            // The casts give whole numbers for the log and turn a negative zero into a plain 0.
            log.push_back(name + ":move " + std::to_string(int(step.x)) + "," + std::to_string(int(step.y)));
        };
        return l;
    }

    // The tolerance absorbs rounding in the square root and in scaling the axis values. `what`
    // names the step, since a failure is reported at these lines and not at the caller's.
    void expectDirection(Vec2 expected, const std::string& what) {
        Vec2 d = inputMap()->getDirection();
        EXPECT_NEAR(d.x, expected.x, 1e-3) << what;
        EXPECT_NEAR(d.y, expected.y, 1e-3) << what;
    }
};

TEST_F(InputMapTest, ConfirmBackAndMenuArriveFromEveryKeyAndPadButton) {
    boot();
    screen(scene(), 0, "s");
    struct Case {
        SDL_Keycode key;
        std::string heard;
    };
    // The table covers arrows and letter keys alike, with y pointing up: Up gives 0,1 and S gives
    // 0,-1. An empty string means that the key must make no action.
    const Case keys[] = {
        {SDLK_RETURN, "s:confirm"},
        {SDLK_KP_ENTER, "s:confirm"},
        {SDLK_SPACE, "s:confirm"},
        {SDLK_ESCAPE, "s:back"},
        {SDLK_AC_BACK, "s:back"},
        {SDLK_MENU, "s:menu"},
        {SDLK_UP, "s:move 0,1"},
        {SDLK_s, "s:move 0,-1"},
        {SDLK_a, "s:move -1,0"},
        {SDLK_RIGHT, "s:move 1,0"},
        {SDLK_x, ""},
    };
    for (const Case& c : keys) {
        log.clear();
        pushKey(c.key, true);
        pushKey(c.key, false);  // a release is no second action
        pump();
        // An empty `heard` has to become an empty vector; a vector holding one empty string would
        // never equal an empty log.
        EXPECT_EQ(log, c.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.heard})
            << SDL_GetKeyName(c.key);
    }

    ASSERT_TRUE(director()->getGameControllers()->open());
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    pump();
    EXPECT_EQ(director()->getGameControllers()->getCount(), 1u);
    struct Button {
        SDL_GameControllerButton button;
        std::string heard;
    };
    const Button buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, "s:confirm"},           {SDL_CONTROLLER_BUTTON_B, "s:back"},
        {SDL_CONTROLLER_BUTTON_START, "s:menu"},          {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "s:move -1,0"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "s:move 0,-1"}, {SDL_CONTROLLER_BUTTON_X, ""},
    };
    for (const Button& b : buttons) {
        log.clear();
        pad.setButton(b.button, true);
        // A frame must run between press and release. Pad buttons are states and not queued
        // events, so a press undone before the next update would go unnoticed, whereas the two key
        // events above can share one frame.
        pump();
        pad.setButton(b.button, false);
        pump();
        EXPECT_EQ(log, b.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{b.heard})
            << SDL_GameControllerGetStringForButton(b.button);
    }
}

TEST_F(InputMapTest, TheFrontMostScreenTakesTheActionBeforeTheOneBeneath) {
    boot();
    auto menu = screen(scene(), 0, "menu");
    auto box = screen(scene(), 1, "box", false);  // a box over the menu, without a confirm of its own
    events()->dispatchAction(InputAction::Back);
    events()->dispatchAction(InputAction::Confirm);  // passes the box: it has nothing to confirm
    // Back stops at the box merely because the box has a handler for it; the handler itself does
    // not stop the event.
    EXPECT_EQ(log, (std::vector<std::string>{"box:back", "menu:confirm"}));

    log.clear();
    box->setSwallowActions(true);  // a modal box: nothing reaches the menu while it is up
    events()->dispatchAction(InputAction::Confirm);
    events()->dispatchAction(InputAction::Menu);
    // Confirm leaves no entry at all: the box has no handler for it, yet keeps it from the menu.
    EXPECT_EQ(log, (std::vector<std::string>{"box:menu"}));

    log.clear();
    box->getAssociatedNode()->setVisible(false);  // a hidden box takes nothing
    events()->dispatchAction(InputAction::Back);
    // Shown again before its removal, so that the next Back proves the effect of removing the node
    // and not of hiding it.
    box->getAssociatedNode()->setVisible(true);
    box->getAssociatedNode()->removeFromParentAndCleanup(true);  // the listener goes with its node
    // `box` still holds the listener, so it can be asked after its node has left the scene.
    EXPECT_FALSE(box->isRegistered());
    events()->dispatchAction(InputAction::Back);
    EXPECT_EQ(log, (std::vector<std::string>{"menu:back", "menu:back"}));

    log.clear();
    auto child = screen(menu->getAssociatedNode(), 5, "child");  // a child drawn over its screen
    // Replaces the handler that screen() installed, so the child logs once for the press and the
    // release below.
    child->onBack = [this](Event* e) {
        log.push_back("child:back");
        e->stopPropagation();
    };
    events()->dispatchKey(KeyCode::KEY_ESCAPE, true);
    events()->dispatchKey(KeyCode::KEY_ESCAPE, false);
    EXPECT_EQ(log, (std::vector<std::string>{"child:back"}));
}

TEST_F(InputMapTest, AStoppedKeyMakesNoActionAndAFadeSwallowsActions) {
    boot();
    screen(scene(), 0, "s");
    auto keys = EventListenerKeyboard::create();
    // Keyboard listeners hear a press before it is turned into an action, so stopping the event
    // here means no action is made. Return is not stopped and gives the single confirm.
    keys->onKeyPressed = [](KeyCode k, Event* e) {
        if (k == KeyCode::KEY_SPACE) e->stopPropagation();  // a screen that takes Space itself
    };
    events()->addEventListenerWithSceneGraphPriority(keys, scene());
    pressKey(KeyCode::KEY_SPACE);
    pressKey(KeyCode::KEY_RETURN);
    EXPECT_EQ(log, (std::vector<std::string>{"s:confirm"}));

    log.clear();
    // The bindings change while the scene runs: Return now makes nothing, and Z makes the one Back
    // expected below.
    inputMap()->unbind(KeyCode::KEY_RETURN);
    inputMap()->bind(KeyCode::KEY_Z, InputAction::Back);
    pressKey(KeyCode::KEY_RETURN);
    pressKey(KeyCode::KEY_Z);
    EXPECT_EQ(log, (std::vector<std::string>{"s:back"}));

    log.clear();
    // No frame is stepped before the key, so Escape arrives while the half-second transition is
    // still under way.
    director()->replaceScene(Scene::create(), 0.5f);  // leaving: the old screen must not act again
    pressKey(KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(log.empty());
}

TEST_F(InputMapTest, WhileATextFieldTakesTheKeyboardKeysAreTyping) {
    boot();
    screen(scene(), 0, "s");
    auto field = TextField::create("name", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 20, Size(200, 30));
    ASSERT_TRUE(field);
    scene()->addChild(field);
    field->attachWithIME();
    pressKey(KeyCode::KEY_SPACE);  // a space in the name, not "confirm"
    // W is held while the direction is read, because outside a text field it would push up.
    events()->dispatchKey(KeyCode::KEY_W, true);
    expectDirection({0, 0}, "typing w");
    events()->dispatchKey(KeyCode::KEY_W, false);
    pressKey(KeyCode::KEY_GAMEPAD_A);  // the pad is no keyboard
    field->detachWithIME();
    pressKey(KeyCode::KEY_SPACE);
    // One confirm comes from the pad's A during typing, the other from Space after the field let
    // go; the first Space left none.
    EXPECT_EQ(log, (std::vector<std::string>{"s:confirm", "s:confirm"}));
}

TEST_F(InputMapTest, KeysAndPadsMakeOneNormalisedDirection) {
    boot();
    struct Case {
        std::vector<SDL_Keycode> held;
        Vec2 direction;
    };
    // About 0.707, the length of each part of a diagonal whose whole length is 1.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{}, {0, 0}},
        {{SDLK_UP}, {0, 1}},
        {{SDLK_d}, {1, 0}},
        {{SDLK_UP, SDLK_w}, {0, 1}},  // two keys of one way push once
        {{SDLK_LEFT, SDLK_s}, {-d, -d}},
        {{SDLK_LEFT, SDLK_RIGHT}, {0, 0}},
        {{SDLK_a, SDLK_w, SDLK_d}, {0, 1}},
    };
    for (const Case& c : cases) {
        for (SDL_Keycode k : c.held)
            pushKey(k, true);
        pump();
        expectDirection(c.direction, std::to_string(c.held.size()) + " keys");
        for (SDL_Keycode k : c.held)
            pushKey(k, false);
        pump();
        expectDirection({0, 0}, "released");
    }

    ASSERT_TRUE(director()->getGameControllers()->open());
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    pump();
    // 6000 of 32767 is about 0.18 and 3000 about 0.09, together a push of roughly 0.2.
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 6000);  // resting inside the dead zone
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, -3000);
    pump();
    expectDirection({0, 0}, "dead zone");
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pump();
    expectDirection({1, 0}, "stick right");
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // SDL's stick y points down: this is up
    pump();
    expectDirection({0, 1}, "stick up");
    // The y axis is still fully up from the step before, so the raw push is (-1, 1), about 1.41
    // long, and is shortened to (-0.707, 0.707).
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768);  // a square pad's corner: still length 1
    pump();
    expectDirection({-d, d}, "stick corner");
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, -16384);  // half way: 1/3 past the dead zone
    pump();
    // The range beyond the dead zone is stretched back to 0..1, so the direction grows from 0 at
    // its edge instead of jumping.
    expectDirection({0, (0.5f - GameControllers::kDeadZone) / (1 - GameControllers::kDeadZone)}, "half way");
    // The stick is centred first so that only the d-pad counts.
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.setButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.setButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pump();
    expectDirection({d, d}, "d-pad diagonal");
    EXPECT_TRUE(events()->isKeyDown(KeyCode::KEY_GAMEPAD_DPAD_UP));
    // Both d-pad buttons are still down here and no release is sent for them.
    pad.unplug();  // what an unplugged pad held is let go
    pump();
    EXPECT_EQ(director()->getGameControllers()->getCount(), 0u);
    EXPECT_FALSE(events()->isKeyDown(KeyCode::KEY_GAMEPAD_DPAD_UP));
    expectDirection({0, 0}, "unplugged");

    // A push shorter than 1 keeps its length: half a stick stays 0.5 and is not stretched to full.
    inputMap()->setVirtualStick({0, -0.5f});  // an on-screen stick
    expectDirection({0, -0.5f}, "virtual stick");
    pushKey(SDLK_DOWN, true);
    pump();
    // The virtual stick is still set, so 0.5 and the key's 1 would add up to 1.5 without the
    // limit.
    expectDirection({0, -1}, "stick and key together stop at 1");
}

TEST_F(InputMapTest, KeysHeldAndModifiersAreKnown) {
    boot();
    pushKey(SDLK_LSHIFT, true);
    pushKey(SDLK_RCTRL, true);
    pushKey(SDLK_q, true);
    pump();
    // Q is reached by counting 16 letters on from A, which relies on the letter key codes being
    // consecutive.
    EXPECT_TRUE(events()->isKeyDown(KeyCode(int(KeyCode::KEY_A) + ('q' - 'a'))));
    // The left and right keys of a modifier share one flag, and the held Q adds none.
    EXPECT_EQ(events()->getModifiers(), unsigned(MOD_SHIFT | MOD_CTRL));
    pushKey(SDLK_LSHIFT, false);
    pushKey(SDLK_RALT, true);
    pump();
    EXPECT_EQ(events()->getModifiers(), unsigned(MOD_CTRL | MOD_ALT));
    pushKey(SDLK_RCTRL, false);
    pushKey(SDLK_RALT, false);
    pushKey(SDLK_q, false);
    pump();
    EXPECT_EQ(events()->getModifiers(), unsigned(MOD_NONE));
    // Modifiers count as held keys too, so their releases must clear them from this list as well.
    EXPECT_TRUE(events()->getKeysDown().empty());
}

// Rows of 20 units numbered from the top.
class Rows : public TableViewDataSource {
  public:
    Size cellSizeForTable(TableView*) override { return {100, 20}; }
    // Takes a used cell before making a new one. The index is ignored, as the test asks only
    // whether a row has a cell, not what it shows.
    Ptr<TableViewCell> tableCellAtIndex(TableView* table, long) override {
        Ptr<TableViewCell> cell = table->dequeueCell();
        return cell ? cell : TableViewCell::create();
    }
    long numberOfCellsInTableView(TableView*) override { return 50; }
};

TEST_F(InputMapTest, TheWheelScrollsTheListUnderThePointer) {
    boot();
    Rows rows;
    auto table = TableView::create(&rows, Size(100, 100));
    table->setPosition(10, 10);  // frame pixels x 10..110, y 70..170 of the 180-high frame
    scene()->addChild(table);
    table->reloadData();
    auto other = ScrollView::create(Size(100, 100));
    other->getContainer()->setContentSize(Size(100, 400));
    // Starts at the top of its content; scrolling down raises the offset from here.
    other->setContentOffset(other->minContainerOffset());
    other->setPosition(200, 10);
    scene()->addChild(other);
    Vec2 top = table->getContentOffset(), otherTop = other->getContentOffset();
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    // Rows 0 to 4 fill the 100-unit view. Row 9 lies 180 to 200 units down, so it comes into view
    // only after more than 80 units of scrolling.
    ASSERT_EQ(table->cellAtIndex(9), nullptr);

    // Positions count from the frame's top left: y 120 of 180 is 60 units above the bottom, inside
    // both lists, so x alone decides which one is hit.
    auto wheel = [this](int x, int y, float notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = notches;
        e.wheel.y = int(notches);
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        pump();
    };
    wheel(50, 120, -2);  // towards the player: further down the list
    EXPECT_EQ(table->getContentOffset(), top + Vec2(0, 2 * ScrollView::kWheelStep));
    EXPECT_EQ(other->getContentOffset(), otherTop);
    EXPECT_NE(table->cellAtIndex(9), nullptr);  // the rows scrolled in are laid out
    wheel(50, 120, 5);                          // back up, and no further than the top
    EXPECT_EQ(table->getContentOffset(), top);
    wheel(150, 120, -1);  // between the lists: nothing scrolls
    EXPECT_EQ(table->getContentOffset(), top);
    EXPECT_EQ(other->getContentOffset(), otherTop);
    wheel(250, 120, -1);
    EXPECT_EQ(other->getContentOffset(), otherTop + Vec2(0, ScrollView::kWheelStep));

    // A list over another takes the wheel alone.
    auto front = ScrollView::create(Size(100, 100));
    front->getContainer()->setContentSize(Size(100, 400));
    front->setContentOffset(front->minContainerOffset());
    Vec2 frontTop = front->getContentOffset();
    other->addChild(front, 1);
    // Read after `front` was added, so that any change found below comes from the wheel.
    Vec2 before = other->getContentOffset();
    wheel(250, 120, -1);
    EXPECT_EQ(front->getContentOffset(), frontTop + Vec2(0, ScrollView::kWheelStep));
    EXPECT_EQ(other->getContentOffset(), before);
}

}  // namespace
