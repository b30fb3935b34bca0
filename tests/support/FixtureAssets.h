#pragma once

// A private asset root for screen and rule tests: the small data files of one fixture folder
// (tests/fixtures/<name>/data) beside the build's generated pictures, fonts and sounds, and a
// private writable directory. One per test program: the store stays open once used.

#include <filesystem>
#include <string>

#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "platform/FileUtils.h"
#include "support/TestSupport.h"

namespace lodestar::test {

// Answers the asset root.
inline std::string useFixtureAssets(const std::string& fixture) {
    static TempDir root;
    static TempDir home;
    static bool made = false;
    if (!made) {
        namespace fs = std::filesystem;
        fs::copy(sourceDir() + "/tests/fixtures/" + fixture, root.path(), fs::copy_options::recursive);
        for (const char* generated : {"images", "fonts", "audio"})
            fs::create_directory_symlink(fs::absolute(buildDir()) / "data" / generated,
                                         fs::path(root.path()) / "data" / generated);
        made = true;
    }
    FileUtils::getInstance().setAssetRoot(root.path());
    FileUtils::getInstance().setWritablePath(home.path());
    CryptoUtils::installDefaultKey();
    SysFont = root.path() + "/data/fonts/BigYoungBoldGB.ttf";
    DialogFont = root.path() + "/data/fonts/FZGuLi-S12S.ttf";
    Config::getInstance();
    return root.path();
}

}  // namespace lodestar::test
