/*
 * Checks which weather a map picks and that the picked weather is visible on screen. The first
 * test feeds JSON entry lists to Weather::choose without opening a map. The screen test enters a
 * clear, a rainy and a snowy map in turn, looks for a particle system among the camera's children,
 * and compares each weather picture with the clear one pixel by pixel. The clear picture has to be
 * taken first, because both later comparisons use it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "map/MapFixture.h"
#include "map/Weather.h"
#include "platform/ParticleSystem.h"
#include "support/SavedGame.h"

namespace lodestar::test {
namespace {

TEST(WeatherChoiceTest, TheFirstEntryWhoseConditionHoldsDecides) {
    struct Case {
        const char* entries;
        Weather::Kind kind;
    };
    // Kind names are case sensitive: "rain" gives None where "Rain" gives Rain. The first row
    // expects its Rain condition to fail, so the search moves on to Snow.
    const Case cases[] = {
        {R"([{"type": "Rain", "greaterCondition": ["9001:1"]}, {"type": "Snow"}])", Weather::Snow},
        {R"([{"type": "Snow"}, {"type": "Rain"}])", Weather::Snow},
        {R"([{"type": "rain"}])", Weather::None},
        // An entry of no known kind still decides: no weather.
        {R"([{"type": "rain"}, {"type": "Snow"}])", Weather::None},
        {R"([{"type": "Rain", "lessCondition": ["9001:0"]}])", Weather::Rain},
        {R"([])", Weather::None},
    };
    for (const Case& c : cases) {
        Ptr<JsonDocument> doc = JsonDocument::parse(c.entries);
        EXPECT_EQ(Weather::choose(doc->root()), c.kind) << c.entries;
    }
}

class WeatherScreenTest : public MapScreenTest {
  protected:
    // The weather system of the scene, after two seconds of falling, and a picture of it.
    ParticleSystem* weatherOf(const std::string& scene, Frame& picture) {
        // Null stands both for a scene that could not be entered, with the picture left untouched,
        // and for a camera without a particle system.
        if (!enter(scene, 1, "[1]")) return nullptr;
        step(120);
        picture = capture();
        std::filesystem::create_directories(buildDir() + "/screenshots");
        screenshot(buildDir() + "/screenshots/WeatherScreenTest." + scene + ".png");
        Camera* camera = map()->getCamera();
        for (const Ptr<Node>& child : camera->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(child.get())) return p;
        return nullptr;
    }
    // Pixels of the picture much brighter than the clear map at the same place.
    static int brighter(const Frame& weather, const Frame& clear) {
        int n = 0;
        for (size_t i = 0; i < weather.pixels.size(); ++i) {
            const Color4B a = weather.pixels[i], b = clear.pixels[i];
            // The margin of 60 is on the sum of the three channels: over a clear pixel of 50, 50,
            // 50 the weather pixel must add up to more than 210. Both frames must have the same
            // size, since one index serves both.
            if (a.r + a.g + a.b > b.r + b.g + b.b + 60) ++n;
        }
        return n;
    }
};

TEST_F(WeatherScreenTest, RainAndSnowFallOverTheViewFromTheCamera) {
    Frame clear, rain, snow;
    ASSERT_TRUE(enter("small.dat", 1, "[1]"));
    step(120);
    clear = capture();
    for (const Ptr<Node>& child : map()->getCamera()->getChildren())
        EXPECT_EQ(dynamic_cast<ParticleSystem*>(child.get()), nullptr);
    // The fixture is set up again by hand so that the next scene starts afresh within one test.
    // The raw pointer to the particle system is fetched anew after each reset.
    director()->reset();
    ScreenTest::SetUp();

    ParticleSystem* falling = weatherOf("rain.dat", rain);
    ASSERT_NE(falling, nullptr);
    EXPECT_EQ(falling->getConfig().speed, ParticleSystem::createRain()->getConfig().speed);
    EXPECT_FLOAT_EQ(falling->getPositionY(), map()->getVisibleSize().height);
    EXPECT_EQ(falling->getCameraMask(), 2);
    EXPECT_GE(falling->getParticleCount(), 10);
    EXPECT_GT(brighter(rain, clear), 200);
    director()->reset();
    ScreenTest::SetUp();

    falling = weatherOf("snow.dat", snow);
    ASSERT_NE(falling, nullptr);
    EXPECT_EQ(falling->getConfig().speed, ParticleSystem::createSnow()->getConfig().speed);
    EXPECT_GE(falling->getParticleCount(), 10);
    EXPECT_GT(brighter(snow, clear), 200);
}

}  // namespace
}  // namespace lodestar::test
