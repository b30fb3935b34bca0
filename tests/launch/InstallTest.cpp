#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/FileUtils.h"
#include "support/TestSupport.h"

namespace lodestar::test {
namespace {

namespace fs = std::filesystem;

// `cmake --install` puts the game where a desktop finds it, and the installed game finds its data.
TEST(Install, GameToolsDataAndDesktopEntryUnderThePrefix) {
    TempDir root;
    const std::string prefix = root.path() + "/usr";
    CommandRun install =
        runCommand("cmake --install '" + buildDir() + "' --prefix '" + prefix + "' 2>&1 >/dev/null");
    ASSERT_EQ(install.status, 0) << install.out;

    for (const char* program :
         {"lodestar", "lodestar-sim", "lodestar-save", "content-check", "lodestar-service"}) {
        CommandRun version = runCommand("'" + prefix + "/bin/" + program + "' --version");
        EXPECT_EQ(version.status, 0) << program;
        EXPECT_EQ(version.out, std::string(program) + " 1.3.0\n");
    }
    // Started through bin/, the tools read the data installed beside them.
    CommandRun check = runCommand("'" + prefix + "/bin/content-check' '" + prefix + "/lib/lodestar' 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;

    const std::string entry =
        FileUtils::readFile(prefix + "/share/applications/lodestar.desktop").value_or("");
    EXPECT_NE(entry.find("Exec=lodestar\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=lodestar\n"), std::string::npos) << entry;
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/icons/hicolor/256x256/apps/lodestar.png"));
}

}  // namespace
}  // namespace lodestar::test
