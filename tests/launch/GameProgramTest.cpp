#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <SDL_image.h>

#include "core/CryptoUtils.h"
#include "core/EncodedStore.h"
#include "launch/LaunchFixtures.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"

extern char** environ;

namespace lodestar::test {
namespace {

// The built game, run headless on a fresh writable directory and the fixture assets.
int runGame(const TempDir& home, std::vector<std::string> extra) {
    std::string program = buildDir() + "/lodestar";
    std::vector<std::string> args = {program, "--home", home.path(), "--data", assetRoot()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameProgramTest, HeadlessRunLaunchesTheGameAndWritesTheLastFrame) {
    useLaunchDirs();
    TempDir home;
    std::string shot = home.file("title.png");
    ASSERT_EQ(runGame(home, {"--headless", "--frames", "3", "--screenshot", shot}), 0);
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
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

    for (std::vector<std::string> bad : {std::vector<std::string>{"--headless", "--size", "0x5"},
                                         {"--headless", "--size", "1136"},
                                         {"--headless", "--frames", "-3"},
                                         {"--headless", "--frames"},
                                         {"--headless", "--bogus"}})
        EXPECT_EQ(runGame(home, bad), 2) << bad.back();
}

TEST(GameProgramTest, AMalformedKeySettingFailsTheRun) {
    useLaunchDirs();
    TempDir home;
    home.write("settings.json", R"({"storageKey": "0011"})");
    EXPECT_EQ(runGame(home, {"--headless"}), 1);
    Ptr<KeyValueStore> store = KeyValueStore::open(home.file(KeyValueStore::kFileName));
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->keys().empty());
}

}  // namespace
}  // namespace lodestar::test
