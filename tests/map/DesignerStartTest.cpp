#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>

#include "map/MapFixture.h"
#include "support/TestSupport.h"

namespace lodestar::test {
namespace {

// `lodestar --scene` walks a designer straight onto a scene, with the new game's party.
TEST(DesignerStartTest, TheGameStartsOnTheSceneAtTheEntryPoint) {
    TempDir home;
    std::string shot = home.file("scene.png");
    std::string program = "'" + buildDir() + "/lodestar' --headless --frames 60 --data '" + mapAssetRoot() +
                          "' --home '" + home.path() + "'";
    CommandRun run =
        runCommand(program + " --screenshot '" + shot + "' --scene data/scenes/small.dat --entry 1 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    // The leader (hero 1, red in the fixture) stands in the middle of the view.
    int red = 0;
    for (int y = rgba->h / 2 - 40; y < rgba->h / 2 + 40; ++y)
        for (int x = rgba->w / 2 - 40; x < rgba->w / 2 + 40; ++x) {
            auto* p = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            if (p[0] > 180 && p[1] < 90 && p[2] < 90) ++red;
        }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);
    EXPECT_GT(red, 200);
    // Without a scene the other start options make no sense.
    EXPECT_EQ(runCommand(program + " --entry 1 2>/dev/null").status, 2);
}

}  // namespace
}  // namespace lodestar::test
