// The blood moon over the map: which games see it (the rule of state/BloodMoon), which scenes
// show it (every one not under a roof), and how it comes out on the map where it rises.

#include <gtest/gtest.h>

#include <filesystem>

#include "map/BloodMoonSky.h"
#include "map/MapFixture.h"
#include "state/BloodMoon.h"
#include "support/SavedGame.h"

namespace lodestar::test {
namespace {

class BloodMoonSkyTest : public MapScreenTest {
  protected:
    // `scene` with the blood moon risen or not before the map is built.
    bool enterUnder(const std::string& scene, bool risen) {
        if (!enter(scene, 1, "[1]")) return false;
        if (!risen) return true;
        // The map is built again with the rite done, as a scene entered after it.
        Archive::getInstance()->addMissionStatus(BloodMoon::RisingMission, MissionDone);
        director()->reset();
        ScreenTest::SetUp();
        Ptr<GameScene> s = GameScene::create(scene, 1, false);
        if (!s) return false;
        again_ = s.get();
        boot(s);
        step(2);
        return true;
    }
    TMXMap* shownMap() const {
        auto* l = again_ ? dynamic_cast<GameLayer*>(again_->getGameLayer()) : layer();
        return l ? l->getMap() : nullptr;
    }
    BloodMoonSky* sky() const {
        TMXMap* m = shownMap();
        if (!m) return nullptr;
        for (const Ptr<Node>& child : m->getCamera()->getChildren())
            if (auto* s = dynamic_cast<BloodMoonSky*>(child.get())) return s;
        return nullptr;
    }
    // Pixels of the frame inside the box (x, y, size, rows from the top) that are strongly red.
    static int redIn(const Frame& f, int x0, int y0, int size) {
        int n = 0;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) {
                const Color4B c = f.pixels[size_t(y * f.width + x)];
                if (c.r > 150 && c.g < 80 && c.b < 90) ++n;
            }
        return n;
    }
    static long redness(const Frame& f) {
        long sum = 0;
        for (const Color4B& c : f.pixels)
            sum += c.r - (c.g + c.b) / 2;
        return sum / long(f.pixels.size());
    }
    void shoot(const std::string& name) {
        std::filesystem::create_directories(buildDir() + "/screenshots");
        screenshot(buildDir() + "/screenshots/BloodMoonSkyTest." + name + ".png");
    }
    GameScene* again_ = nullptr;
    // The moon's place in the frame: the sky's top right (82 %, 84 % from the bottom).
    static constexpr int MoonX = 931 - 20, MoonY = 102 - 20, MoonBox = 40;
};

TEST_F(BloodMoonSkyTest, TheMoonRisesWithTheRiteAndOnlyADivineBeastKeepsItsPowerOff) {
    struct Case {
        int rite;  // status of 20022
        const char* pets;
        bool risen, empowers;
    };
    const Case cases[] = {
        {0, "[]", false, false},
        {2, "[]", false, false},  // ready to hand in is not done
        {3, "[]", true, true},
        {3, R"([{"id": 11}, {"id": 12}])", true, true},  // the fox and the turtle are no divine beasts
        {3, R"([{"id": 12}, {"id": 13}])", true, false},
        {3, R"([{"id": 15}])", true, false},
        {0, R"([{"id": 14}])", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rite) + " " + c.pets);
        ASSERT_NO_FATAL_FAILURE(loadGame(R"({"roles": [{"id": 1, "attributes": {"Level": 1}, "inTeam": 1}],
            "mission": {"20022": )" + std::to_string(c.rite) +
                                         R"(}, "pets": )" + c.pets + "}"));
        const Archive& game = *Archive::getInstance();
        EXPECT_EQ(BloodMoon::hasRisen(game), c.risen);
        EXPECT_EQ(BloodMoon::empowersEnemies(game), c.empowers);
    }
}

TEST_F(BloodMoonSkyTest, OutdoorMapsShowTheMoonAndTheRedSkyOnceItHasRisen) {
    ASSERT_TRUE(enterUnder("small.dat", false));
    step(30);
    const Frame before = capture();
    ASSERT_TRUE(sky());
    EXPECT_FALSE(sky()->isVisible());
    EXPECT_EQ(redIn(before, MoonX, MoonY, MoonBox), 0);

    ASSERT_TRUE(enterUnder("small.dat", true));
    ASSERT_TRUE(sky());
    EXPECT_FLOAT_EQ(sky()->getStrength(), 1.f) << "entered under the risen moon, it is there at once";
    step(30);
    const Frame after = capture();
    shoot("risen");
    EXPECT_GT(redIn(after, MoonX, MoonY, MoonBox), MoonBox * MoonBox / 2);
    EXPECT_GT(redness(after), redness(before) + 10) << "the whole view is washed red";
}

TEST_F(BloodMoonSkyTest, ARoofKeepsTheSkyOut) {
    ASSERT_TRUE(enterUnder("indoors.dat", true));
    step(30);
    EXPECT_EQ(sky(), nullptr);
    EXPECT_EQ(redIn(capture(), MoonX, MoonY, MoonBox), 0);
}

TEST_F(BloodMoonSkyTest, OnTheMapWhereTheRiteEndsTheMoonComesOutSlowly) {
    ASSERT_TRUE(enterUnder("small.dat", false));
    ASSERT_TRUE(sky());
    Archive::getInstance()->addMissionStatus(BloodMoon::RisingMission, MissionDone);
    step(int(60 * BloodMoonSky::RisingSeconds / 2));
    EXPECT_TRUE(sky()->isVisible());
    EXPECT_GT(sky()->getStrength(), 0.3f);
    EXPECT_LT(sky()->getStrength(), 0.7f);
    shoot("rising");
    step(int(60 * BloodMoonSky::RisingSeconds));
    EXPECT_FLOAT_EQ(sky()->getStrength(), 1.f);
    EXPECT_GT(redIn(capture(), MoonX, MoonY, MoonBox), MoonBox * MoonBox / 2);
}

}  // namespace
}  // namespace lodestar::test
