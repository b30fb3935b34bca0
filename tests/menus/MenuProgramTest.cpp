#include <gtest/gtest.h>

#include <SDL_image.h>

#include "menus/MenuCatalog.h"
#include "support/FixtureAssets.h"

namespace lodestar::test {
namespace {

// The built game with a designer's --menu, headless on the trade data and a fresh writable
// directory; answers the exit status and what it printed on stderr.
CommandRun runMenu(const TempDir& home, const std::string& options) {
    std::string root = useFixtureAssets("trade");
    return runCommand("SDL_VIDEODRIVER=dummy '" + buildDir() + "/lodestar' --home '" + home.path() +
                      "' --data '" + root + "' --headless --size 1136x640 " + options + " 2>&1");
}

TEST(MenuProgramTest, MenuOpensByNameAndShowsItsWindow) {
    TempDir home;
    std::string shot = home.file("market.png");
    CommandRun run = runMenu(home, "--frames 40 --screenshot '" + shot + "' --menu market");
    ASSERT_EQ(run.status, 0) << run.out;
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    // The window's parchment fills the middle of the frame once the screen has dropped in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* centre = static_cast<const uint8_t*>(rgba->pixels) + 320 * rgba->pitch + 568 * 4;
    EXPECT_GT(centre[0] + centre[1] + centre[2], 3 * 150);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);
}

TEST(MenuProgramTest, UnknownMenusAndEmptySlotsAreRefusedByName) {
    TempDir home;
    CommandRun unknown = runMenu(home, "--menu nowhere");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.out.find("there is no menu \"nowhere\" (known: "), std::string::npos) << unknown.out;
    for (const char* known : {"acupoint", "daily", "exchange", "forge", "item", "load", "market", "mission",
                              "pet", "recharge", "save", "settings", "shop", "status", "talent", "tower"})
        EXPECT_NE(unknown.out.find(known, unknown.out.find("(known: ")), std::string::npos) << known;
    CommandRun empty = runMenu(home, "--menu market --slot 4");
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.out.find("save slot 4 holds no game"), std::string::npos) << empty.out;
    EXPECT_EQ(runMenu(home, "--menu").status, 2);
}

}  // namespace
}  // namespace lodestar::test
