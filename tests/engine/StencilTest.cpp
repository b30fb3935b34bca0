#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/ClippingNode.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrame.h"
#include "support/ScreenTest.h"
#include "support/TestPictures.h"

using namespace lodestar;

namespace {

// Stencil clipping checked against the picture it must give: where the stencil alone draws above
// the threshold (drawn white on black), the frame of the children drawn unclipped; elsewhere the
// frame without them (the other way round when inverted).
class StencilTest : public test::ScreenTest {
  protected:
    StencilTest() : test::ScreenTest(320, 180) {}  // a small frame: every case is drawn four times
    test::TempDir dir;
    Ptr<Node> outer, probe;
    Ptr<ClippingNode> clip;
    Ptr<Sprite> stencil;
    Ptr<LayerColor> moving;
    std::vector<Node*> backdrop;

    // A striped backdrop, and over it, inside a clipping rectangle that cuts the frame's right
    // edge, the clipping node with an opaque and a half-transparent layer and a child clipped to
    // its own rectangle, and a turned frame. The stencil: a 4x4 picture, a solid 2x2 core in a ring of alpha
    // 60, scaled to 40 x 40 and turned 30 degrees.
    void build() {
        boot();
        for (int i = 0; i < 8; ++i) {
            auto stripe =
                LayerColor::create(Color4B(uint8_t(30 * i), 120, uint8_t(255 - 30 * i), 255), 40, 180);
            stripe->setPosition(float(40 * i), 0);
            scene()->addChild(stripe);
            backdrop.push_back(stripe.get());
        }
        std::string png = dir.file("stencil.png");
        test::writePng(png, 4, 4, [](int x, int y) {
            bool core = x > 0 && x < 3 && y > 0 && y < 3;
            return Color4B(255, 255, 255, core ? 255 : 60);
        });
        stencil = Sprite::create(png);
        ASSERT_TRUE(stencil);
        stencil->getTexture()->setAliasTexParameters();
        stencil->setScale(10);
        stencil->setRotation(30);
        stencil->setPosition(60, 40);
        outer = ClippingRectangleNode::create(Rect(0, 0, 280, 180));
        scene()->addChild(outer, 1);
        clip = ClippingNode::create(stencil);
        clip->setPosition(40, 30);
        outer->addChild(clip);
        auto solid = LayerColor::create(Color4B(200, 30, 30, 255), 300, 120);
        clip->addChild(solid);
        moving = LayerColor::create(Color4B(20, 220, 60, 128), 80, 80);
        moving->setPosition(30, 10);
        clip->addChild(moving);
        // A frame stored turned in its texture (the software renderer copies it turned).
        std::string turnedPng = dir.file("turned.png");
        test::writePng(turnedPng, 2, 4, [](int x, int y) {
            return Color4B(uint8_t(60 * y), uint8_t(200 - 40 * y), uint8_t(x ? 250 : 90), 255);
        });
        auto turnedTexture = Sprite::create(turnedPng);
        ASSERT_TRUE(turnedTexture);
        auto turned = Sprite::createWithSpriteFrame(
            SpriteFrame::createWithTexture(Ptr<Texture2D>(turnedTexture->getTexture()), Rect(0, 0, 4, 2),
                                           true)
                .get());
        turned->getTexture()->setAliasTexParameters();
        turned->setScale(8);
        turned->setPosition(20, 30);
        clip->addChild(turned);
        auto inner = ClippingRectangleNode::create(Rect(50, 30, 30, 40));
        inner->addChild(LayerColor::create(Color4B(250, 250, 0, 255), 200, 200));
        clip->addChild(inner);
        probe = Node::create();  // where the stencil is drawn alone for the expected picture
        probe->setPosition(clip->getPosition());
        outer->addChild(probe);
    }

    Frame expected() {
        Ptr<Node> held = stencil;
        auto show = [&](bool backdropShown, bool clipShown) {
            for (Node* n : backdrop)
                n->setVisible(backdropShown);
            clip->setVisible(clipShown);
        };
        clip->setStencil(nullptr);
        bool inverted = clip->isInverted();
        clip->setInverted(true);  // without a stencil: the children drawn unclipped
        show(true, true);
        Frame with = capture();
        show(true, false);
        Frame without = capture();
        show(false, false);
        probe->addChild(stencil);
        Frame mask = capture();
        stencil->removeFromParent();
        show(true, true);
        clip->setInverted(inverted);
        clip->setStencil(held);
        const int cut = clip->getAlphaThreshold() >= 1 ? 0 : int(clip->getAlphaThreshold() * 255);
        Frame out = with;
        for (size_t i = 0; i < out.pixels.size(); ++i) {
            bool inStencil = mask.pixels[i].r > cut;
            out.pixels[i] = inStencil != inverted ? with.pixels[i] : without.pixels[i];
        }
        return out;
    }

    // Compares the frame with the expected picture; answers the pixels that differ by more than 3.
    int differences(const std::string& what) {
        Frame want = expected();
        Frame got = capture();
        int bad = 0;
        for (size_t i = 0; i < got.pixels.size(); ++i) {
            const Color4B &a = got.pixels[i], &b = want.pixels[i];
            if (std::abs(a.r - b.r) > 3 || std::abs(a.g - b.g) > 3 || std::abs(a.b - b.b) > 3) {
                if (bad++ < 3)
                    ADD_FAILURE() << what << ": pixel " << i % size_t(got.width) << ","
                                  << i / size_t(got.width) << " is " << int(a.r) << "," << int(a.g) << ","
                                  << int(a.b) << ", not " << int(b.r) << "," << int(b.g) << "," << int(b.b);
            }
        }
        return bad;
    }

    long readBack() {
        director()->drawScene();
        return director()->getRenderer()->getReadPixelCount();
    }
};

TEST_F(StencilTest, TheStencilCutsTheSamePictureAsDrawingBothAlone) {
    build();
    struct Case {
        bool inverted;
        float threshold;
        Vec2 stencilAt;
    };
    const Case cases[] = {
        {false, 1, {60, 40}},    {true, 1, {60, 40}},
        {false, 0.5f, {60, 40}}, {true, 0.5f, {60, 40}},  // the ring is below the threshold
        {true, 0.5f, {240, 60}},                          // the hole across the outer clip's edge
        {false, 1, {-30, -20}},                           // partly off the frame
        {true, 1, {-500, -500}},                          // the stencil wholly off the frame: nothing cut out
    };
    for (const Case& c : cases) {
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(c.threshold);
        stencil->setPosition(c.stencilAt);
        std::string what = std::string(c.inverted ? "inverted" : "upright") + " at " +
                           std::to_string(c.threshold) + " " + std::to_string(int(c.stencilAt.x));
        EXPECT_EQ(differences(what), 0) << what;
    }
    // A hole shows the backdrop, the veil covers it elsewhere.
    clip->setInverted(true);
    clip->setAlphaThreshold(1);
    stencil->setPosition(60, 40);
    Color4B hole = pixelAt(100, 180 - 70), veil = pixelAt(200, 180 - 60);
    EXPECT_NE(hole.r, 200);
    EXPECT_EQ(veil.r, 200);
}

TEST_F(StencilTest, OnlyTheStencilsBoxIsReadBackAndOnlyWhenSomethingChanged) {
    build();
    clip->setInverted(true);
    long first = readBack();
    EXPECT_GT(first, 0);
    // The turned 40 x 40 stencil covers a box of about 55 x 55 pixels: content and stencil.
    EXPECT_LT(first, 2 * 60 * 60);
    EXPECT_EQ(readBack(), 0) << "nothing changed";
    moving->setPosition(35, 10);
    EXPECT_EQ(readBack(), first) << "the content moved";
    EXPECT_EQ(differences("content moved"), 0);
    EXPECT_EQ(readBack(), 0);
    stencil->setRotation(45);
    EXPECT_GT(readBack(), 0) << "the stencil turned";
    EXPECT_EQ(differences("stencil turned"), 0);
    clip->setAlphaThreshold(0.5f);
    EXPECT_GT(readBack(), 0) << "the threshold changed";
    moving->setOpacity(40);
    EXPECT_GT(readBack(), 0) << "the content faded";
    EXPECT_EQ(differences("content faded"), 0);
    EXPECT_EQ(readBack(), 0);
}

// A frame stepped without drawing it still combines the stencil's picture in its own targets:
// the frame drawn next reuses it and shows the right picture.
TEST_F(StencilTest, AFrameNobodyLooksAtStillCombinesTheStencilsPicture) {
    build();
    ASSERT_FALSE(director()->drawsFrames());
    EXPECT_GT(readBack(), 0);
    moving->setPosition(35, 10);
    step();
    EXPECT_GT(director()->getRenderer()->getReadPixelCount(), 0) << "the moved content was combined";
    EXPECT_EQ(readBack(), 0) << "the combined picture was not reused";
    EXPECT_EQ(differences("content moved in a frame nobody looked at"), 0);
}

}  // namespace
