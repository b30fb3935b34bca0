/*
 * Checks how text is cleaned, wrapped, measured and drawn by plain labels, character map numbers
 * and rich text, using a real font. Wrapping widths are measured with that same font instead of
 * being written as pixel numbers. The layout tests call the text functions directly, while the
 * drawing tests step the scene and then look at the render counter or at captured pixels. The
 * fixture boots the scene before each test and skips the test when the font file is absent.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FontCache.h"
#include "platform/Label.h"
#include "platform/LabelAtlas.h"
#include "platform/RichText.h"
#include "platform/TextLayout.h"
#include "platform/TextureCache.h"
#include "support/ScreenTest.h"

using namespace lodestar;

namespace {

const std::string kFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

class LabelTest : public test::ScreenTest {
  protected:
    LabelTest() : test::ScreenTest(320, 180) {}  // the size these tests were written for

    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once, so nothing is booted and gtest does not run the
        // test body. This also holds for the tests that use the font only in part or not at all.
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "font " << kFont << " is not installed";
        ScreenTest::SetUp();
        boot();
    }
    TTF_Font* font(int size) { return FontCache::getInstance().getFont(kFont, size); }
    // Shows that wrapping lost or repeated no character. It suits only text without spaces or line
    // breaks at the cuts, since those are dropped from the lines.
    std::string joined(const std::vector<std::string>& lines) {
        std::string s;
        for (auto& l : lines)
            s += l;
        return s;
    }
};

TEST_F(LabelTest, ChineseWrapsBetweenAnyTwoCharactersWithinTheWidth) {
    const std::string text = "天地玄黄宇宙洪荒日月盈昃辰宿列张";
    // Two pixels of slack let four characters fit for certain but leave no room for a fifth, so
    // sixteen characters make four lines.
    float width = float(measureText(font(24), "天地玄黄")) + 2;
    auto lines = wrapText(font(24), text, width);
    ASSERT_EQ(lines.size(), 4u);
    for (auto& l : lines) {
        EXPECT_LE(measureText(font(24), l), width);
        EXPECT_EQ(l.size(), 12u);  // four characters of three bytes
    }
    EXPECT_EQ(joined(lines), text);
    // Closing punctuation never starts a line: it stays with the character before it.
    auto punct = wrapText(font(24), "天地玄黄，宇宙洪荒。", width);
    // rfind with position 0 is a prefix test: it returns 0 only when the line begins with the
    // comma. Four characters fill the width, so a plain cut would put the comma first on the
    // second line.
    for (auto& l : punct)
        EXPECT_NE(l.rfind("，", 0), 0u) << l;
}

TEST_F(LabelTest, LatinWrapsAtSpacesAndExplicitBreaksStay) {
    float width = float(measureText(font(20), "hello world")) + 1;
    auto lines = wrapText(font(20), "hello world again and\nnew line", width);
    // The space or line break at which a line ends belongs to neither line.
    EXPECT_EQ(lines, (std::vector<std::string>{"hello world", "again and", "new line"}));
    // A word wider than the line is cut between letters rather than overflowing.
    auto cut = wrapText(font(20), "extraordinarily", float(measureText(font(20), "extra")));
    EXPECT_GT(cut.size(), 1u);
    // The pieces join to the same word, so no hyphen is put in at the cuts.
    EXPECT_EQ(joined(cut), "extraordinarily");
}

TEST_F(LabelTest, TextCutInTheMiddleOfACharacterIsAccepted) {
    const std::string text = "你好";
    auto label = Label::createWithTTF(text.substr(0, 4), kFont, 24);  // "你" and one byte of "好"
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "你");
    scene()->addChild(label);
    step();
    // Goes through every byte length from 0 to 6, so the label gets an empty string and both
    // characters cut after one and two bytes. The last round sets the full text, which is what is
    // compared.
    for (size_t n = 0; n <= text.size(); ++n)
        label->setString(text.substr(0, n));
    EXPECT_EQ(label->getString(), text);
    // The byte ff can start no character and is dropped. c3 announces two bytes but "(" cannot be
    // the second, so only c3 goes and "(" stays. e4 bd lacks its third byte and is dropped as
    // well.
    EXPECT_EQ(sanitizeUtf8("a\xff\xc3(b\xe4\xbd"), "a(b");
}

TEST_F(LabelTest, SizeIsKnownAtOnceAndFixedDimensionsAlign) {
    auto label = Label::createWithTTF("剑", kFont, 32);
    ASSERT_NE(label, nullptr);
    // No frame has run and the label has no parent, so the size must be known from creation.
    EXPECT_GT(label->getContentSize().width, 20);
    EXPECT_GT(label->getContentSize().height, 30);
    auto boxed = Label::createWithTTF("ab\ncd", kFont, 20, Size(200, 100), TextHAlignment::RIGHT,
                                      TextVAlignment::BOTTOM);
    EXPECT_EQ(boxed->getContentSize(), Size(200, 100));
    EXPECT_EQ(boxed->getStringNumLines(), 2);
    // With this anchor and the default position the box covers x 0 to 200 and the lowest 100 rows
    // of the frame. Frame rows count from the top, so those are frameHeight - 100 and below.
    boxed->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    boxed->setTextColor(Color4B(255, 255, 255, 255));
    scene()->addChild(boxed);
    // Right and bottom aligned: ink near the box's right end, nothing at its left or top.
    Frame frame = capture();
    // The text is white, so a red value above 128 counts as ink and faint edge pixels do not. x1
    // itself is not looked at.
    auto inkInRow = [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            if (frame.at(x, y).r > 128) return true;
        return false;
    };
    bool right = false, left = false, top = false;
    // The lowest 60 rows hold both lines of size 20. Ink is wanted in the last 30 columns of the
    // box and forbidden in the first 150.
    for (int y = frameHeight - 60; y < frameHeight; y += 2) {
        right = right || inkInRow(y, 170, 200);
        left = left || inkInRow(y, 0, 150);
    }
    for (int y = frameHeight - 100; y < frameHeight - 60; y += 3)
        top = top || inkInRow(y, 0, 200);
    EXPECT_TRUE(right);
    EXPECT_FALSE(left);
    EXPECT_FALSE(top);
    // A font that cannot be opened gives null, so callers have to check the result.
    EXPECT_EQ(Label::createWithTTF("x", "/nonexistent/font.ttf", 20), nullptr);
}

TEST_F(LabelTest, LineSpacingAddsToTheHeight) {
    auto a = Label::createWithTTF("一\n二\n三", kFont, 20);
    auto b = Label::createWithTTF("一\n二\n三", kFont, 20);
    b->setLineSpacing(10);
    EXPECT_EQ(a->getStringNumLines(), 3);
    // Spacing goes between lines only: three lines have two gaps, 2 * 10 = 20.
    EXPECT_FLOAT_EQ(b->getContentSize().height, a->getContentSize().height + 20);
}

TEST_F(LabelTest, UnchangedLabelsRenderNoText) {
    std::vector<Ptr<Label>> labels;
    for (int i = 0; i < 5; ++i) {
        auto l = Label::createWithTTF("第" + std::to_string(i) + "回", kFont, 20);
        l->enableOutline(Color4B(0, 0, 0, 255), 2);
        l->enableShadow();
        l->setPosition(40.0f * i + 20, 50);
        scene()->addChild(l);
        labels.push_back(l);
    }
    step();
    // The counter is shared by all labels, so it is read after the first frame has rendered the
    // new ones and only differences are compared.
    unsigned long before = Label::getRenderCount();
    step(10);
    // Colour, opacity and setting an equal string must all reuse the rendered text.
    labels[0]->setTextColor(Color4B(255, 0, 0, 255));
    labels[1]->setOpacity(100);
    labels[2]->setString(labels[2]->getString());
    step(10);
    EXPECT_EQ(Label::getRenderCount(), before);
    labels[3]->setString("变");
    step(10);
    // One changed label costs one render, even with its outline and shadow.
    EXPECT_EQ(Label::getRenderCount(), before + 1);
}

TEST_F(LabelTest, ScaledLabelsRenderAtTheirOnScreenSizeOnlyWhenItGrows) {
    auto parent = Node::create();
    scene()->addChild(parent);
    auto label = Label::createWithTTF("剑气", kFont, 20);
    parent->addChild(label);
    step();
    unsigned long base = Label::getRenderCount();
    // Five changes of scale, three of them upwards, may cost one render in total. A render at each
    // new scale would make the animation expensive.
    for (float s : {1.05f, 1.1f, 1.2f, 1.1f, 1.0f}) {  // a button swelling and shrinking
        parent->setScale(s);
        step();
    }
    EXPECT_EQ(Label::getRenderCount(), base + 1);
    parent->setScale(2);
    step();
    EXPECT_EQ(Label::getRenderCount(), base + 2);
    // Sharper, not bigger: the text keeps its box on screen.
    Size box = label->getContentSize();
    Frame f = capture();
    int inkRight = 0;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x)
            if (f.at(x, y).r > 100) inkRight = std::max(inkRight, x);
    // The label's middle sits on the origin, so half of its doubled width, that is box.width
    // pixels, reaches to the right. Text that grew with its sharper rendering would pass this
    // limit; the next check catches text that shrank.
    EXPECT_LE(inkRight, int(box.width * 2 / 2 + 2));  // centred on the origin at scale 2
    EXPECT_GT(inkRight, int(box.width * 2 / 2 - 8));
}

TEST_F(LabelTest, BitmapNumbersComeFromTheCharacterMap) {
    // Cells "0", "1", "2" of 2x3 pixels: red, green, blue.
    test::TempDir dir;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 3, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0);
    const Uint32 colors[3] = {SDL_MapRGBA(s->format, 255, 0, 0, 255), SDL_MapRGBA(s->format, 0, 255, 0, 255),
                              SDL_MapRGBA(s->format, 0, 0, 255, 255)};
    for (int i = 0; i < 3; ++i) {
        SDL_Rect r{2 * i, 0, 2, 3};
        SDL_FillRect(s, &r, colors[i]);
    }
    std::string png = dir.file("digits.png");
    IMG_SavePNG(s, png.c_str());
    SDL_FreeSurface(s);
    // The last argument is the character of the first cell: '2' is two further on and takes cell
    // 2, while 'x' lies far past the three cells.
    auto numbers = LabelAtlas::create("20x1", png, 2, 3, '0');
    ASSERT_NE(numbers, nullptr);
    // Four characters of width 2 make 8, so the unknown "x" still takes up its place.
    EXPECT_EQ(numbers->getContentSize(), Size(8, 3));
    // Without smoothing, neighbouring cells do not blend when the tiny picture is enlarged ten
    // times.
    director()->getTextureCache()->getTextureForKey(png)->setAliasTexParameters();
    numbers->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    numbers->setScale(10);
    scene()->addChild(numbers);
    // Scaled by 10, a cell is 20 pixels wide, so x = 10, 30, 50 and 70 are the middles of the four
    // characters.
    auto at = [&](int x) { return pixelAt(x, frameHeight - 5); };
    EXPECT_EQ(at(10).b, 255);                      // "2"
    EXPECT_EQ(at(30).r, 255);                      // "0"
    EXPECT_EQ(at(50).r + at(50).g + at(50).b, 0);  // "x" is not on the map: blank
    EXPECT_EQ(at(70).g, 255);                      // "1"
    EXPECT_EQ(LabelAtlas::create("1", dir.file("none.png"), 2, 3, '0'), nullptr);
}

TEST_F(LabelTest, RichTextRunsWrapInsideTheirBox) {
    auto rich = RichText::create();
    rich->setContentSize(Size(120, 80));
    rich->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2));
    rich->pushBackElement(RichElementText::create(0, Color3B::WHITE, 255, "点击", kFont, 24));
    rich->pushBackElement(RichElementText::create(1, Color3B(255, 197, 65), 255, "这里的按钮", kFont, 24));
    rich->pushBackElement(RichElementText::create(2, Color3B::WHITE, 255, "继续前进", kFont, 24));
    // Lays the runs out now, so the children can be examined without running a frame.
    rich->formatText();
    EXPECT_EQ(rich->getContentSize(), Size(120, 80));
    float top = 0, bottom = 1e9f;
    for (auto& c : rich->getChildren()) {
        auto* label = dynamic_cast<Label*>(c.get());
        // Stops the test before the null pointer would be used below.
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->getPositionX() + label->getContentSize().width, 121);
        top = std::max(top, label->getPositionY());
        bottom = std::min(bottom, label->getPositionY());
    }
    // Three runs need at least three labels; a fourth can only come from a split.
    EXPECT_GT(rich->getChildrenCount(), 3u);  // the second run was split over two lines
    EXPECT_GT(top, bottom);
}

}  // namespace
