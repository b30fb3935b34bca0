/*
 * Drives a text field with synthetic SDL events and taps, and compares its text, its unfinished
 * composition and what its label shows. The helpers push an event and the tests read the field
 * straight afterwards without stepping the main loop, so they rely on the event having taken
 * effect by then. Typed text counts only while the field is attached.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/TextField.h"
#include "support/ScreenTest.h"

using namespace lodestar;
using namespace lodestar::test;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// The event starts zeroed and the copy stops one byte short, so the text stays terminated. SDL2's
// buffer has 32 bytes, which leaves room for ten Chinese characters of three bytes each.
void typeText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void compose(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
    SDL_PushEvent(&e);
}

void pressBackspace() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&e);
}

class TextFieldTest : public ScreenTest {
  protected:
    TextFieldTest() : ScreenTest(320, 180) {}  // the size these tests were written for

    void SetUp() override {
        ScreenTest::SetUp();
        field = TextField::create("请输入12位兑换码", kFont, 28, {300, 45});
        ASSERT_TRUE(field);
        field->setMaxLength(12);
        field->setTextColor(Color4B::BLACK);
        field->setPlaceholderColor(Color4B::BLACK);
        field->setPosition(400, 300);
        // Keeps the events in order, so a test can check the first and the last.
        field->onEvent = [this](TextField*, TextField::EventType t) { events.push_back(t); };
        Ptr<Scene> s = Scene::create();
        s->addChild(field);
        boot(s);
    }
    void TearDown() override {
        field->detachWithIME();
        ScreenTest::TearDown();
    }
    Ptr<TextField> field;
    std::vector<TextField::EventType> events;
};

}  // namespace

TEST_F(TextFieldTest, TappingAttachesTypingFillsUpToTheLimitInCharacters) {
    EXPECT_EQ(field->getLabel()->getString(), "请输入12位兑换码");
    typeText("ignored");  // not attached yet
    EXPECT_EQ(field->getString(), "");

    tap(Vec2(400, 300));
    ASSERT_TRUE(field->isAttached());
    typeText("AB12");
    typeText("兑换码九十");  // Chinese characters count one each
    EXPECT_EQ(field->getString(), "AB12兑换码九十");
    typeText("一二三四");  // only three more fit
    EXPECT_EQ(field->getString(), "AB12兑换码九十一二三");
    // Four ASCII and eight Chinese characters make 12, though they take 28 bytes.
    EXPECT_EQ(TextField::utf8Length(field->getString()), 12u);
    typeText("x");
    EXPECT_EQ(field->getString(), "AB12兑换码九十一二三");

    // Each press removes a whole character, not one byte of its three.
    pressBackspace();
    pressBackspace();
    EXPECT_EQ(field->getString(), "AB12兑换码九十一");
    EXPECT_EQ(field->getLabel()->getString(), "AB12兑换码九十一");

    tap(Vec2(50, 50));  // elsewhere
    EXPECT_FALSE(field->isAttached());
    typeText("z");
    EXPECT_EQ(field->getString(), "AB12兑换码九十一");
    EXPECT_EQ(events.front(), TextField::EventType::Attach);
    EXPECT_EQ(events.back(), TextField::EventType::Detach);
}

TEST_F(TextFieldTest, CompositionShowsInPlaceWithoutBecomingText) {
    field->attachWithIME();
    typeText("A");
    compose("zhong");  // the input method's unfinished syllable
    EXPECT_EQ(field->getString(), "A");
    EXPECT_EQ(field->getComposition(), "zhong");
    // The label joins the text and the composition; getString leaves the composition out.
    EXPECT_EQ(field->getLabel()->getString(), "Azhong");
    pressBackspace();  // belongs to the input method while composing
    EXPECT_EQ(field->getString(), "A");
    typeText("中");  // committed
    EXPECT_EQ(field->getString(), "A中");
    EXPECT_EQ(field->getComposition(), "");
    EXPECT_EQ(field->getLabel()->getString(), "A中");

    // The newline is dropped and the rest kept: 2 + 9 = 11 characters, so the limit of 12 plays no
    // part.
    typeText("line\nbreak");  // a single line
    EXPECT_EQ(field->getString(), "A中linebreak");
    field->setString("");
    EXPECT_EQ(field->getLabel()->getString(), "请输入12位兑换码");
    // The limit also cuts text set from code, here from 16 characters to 12.
    field->setString("0123456789ABCDEF");
    EXPECT_EQ(field->getString(), "0123456789AB");
}
