#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Camera.h"
#include "platform/ClippingNode.h"
#include "platform/IntervalActions.h"
#include "platform/Plist.h"
#include "platform/RenderView.h"
#include "platform/Scale9Sprite.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"
#include "support/ScreenTest.h"
#include "support/TestPictures.h"

using namespace lodestar;

namespace {

constexpr Color4B RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, WHITE{255, 255, 255, 255},
    CLEAR{0, 0, 0, 0};

// Writes a PNG of the given pixels (rows from the top) into `dir` and answers its path.
std::string writePng(const test::TempDir& dir, const std::string& name, int w, int h,
                     const std::vector<Color4B>& pixels) {
    std::string path = dir.file(name);
    test::writePng(path, w, h, [&](int x, int y) { return pixels[size_t(y * w + x)]; });
    return path;
}

// A 3x2 atlas: "plain" (red, green) in the top row, "turned" stored rotated in the right column
// (blue over white: shown left to right), and "trimmed", one white pixel of a 3-wide original
// placed at its right end.
const char* kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>plain.png</key>
    <dict><key>frame</key><string>{{0,0},{2,1}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{2,1}}</string>
      <key>sourceSize</key><string>{2,1}</string></dict>
    <key>turned.png</key>
    <dict><key>frame</key><string>{{2,0},{2,1}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/><key>sourceSize</key><string>{2,1}</string></dict>
    <key>trimmed.png</key>
    <dict><key>frame</key><string>{{1,1},{1,1}}</string><key>offset</key><string>{1,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{3,1}</string></dict>
  </dict>
  <key>metadata</key>
  <dict><key>format</key><integer>2</integer><key>textureFileName</key><string>atlas.png</string></dict>
</dict>
</plist>)";

class DrawTest : public test::ScreenTest {
  protected:
    DrawTest() : test::ScreenTest(320, 180) {}  // the size these tests were written for

    test::TempDir dir;
    std::string atlas;

    void SetUp() override {
        ScreenTest::SetUp();
        writePng(dir, "atlas.png", 3, 2, {RED, GREEN, BLUE, CLEAR, WHITE, WHITE});
        atlas = dir.write("atlas.plist", kAtlas);
        boot();
        auto bg = LayerColor::create(Color4B(0, 0, 0, 255));
        scene()->addChild(bg, -100);
    }
    // A sprite of a frame, 10x magnified without smoothing, bottom-left corner at (x, y).
    Ptr<Sprite> place(const std::string& frame, float x, float y, float scale = 10) {
        auto s = Sprite::createWithSpriteFrameName(frame);
        if (!s) return nullptr;
        s->getTexture()->setAliasTexParameters();
        s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        s->setPosition(x, y);
        s->setScale(scale);
        scene()->addChild(s);
        return s;
    }
    // Frame pixel at design point (x, y) (y up).
    Color4B at(float x, float y) { return pixelAt(int(x), frameHeight - 1 - int(y)); }
};

::testing::AssertionResult sameColor(Color4B actual, Color4B expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour " << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << " instead of "
           << int(expected.r) << "," << int(expected.g) << "," << int(expected.b);
}

TEST_F(DrawTest, AtlasFramesKeepRectanglesRotationAndTrimming) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(atlas));
    SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getRect(), Rect(2, 0, 2, 1));
    SpriteFrame* trimmed = cache->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getOriginalSize(), Size(3, 1));
    EXPECT_EQ(trimmed->getOffset(), Vec2(1, 0));
    EXPECT_EQ(cache->getSpriteFrameByName("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);

    auto plain = place("plain.png", 0, 0);
    auto turn = place("turned.png", 0, 20);
    auto trim = place("trimmed.png", 0, 40);
    EXPECT_EQ(trim->getContentSize(), Size(3, 1));
    EXPECT_TRUE(sameColor(at(5, 5), RED));
    EXPECT_TRUE(sameColor(at(15, 5), GREEN));
    EXPECT_TRUE(sameColor(at(5, 25), BLUE));
    EXPECT_TRUE(sameColor(at(15, 25), WHITE));
    EXPECT_TRUE(sameColor(at(5, 45), Color4B::BLACK));  // trimmed away
    EXPECT_TRUE(sameColor(at(25, 45), WHITE));
    // Cropping a rotated frame to half its width keeps its left half.
    turn->setTextureRect(Rect(2, 0, 1, 1), true, Size(1, 1));
    EXPECT_TRUE(sameColor(at(5, 25), BLUE));
    EXPECT_TRUE(sameColor(at(15, 25), Color4B::BLACK));
    // A crop rectangle works on the trimmed frame in content space.
    trim->setCropRect(Rect(0, 0, 2, 1));
    EXPECT_TRUE(sameColor(at(25, 45), Color4B::BLACK));
    plain->setFlippedX(true);
    EXPECT_TRUE(sameColor(at(5, 5), GREEN));
}

TEST_F(DrawTest, AContentSizeOtherThanThePictureStretchesIt) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas));
    auto s = place("plain.png", 0, 0, 1);
    s->setContentSize(Size(40, 10));  // 2x1 picture over 40x10
    EXPECT_TRUE(sameColor(at(5, 5), RED));
    EXPECT_TRUE(sameColor(at(35, 5), GREEN));
    s->setStretchEnabled(false);
    EXPECT_TRUE(sameColor(at(35, 5), Color4B::BLACK));
}

TEST_F(DrawTest, ASpriteOutlivesItsAtlasAndEmptySpritesTakeFramesLater) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(atlas));
    auto s = place("plain.png", 0, 0);
    auto empty = Sprite::create();
    scene()->addChild(empty);
    empty->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    empty->setPosition(0, 20);
    empty->setScale(10);
    EXPECT_TRUE(sameColor(at(5, 25), Color4B::BLACK));
    EXPECT_TRUE(empty->setSpriteFrame("turned.png"));
    cache->removeSpriteFramesFromFile(atlas);
    EXPECT_EQ(cache->getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_FALSE(empty->setSpriteFrame("plain.png"));
    EXPECT_TRUE(sameColor(at(5, 5), RED));
    EXPECT_TRUE(sameColor(at(5, 25), BLUE));
}

TEST_F(DrawTest, AFrameNameTwoAtlasesShareStaysWhileEitherIsLoaded) {
    // A second sheet with its own "plain.png" (blue, white), loaded after the first.
    writePng(dir, "other.png", 3, 2, {BLUE, WHITE, CLEAR, CLEAR, CLEAR, CLEAR});
    std::string text = kAtlas;
    text.replace(text.find("atlas.png"), 9, "other.png");
    const std::string other = dir.write("other.plist", text);
    auto* cache = SpriteFrameCache::getInstance();
    auto colourOf = [&](const char* frame) {
        auto s = place(frame, 0, 0);
        Color4B c = s ? at(5, 5) : CLEAR;
        if (s) s->removeFromParent();
        return c;
    };
    for (bool otherGoesFirst : {false, true}) {
        SCOPED_TRACE(otherGoesFirst ? "the later atlas removed first" : "the earlier atlas removed first");
        ASSERT_TRUE(cache->addSpriteFramesWithFile(atlas));
        ASSERT_TRUE(cache->addSpriteFramesWithFile(other));
        EXPECT_TRUE(sameColor(colourOf("plain.png"), BLUE));
        cache->removeSpriteFramesFromFile(otherGoesFirst ? other : atlas);
        EXPECT_TRUE(sameColor(colourOf("plain.png"), otherGoesFirst ? RED : BLUE));
        EXPECT_NE(cache->getSpriteFrameByName("turned.png"), nullptr);
        cache->removeSpriteFramesFromFile(otherGoesFirst ? atlas : other);
        EXPECT_EQ(cache->getSpriteFrameByName("plain.png"), nullptr);
        EXPECT_EQ(cache->getSpriteFrameByName("turned.png"), nullptr);
    }
}

TEST_F(DrawTest, DamagedAtlasesAreRefused) {
    std::string error;
    auto* cache = SpriteFrameCache::getInstance();
    EXPECT_FALSE(
        cache->addSpriteFramesWithFile(dir.write("bad.plist", "<plist><dict><key>frames</key>"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(cache->addSpriteFramesWithFile(
        dir.write("nopic.plist",
                  "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>"
                  "textureFileName</key><string>gone.png</string></dict></dict></plist>"),
        &error));
    EXPECT_FALSE(cache->addSpriteFramesWithFile(dir.file("absent.plist"), &error));
    for (const char* format : {"2333333333", "-1e300", "4", "1.5"}) {
        std::string text = kAtlas;
        text.replace(text.find("<integer>2</integer>"), 20, std::string("<real>") + format + "</real>");
        EXPECT_FALSE(
            cache->addSpriteFramesWithFile(dir.write(std::string("f") + format + ".plist", text), &error));
        EXPECT_NE(error.find(std::string("unsupported atlas format ") + format), std::string::npos) << error;
    }
    EXPECT_EQ(cache->size(), 0u);
    // Entries outside the picture or with absurd numbers are left out; the sound ones load.
    std::string mixed = kAtlas;
    mixed.replace(mixed.find("{{0,0},{2,1}}"), 13, "{{2,1},{9,9}}");
    mixed.replace(mixed.find("{{1,1},{1,1}}"), 13, "{{1,1},{1e99,1}}");
    ASSERT_TRUE(cache->addSpriteFramesWithFile(dir.write("mixed.plist", mixed), &error));
    EXPECT_EQ(cache->getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("trimmed.png"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("turned.png"), nullptr);
}

// The text alone, as tools and the fuzzer read it: frames as written, the picture as named, and
// entries a sprite could not be made of left out (here before any picture is known).
TEST(AtlasText, IsReadWithoutItsPicture) {
    std::string text = kAtlas;
    text.replace(text.find("{{1,1},{1,1}}"), 13, "{{1,1},{1e99,1}}");  // infinite as a float
    std::string error;
    auto atlas = SpriteFrameCache::parseAtlas("a.plist", text, &error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->picture, "atlas.png");
    ASSERT_EQ(atlas->frames.size(), 2u);
    for (const auto& frame : atlas->frames) {
        SCOPED_TRACE(frame.name);
        EXPECT_TRUE(frame.name == "plain.png" || frame.name == "turned.png");
        EXPECT_EQ(frame.rotated, frame.name == "turned.png");
        EXPECT_EQ(frame.rect.size, Size(2, 1));
    }
    EXPECT_FALSE(SpriteFrameCache::parseAtlas("b.plist", "<plist><array/></plist>", &error));
    EXPECT_EQ(error, "b.plist: not a dictionary");
}

TEST_F(DrawTest, GreyDrawingUsesLuminance) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas));
    auto s = place("plain.png", 0, 0);
    s->setGrayscale(true);
    EXPECT_TRUE(sameColor(at(5, 5), Color4B(76, 76, 76, 255), 1));      // 0.299 * 255
    EXPECT_TRUE(sameColor(at(15, 5), Color4B(150, 150, 150, 255), 1));  // 0.587 * 255
}

// Screen tests step frames that nobody looks at: those are visited and counted but leave the
// pixels alone, until the test draws one itself; the program's own frames are drawn.
TEST_F(DrawTest, FramesAreRasterizedOnlyWhenDrawnOrWhenTheDirectorDrawsFrames) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas));
    auto raw = [this](int x, int y) {  // the frame as it is, without drawing it first
        uint8_t p[4] = {0, 0, 0, 0};
        SDL_Rect r{x, frameHeight - 1 - y, 1, 1};
        SDL_RenderReadPixels(director()->getRenderer()->getSDLRenderer(), &r, SDL_PIXELFORMAT_RGBA32, p, 4);
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_FALSE(director()->drawsFrames());
    EXPECT_TRUE(sameColor(at(5, 5), Color4B(0, 0, 0, 255)));
    auto s = place("plain.png", 0, 0);
    place("turned.png", 40, 0);
    auto* counted = director()->getRenderer();
    step();
    EXPECT_TRUE(sameColor(raw(5, 5), Color4B(0, 0, 0, 255))) << "a frame nobody looked at was drawn";
    const int calls = counted->getDrawCallCount(), quads = counted->getQuadCount();
    EXPECT_TRUE(sameColor(at(5, 5), RED));
    EXPECT_EQ(counted->getDrawCallCount(), calls) << "its draws are counted as when drawn";
    EXPECT_EQ(counted->getQuadCount(), quads);
    EXPECT_GE(calls, 2);
    s->setPosition(100, 0);
    step();
    EXPECT_TRUE(sameColor(raw(5, 5), RED)) << "the frame drawn last stays";
    director()->setDrawsFrames(true);
    step();
    EXPECT_TRUE(sameColor(raw(105, 5), RED));
    EXPECT_TRUE(sameColor(raw(5, 5), Color4B(0, 0, 0, 255)));
}

TEST_F(DrawTest, NineSliceKeepsCornersAndStretchesTheCentre) {
    // 3x3 picture: red corners, green edges, blue centre; 1-pixel caps.
    std::string png =
        writePng(dir, "panel.png", 3, 3, {RED, GREEN, RED, GREEN, BLUE, GREEN, RED, GREEN, RED});
    auto panel = Scale9Sprite::create(png, Rect(1, 1, 1, 1));
    ASSERT_NE(panel, nullptr);
    director()->getTextureCache()->getTextureForKey(png)->setAliasTexParameters();
    panel->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    panel->setPreferredSize(Size(30, 20));
    panel->setScale(2);
    scene()->addChild(panel);
    EXPECT_TRUE(sameColor(at(1, 1), RED));
    EXPECT_TRUE(sameColor(at(58, 38), RED));
    EXPECT_TRUE(sameColor(at(30, 1), GREEN));
    EXPECT_TRUE(sameColor(at(1, 20), GREEN));
    EXPECT_TRUE(sameColor(at(30, 20), BLUE));
    EXPECT_TRUE(sameColor(at(4, 4), BLUE));  // the corners stay 1 unit (2 pixels) wide
}

TEST_F(DrawTest, RectangleClippingAndInvertedStencilWithThreshold) {
    auto clip = ClippingRectangleNode::create(Rect(0, 0, 50, 50));
    scene()->addChild(clip);
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 100, 100));
    EXPECT_TRUE(sameColor(at(25, 25), RED));
    EXPECT_TRUE(sameColor(at(75, 25), Color4B::BLACK));

    // A dark layer with a hole where the stencil's opaque half is.
    std::string png = writePng(dir, "hole.png", 2, 1, {WHITE, Color4B(255, 255, 255, 60)});
    auto stencil = Sprite::create(png);
    stencil->getTexture()->setAliasTexParameters();
    stencil->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    stencil->setPosition(200, 0);
    stencil->setScale(40, 40);
    auto guide = ClippingNode::create(stencil);
    guide->setInverted(true);
    guide->setAlphaThreshold(0.5f);
    guide->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 320, 180));
    scene()->addChild(guide, 10);
    EXPECT_TRUE(sameColor(at(220, 20), Color4B::BLACK));  // the hole: alpha 255 > 0.5
    EXPECT_TRUE(sameColor(at(260, 20), BLUE));            // alpha 60 is below the threshold: covered
    EXPECT_TRUE(sameColor(at(100, 100), BLUE));
    guide->setInverted(false);
    EXPECT_TRUE(sameColor(at(220, 20), BLUE));
    EXPECT_TRUE(sameColor(at(100, 100), Color4B::BLACK));
}

TEST_F(DrawTest, UserCameraDrawsOnlyMatchingNodesThroughItsView) {
    // A map scaled 2x whose camera sees half the frame: content appears at twice its size,
    // offset by the camera's corner. The map draws first, so nothing of the default camera may
    // cover it here.
    scene()->removeAllChildren();
    auto map = Node::create();
    map->setScale(2);
    scene()->addChild(map);
    auto cam = Camera::createOrthographic(160, 90, 0, 1);
    cam->setCameraFlag(CameraFlag::USER1);
    map->addChild(cam);
    auto tile = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    tile->setPosition(20, 10);
    map->addChild(tile);
    map->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    cam->setPosition(10, 0);
    // World view: tile spans map x 20..30 -> frame x (20-10)*2 = 20..40, y 20..40.
    EXPECT_TRUE(sameColor(at(30, 30), GREEN));
    EXPECT_TRUE(sameColor(at(45, 30), Color4B::BLACK));
    // A default-camera node is unaffected by the user camera.
    auto hud = LayerColor::create(Color4B(255, 0, 0, 255), 10, 10);
    hud->setPosition(300, 0);
    scene()->addChild(hud);
    EXPECT_TRUE(sameColor(at(305, 5), RED));
    cam->setPosition(0, 0);
    EXPECT_TRUE(sameColor(at(45, 30), GREEN));
}

// Records which camera draws it, as the exploration layer asks before it draws the map.
class CameraProbe : public Node {
  public:
    void visit(Renderer& renderer, const AffineTransform& parent, uint8_t opacity, Color3B color) override {
        const Camera* cam = Camera::getVisitingCamera();
        seen.push_back(cam && cam->isDefaultCamera() ? "default" : "user");
        Node::visit(renderer, parent, opacity, color);
    }
    std::vector<std::string> seen;
};

TEST_F(DrawTest, TheCameraRunsActionsAndCarriesChildrenThatStayOnScreen) {
    scene()->removeAllChildren();
    auto map = Node::create();
    map->setScale(2);
    scene()->addChild(map);
    auto cam = Camera::createOrthographic(160, 90, 0, 1);
    cam->setCameraFlag(CameraFlag::USER1);
    map->addChild(cam);
    auto tile = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    tile->setPosition(60, 10);
    map->addChild(tile);
    auto weather = LayerColor::create(Color4B(0, 0, 255, 255), 10, 10);  // hangs on the camera
    weather->setPosition(5, 40);
    cam->addChild(weather);
    auto probe = make<CameraProbe>();
    map->addChild(probe);
    map->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    // Seen from the camera at the origin: tile at frame x 120..140, the weather at 10..30.
    EXPECT_TRUE(sameColor(at(130, 30), GREEN));
    EXPECT_TRUE(sameColor(at(20, 90), BLUE));
    cam->runAction(MoveBy::create(1, Vec2(50, 0)));
    step(60);
    EXPECT_EQ(cam->getPosition(), Vec2(50, 0));
    // The world slid left by 2 x 50 pixels; the weather went along with the camera.
    EXPECT_TRUE(sameColor(at(30, 30), GREEN));
    EXPECT_TRUE(sameColor(at(130, 30), Color4B::BLACK));
    EXPECT_TRUE(sameColor(at(20, 90), BLUE));
    // Each camera walks the scene, the user camera first, and a node can tell which one it is
    // (the exploration layer skips its map for the default camera).
    probe->seen.clear();
    director()->drawScene();
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"user", "default"}));
}

// The reference picture is ours: a scene of primitives rendered once and stored. Set
// LODESTAR_UPDATE_REFERENCES=1 to write it again after an intended change of the drawing.
TEST_F(DrawTest, SceneMatchesTheStoredReferenceImage) {
    auto sky = LayerColor::create(Color4B(40, 60, 120, 255));
    scene()->addChild(sky, -1);
    auto ground = LayerColor::create(Color4B(60, 140, 60, 255), 320, 50);
    scene()->addChild(ground);
    auto box = LayerColor::create(Color4B(230, 200, 40, 255), 40, 40);
    box->setIgnoreAnchorPointForPosition(false);
    box->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    box->setPosition(100, 90);
    box->setRotation(30);
    scene()->addChild(box);
    auto veil = LayerColor::create(Color4B(255, 255, 255, 100), 120, 60);
    veil->setPosition(150, 60);
    scene()->addChild(veil);
    auto panel = Node::create();
    panel->setCascadeOpacityEnabled(true);
    panel->setOpacity(128);
    panel->addChild(LayerColor::create(Color4B(200, 30, 30, 255), 50, 30));
    panel->setPosition(250, 120);
    scene()->addChild(panel);

    EXPECT_TRUE(
        test::matchesReference(capture(), test::sourceDir() + "/tests/engine/fixtures/reference_scene.png"));
}

}  // namespace

namespace {

class FitTest : public test::ScreenTest {
  protected:
    FitTest() {
        frameWidth = 200;
        frameHeight = 100;
    }
};

TEST_F(FitTest, NoBorderFitCoversTheFrameAndCropsTheDesignArea) {
    RenderView* view = director()->getRenderView();
    view->setDesignResolutionSize(100, 100, ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(director()->getWinSize(), Size(100, 100));
    EXPECT_EQ(director()->getVisibleSize(), Size(100, 50));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 25));
    // Design (50, 50), the centre, lands on the frame's centre; a window point maps back.
    Vec2 p = view->getFrameTransform().apply(Vec2(50, 50));
    EXPECT_EQ(p, Vec2(100, 50));
    EXPECT_EQ(view->windowToDesign(0, 0), Vec2(0, 75));
    boot();
    auto layer = LayerColor::create(Color4B(255, 0, 0, 255), 100, 100);
    scene()->addChild(layer);
    Frame f = capture();
    for (int x : {0, 100, 199})
        for (int y : {0, 50, 99})
            EXPECT_EQ(f.at(x, y).r, 255) << x << "," << y;  // no bars anywhere
}

TEST_F(FitTest, TilesAtANonIntegerScaleLeaveNoSeams) {
    boot();
    test::TempDir dir;
    std::string png = writePng(dir, "tile.png", 2, 1, {WHITE, WHITE});
    auto map = Node::create();
    map->setScale(1.37f);
    map->setPosition(0.3f, 0.6f);
    scene()->addChild(map);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            auto tile = Sprite::create(png, Rect(0, 0, 1, 1));
            tile->getTexture()->setAliasTexParameters();
            tile->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
            tile->setScale(7);
            tile->setPosition(7.0f * x, 7.0f * y);
            map->addChild(tile);
        }
    Frame f = capture();
    int gaps = 0;
    for (int y = 1; y < 98; ++y)  // the map starts 0.6 above the bottom row
        for (int x = 1; x < 190; ++x)
            gaps += f.at(x, y).r < 250;
    EXPECT_EQ(gaps, 0);
}

}  // namespace
