/*
 * Runs the built game as a child process and judges it from outside, by its exit code and by the
 * files it leaves: screenshots, the key-value store, an installed font and a log. The tests expect
 * 0 for a good run, 1 for a run that fails on its data or settings, and 2 for refused options.
 * Each test gives the child a temporary home directory, so nothing carries over between tests.
 * Most runs go through runGame, while the crash test spawns the child itself because it needs the
 * process id and the error output.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <filesystem>

#include <SDL_image.h>

#include "core/CryptoUtils.h"
#include "core/EncodedStore.h"
#include "launch/LaunchFixtures.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"

// POSIX leaves this declaration to the program. Passing it on gives the child the same environment
// as the test.
extern char** environ;

namespace lodestar::test {
namespace {

// The built game, run headless on a fresh writable directory and the fixture assets.
int runGame(const TempDir& home, std::vector<std::string> extra, const std::string& data = assetRoot()) {
    std::string program = buildDir() + "/lodestar";
    std::vector<std::string> args = {program, "--home", home.path(), "--data", data};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must stay unchanged until the spawn
    // has returned. The null entry ends the list, as argv requires.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, so any nonzero value means
    // failure.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1 too, so a crash cannot pass for one of the expected codes
    // 0, 1 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameProgramTest, HeadlessRunLaunchesTheGameAndWritesTheLastFrame) {
    useLaunchDirs();
    TempDir home;
    std::string shot = home.file("title.png");
    ASSERT_EQ(runGame(home, {"--headless", "--frames", "3", "--screenshot", shot}), 0);
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    // No --size was given, so this is the default frame size.
    EXPECT_EQ(picture->w, 1136);
    EXPECT_EQ(picture->h, 640);
    SDL_FreeSurface(picture);

    // The launch went through its steps: account data, settings and the installed fonts.
    CryptoUtils::installDefaultKey();
    Ptr<KeyValueStore> store = KeyValueStore::open(home.file(KeyValueStore::kFileName));
    ASSERT_TRUE(store);
    EXPECT_TRUE(EncodedStore::read(*store, "globalData"));
    EXPECT_TRUE(EncodedStore::read(*store, "globalSettings"));
    EXPECT_EQ(EncodedStore::read(*store, "version"), std::optional<std::string>("1.3.0"));
    EXPECT_EQ(FileUtils::readFile(home.file("BigYoungBoldGB.ttf")),
              std::optional<std::string>(kSysFontBytes));
}

TEST(GameProgramTest, TheDemoRunsHeadlessAtAGivenSizeAndBadOptionsAreRefused) {
    useLaunchDirs();
    TempDir home;
    std::string shot = home.file("demo.png");
    ASSERT_EQ(runGame(home, {"--engine-demo", "--headless", "--size", "568x320", "--frames", "30",
                             "--screenshot", shot}),
              0);
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 568);
    EXPECT_EQ(picture->h, 320);
    SDL_FreeSurface(picture);

    // In turn: a zero width, a size without a height, a negative count, an option without its
    // value and an unknown option. Only the first list spells out its type, and the loop deduces
    // the element type from it.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--headless", "--size", "0x5"},
                                         {"--headless", "--size", "1136"},
                                         {"--headless", "--frames", "-3"},
                                         {"--headless", "--frames"},
                                         {"--headless", "--bogus"}})
        EXPECT_EQ(runGame(home, bad), 2) << bad.back();
}

// A soak that crashes names its seed and the inputs that led there; its own options are checked.
TEST(GameProgramTest, ACrashedMonkeyPrintsItsSeedAndItsLastInputs) {
    useLaunchDirs();
    TempDir home;
    // A seed needs --monkey, --monkey needs --headless and a count above zero, and it does not go
    // together with --frames or --menu.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--headless", "--seed", "3"},
                                         {"--monkey", "10"},
                                         {"--headless", "--monkey", "0"},
                                         {"--headless", "--monkey", "10", "--frames", "3"},
                                         {"--headless", "--monkey", "10", "--menu", "save"}})
        EXPECT_EQ(runGame(home, bad), 2) << bad[1] << " " << bad[2];

    std::string program = buildDir() + "/lodestar";
    std::string log = home.file("monkey.log");
    std::vector<std::string> args = {program,      "--home",   home.path(), "--data", assetRoot(),
                                     "--headless", "--monkey", "600",       "--seed", "3"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Opens the log as the child's standard error only; the test's own error output stays where it
    // was.
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    // The launch writes the store; from then on the monkey plays. Some inputs later, a fault.
    std::string store = home.file(KeyValueStore::kFileName);
    // Waits at most 300 x 20 ms, about 6 s, for the store to appear.
    for (int i = 0; i < 300 && !std::filesystem::exists(store); ++i)
        usleep(20000);
    // Half a second of play, so that there are inputs to list when the fault comes.
    usleep(500000);
    kill(pid, SIGSEGV);
    int status = 0;
    waitpid(pid, &status, 0);
    // The child may die of the signal or exit with an error code. Only a normal exit with 0 would
    // mean the fault went unnoticed.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string text = FileUtils::readFile(log).value_or("");
    // The header repeats both options, which is what a rerun needs. The searches below start from
    // it, so earlier output cannot satisfy them.
    size_t header = text.find("lodestar: the monkey (--monkey 600 --seed 3) stopped on ");
    ASSERT_NE(header, std::string::npos) << text;
    EXPECT_NE(text.find("the last inputs, oldest first:\n", header), std::string::npos) << text;
    EXPECT_NE(text.find(" s  ", header), std::string::npos) << "no input listed:\n" << text;
}

// The designer's map preview: the whole map at the chosen scale, its tile objects over the tile
// layers, the collision group on request; a map that cannot be read fails the run.
TEST(GameProgramTest, MapPreviewDrawsTheWholeMapWithItsObjects) {
    useLaunchDirs();
    TempDir home, data;
    // a tileset of two 16-point tiles: red, then blue
    SDL_Surface* tiles = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect red{0, 0, 16, 16}, blue{16, 0, 16, 16};
    SDL_FillRect(tiles, &red, SDL_MapRGBA(tiles->format, 255, 0, 0, 255));
    SDL_FillRect(tiles, &blue, SDL_MapRGBA(tiles->format, 0, 0, 255, 255));
    // Writing this file first creates the folder, which IMG_SavePNG would not do.
    data.write("data/maps/.keep", "");
    ASSERT_EQ(IMG_SavePNG(tiles, data.file("data/maps/tiles.png").c_str()), 0);
    SDL_FreeSurface(tiles);
    // Tile ids start at 1, so the ground is all red and the object with gid 2 is blue. The wall is
    // a plain rectangle over the top left tile.
    data.write("data/maps/m.tmx", R"(<?xml version="1.0"?>
<map orientation="orthogonal" width="4" height="3" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="tiles.png" width="32" height="16"/></tileset>
 <layer name="ground" width="4" height="3"><data encoding="csv">1,1,1,1,1,1,1,1,1,1,1,1</data></layer>
 <objectgroup name="objects"><object id="1" gid="2" x="32" y="32" width="16" height="16"/></objectgroup>
 <objectgroup name="collision"><object id="1000" name="wall" x="0" y="0" width="16" height="16"/></objectgroup>
</map>)");
    std::string shot = home.file("map.png");
    // Reads four bytes per pixel, so the surface must be in a 32-bit format. Rows are found by
    // pitch, since a row may be padded.
    auto pixel = [](SDL_Surface* s, int x, int y) {
        Uint8 r, g, b;
        SDL_GetRGB(*reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4),
                   s->format, &r, &g, &b);
        return std::array<int, 3>{r, g, b};
    };
    for (bool collision : {false, true}) {
        std::vector<std::string> args = {"--headless",   "--map", "data/maps/m.tmx", "--scale", "2",
                                         "--screenshot", shot};
        if (collision) args.push_back("--collision");
        ASSERT_EQ(runGame(home, args, data.path()), 0);
        SDL_Surface* loaded = IMG_Load(shot.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // The loaded PNG may have another pixel layout, and the pixel helper relies on this one.
        SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        // 4 tiles x 16 points x scale 2 = 128, and 3 x 16 x 2 = 96 for the height.
        EXPECT_EQ(picture->w, 128);
        EXPECT_EQ(picture->h, 96);
        // the object stands on the tile at column 2, row 1 (its bottom edge at y 32)
        EXPECT_EQ(pixel(picture, 2 * 32 + 16, 1 * 32 + 16), (std::array<int, 3>{0, 0, 255}));
        // A tile is 32 pixels wide here and +16 samples its centre. Column 3, row 2 is pixel (112,
        // 80), bare ground.
        EXPECT_EQ(pixel(picture, 3 * 32 + 16, 2 * 32 + 16), (std::array<int, 3>{255, 0, 0}));
        std::array<int, 3> corner = pixel(picture, 16, 16);
        // Asks only whether the corner differs from the red ground, so the wall's colour is left
        // open.
        EXPECT_EQ(corner != (std::array<int, 3>{255, 0, 0}), collision)
            << "the wall is drawn only with --collision";
        SDL_FreeSurface(picture);
    }
    // The options are well formed here and the map is what fails, hence 1. A scale without a map,
    // or a scale of 0, is refused as an option with 2.
    EXPECT_EQ(runGame(home, {"--headless", "--map", "data/maps/none.tmx", "--screenshot", shot}, data.path()),
              1);
    EXPECT_EQ(runGame(home, {"--headless", "--scale", "2"}, data.path()), 2);
    EXPECT_EQ(runGame(home, {"--headless", "--map", "data/maps/m.tmx", "--scale", "0"}, data.path()), 2);
}

TEST(GameProgramTest, AMalformedKeySettingFailsTheRun) {
    useLaunchDirs();
    TempDir home;
    home.write("settings.json", R"({"storageKey": "0011"})");
    EXPECT_EQ(runGame(home, {"--headless"}), 1);
    Ptr<KeyValueStore> store = KeyValueStore::open(home.file(KeyValueStore::kFileName));
    ASSERT_TRUE(store);
    // The run has to stop before the launch stores anything, so no entry may exist.
    EXPECT_TRUE(store->keys().empty());
}

}  // namespace
}  // namespace lodestar::test
