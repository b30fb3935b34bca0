#include <gtest/gtest.h>

#include "models/AnimationConfig.h"
#include "models/ModelTestSupport.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "support/ScreenTest.h"

namespace lodestar {
namespace {

// A stance built from its data plays its cached frames once, one per interval, and the fighter
// shows its own frame again at the end; a frame no atlas holds is reported and skipped.
class AnimationConfigTest : public test::ScreenTest {
  protected:
    AnimationConfigTest() : test::ScreenTest(320, 180) {}  // the size these tests were written for

    void TearDown() override {
        for (const char* name : {"stance_1.png", "stance_2.png"})
            SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
        ScreenTest::TearDown();
    }
};

TEST_F(AnimationConfigTest, PlaysTheCachedFramesOnceAndRestoresTheSpritesFrame) {
    boot();
    auto tex = Texture2D::createRenderTarget(director()->getRenderer()->getSDLRenderer(), 8, 8);
    auto first = SpriteFrame::createWithTexture(tex, Rect(0, 0, 1, 1));
    auto second = SpriteFrame::createWithTexture(tex, Rect(1, 0, 1, 1));
    auto own = SpriteFrame::createWithTexture(tex, Rect(7, 7, 1, 1));
    SpriteFrameCache::getInstance()->addSpriteFrame(first, "stance_1.png");
    SpriteFrameCache::getInstance()->addSpriteFrame(second, "stance_2.png");

    test::TestCatalog catalog;
    test::JsonFixture json;
    Ptr<AnimationConfig> config = AnimationConfig::parse(json.parse(
        R"({"interval": 0.2, "path": "data/images/x.plist",
            "list": ["stance_1.png", "stance_gone.png", "stance_2.png"]})"));
    ASSERT_TRUE(config);
    Ptr<Animate> animate = config->getAnimation();
    ASSERT_TRUE(animate);
    EXPECT_TRUE(catalog.reported("fightPrepare.list"));
    ASSERT_EQ(animate->getAnimation()->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);

    auto sprite = Sprite::createWithSpriteFrame(own.get());
    scene()->addChild(sprite);
    sprite->runAction(animate);
    step(1, 0.05f);
    EXPECT_TRUE(sprite->isFrameDisplayed(first.get()));
    step(1, 0.25f);
    EXPECT_TRUE(sprite->isFrameDisplayed(second.get()));
    step(1, 0.2f);
    EXPECT_TRUE(sprite->isFrameDisplayed(own.get()));
    step(3, 0.2f);
    EXPECT_TRUE(sprite->isFrameDisplayed(own.get()));  // played once only
}

}  // namespace
}  // namespace lodestar
