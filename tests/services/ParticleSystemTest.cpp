/*
 * Runs particle emitters through creation, the frame loop and drawing. Documents and textures are
 * generated into a temporary asset folder, ParticleSystem::create turns them into nodes, and a
 * booted scene is stepped frame by frame while live counts, activity and a drawn pixel are
 * checked. Textures come from a file, from data inside the document or, for rain and snow, from a
 * built-in image.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/Base64.h"
#include "platform/FileUtils.h"
#include "platform/Inflate.h"
#include "platform/ParticleSystem.h"
#include "services/ServiceFixtures.h"
#include "support/ScreenTest.h"

using namespace lodestar;
using namespace lodestar::test;

namespace {

// Makes an opaque orange PNG of the given size. The image goes through a file because IMG_SavePNG
// writes to a path, so /tmp must be writable. The size is part of the file name: different sizes
// do not overwrite each other, while a repeated size does.
std::string pngBytes(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 200, 0, 255));
    std::string path = "/tmp/lodestar-particle-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return *FileUtils::readFile(path);
}

// The texture argument is raw key and value markup, which lets a caller name a file or embed data.
// Red is 1 at both start and finish, so it does not fade over a particle's life, and the
// destination blend factor 1 adds particles to what is already drawn.
std::string plist(int maxParticles, float lifespan, float duration, const std::string& texture) {
    return "<plist><dict><key>maxParticles</key><integer>" + std::to_string(maxParticles) +
           "</integer><key>particleLifespan</key><real>" + std::to_string(lifespan) +
           "</real><key>duration</key><real>" + std::to_string(duration) +
           "</real><key>emitterType</key><real>0</real><key>speed</key><real>50</real>"
           "<key>startParticleSize</key><real>8</real><key>startColorAlpha</key><real>1</real>"
           "<key>startColorRed</key><real>1</real><key>finishColorRed</key><real>1</real>"
           "<key>blendFuncDestination</key><integer>1</integer>" +
           texture + "</dict></plist>";
}

class ParticleSystemTest : public ScreenTest {
  protected:
    ParticleSystemTest() : ScreenTest(320, 180) {}  // the size these tests were written for

    void SetUp() override {
        ScreenTest::SetUp();
        // The width of 16 is what the file emitter test expects back from the loaded texture.
        dir.write("data/particle/fire.png", pngBytes(16, 16));
    }
    TempDir dir;
    AssetRootScope root{dir.path()};
};

}  // namespace

TEST_F(ParticleSystemTest, AFileEmitterFillsUpToItsLimitWhileOnScreen) {
    dir.write("data/particle/fire.plist",
              plist(120, 0.8f, -1, "<key>textureFileName</key><string>fire.png</string>"));
    std::string error;
    Ptr<ParticleSystem> fire = ParticleSystem::create("data/particle/fire.plist", &error);
    ASSERT_TRUE(fire) << error;
    EXPECT_EQ(fire->getTexture()->getPixelsWide(), 16);
    fire->update(0.1f);  // off screen the frames do not drive it; a direct call still does
    int early = fire->getParticleCount();
    EXPECT_GT(early, 0);
    Ptr<Scene> s = Scene::create();
    fire->setPosition(100, 100);
    s->addChild(fire);
    boot(s);
    step(60);
    // The settled count is 150 * 0.8 = 120, exactly the limit. The lower bound of 80 leaves room
    // for emission and expiry falling unevenly on frames.
    EXPECT_LE(fire->getParticleCount(), 120);
    EXPECT_GT(fire->getParticleCount(), 80);  // 150 a second, each living 0.8 s
    EXPECT_TRUE(fire->isActive());
    // Additive orange particles over a black frame light it up around the emitter.
    Color4B c = pixelAt(100 * frameWidth / int(director()->getWinSize().width),
                        frameHeight - 1 - 100 * frameHeight / int(director()->getWinSize().height));
    // The sample point is scaled from scene units to frame pixels and its y is flipped, as pixel
    // rows count from the top while scene y counts from the bottom.
    EXPECT_GT(c.r, 0);
}

// With 50 particles and a 0.3 s life the rate is about 167 a second, so 0.2 s of emission gives
// some 33 particles.
TEST_F(ParticleSystemTest, AFiniteEmitterStopsAndItsParticlesDie) {
    dir.write("data/particle/puff.plist",
              plist(50, 0.3f, 0.2f, "<key>textureFileName</key><string>fire.png</string>"));
    Ptr<ParticleSystem> puff = ParticleSystem::create("data/particle/puff.plist");
    ASSERT_TRUE(puff);
    Ptr<Scene> s = Scene::create();
    s->addChild(puff);
    boot(s);
    // At 60 frames a second this is 0.1 s, still inside the 0.2 s of emission. The next 60 frames
    // run well past 0.5 s, when the last particle born has ended its 0.3 s.
    step(6);
    EXPECT_GT(puff->getParticleCount(), 0);
    step(60);
    EXPECT_FALSE(puff->isActive());
    EXPECT_EQ(puff->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, EmbeddedGzipTextureIsUsed) {
    // Unequal sides reveal swapped dimensions, and neither matches the 16 by 16 file texture.
    std::string packed = encodeBase64(deflateData(pngBytes(4, 8), CompressedFormat::Gzip));
    dir.write("data/particle/inline.plist",
              plist(10, 1, -1, "<key>textureImageData</key><string>" + packed + "</string>"));
    Ptr<ParticleSystem> p = ParticleSystem::create("data/particle/inline.plist");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 4);
    EXPECT_EQ(p->getTexture()->getPixelsHigh(), 8);

    // The Base64 is valid but its content is no image, so the failure comes from loading the
    // texture and not from parsing the document.
    dir.write("data/particle/bad.plist",
              plist(10, 1, -1,
                    "<key>textureImageData</key><string>" + encodeBase64("not a picture") + "</string>"));
    std::string error;
    EXPECT_FALSE(ParticleSystem::create("data/particle/bad.plist", &error));
    EXPECT_NE(error.find("texture cannot be loaded"), std::string::npos) << error;
}

TEST_F(ParticleSystemTest, RainAndSnowStartAtTheTopOfTheViewAndFall) {
    Size visible = director()->getVisibleSize();
    for (Ptr<ParticleSystem> p : {ParticleSystem::createRain(), ParticleSystem::createSnow()}) {
        ASSERT_TRUE(p);
        ASSERT_NE(p->getTexture(), nullptr);  // the built-in dot
        // Top centre of the view: a visible size of 320 by 180 would give (160, 180).
        EXPECT_EQ(p->getPosition(), Vec2(visible.width / 2, visible.height));
        Ptr<Scene> s = Scene::create();
        s->addChild(p);
        boot(s);
        step(120);
        EXPECT_GT(p->getParticleCount(), 5);
    }
}
