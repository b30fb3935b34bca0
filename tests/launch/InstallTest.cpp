/*
 * Runs the built programs, and then an installed copy of them, as child processes through
 * runCommand, judging them by exit status and captured text. The first test works on the build
 * tree. The second installs into a temporary prefix and uses only what landed there, so it needs a
 * finished build in buildDir().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/FileUtils.h"
#include "support/TestSupport.h"

namespace lodestar::test {
namespace {

namespace fs = std::filesystem;

// Every program answers --help and -h on standard output, --version with the game's version, and an
// unknown option with its usage on standard error.
TEST(Programs, AnswerHelpVersionAndUnknownOptionsAlike) {
    // The first of each pair is the name the program must print, the second its path below the
    // build directory; two of them are built in subdirectories.
    const std::pair<const char*, const char*> programs[] = {{"lodestar", "lodestar"},
                                                            {"lodestar-sim", "lodestar-sim"},
                                                            {"lodestar-save", "lodestar-save"},
                                                            {"content-check", "content-check"},
                                                            {"lodestar-service", "service/lodestar-service"},
                                                            {"assetgen", "tools/assetgen/assetgen"}};
    for (const auto& [name, path] : programs) {
        const std::string program = "'" + buildDir() + "/" + path + "'";
        for (const char* help : {" --help", " -h"}) {
            CommandRun run = runCommand(program + help + " 2>/dev/null");
            EXPECT_EQ(run.status, 0) << name << help;
            // rfind with position 0 can match only at the start, so this is a prefix test: the
            // usage must be the first thing printed.
            EXPECT_EQ(run.out.rfind(std::string("usage: ") + name, 0), 0u) << name << help << ": " << run.out;
        }
        EXPECT_EQ(runCommand(program + " --version").out, std::string(name) + " 1.3.0\n");
        // The order of the redirections matters: standard error goes to the captured stream first,
        // then standard output is dropped. Swapped, both would be dropped.
        CommandRun unknown = runCommand(program + " --no-such-option 2>&1 >/dev/null");
        EXPECT_EQ(unknown.status, 2) << name;
        EXPECT_NE(unknown.out.find(std::string("usage: ") + name), std::string::npos)
            << name << ": " << unknown.out;
    }
}

// `cmake --install` puts the game where a desktop finds it, and the installed game finds its data.
TEST(Install, GameToolsDataAndDesktopEntryUnderThePrefix) {
    TempDir root;
    const std::string prefix = root.path() + "/usr";
    CommandRun install =
        runCommand("cmake --install '" + buildDir() + "' --prefix '" + prefix + "' 2>&1 >/dev/null");
    // Everything below runs or reads installed files, so a failed install ends the test here with
    // its error text.
    ASSERT_EQ(install.status, 0) << install.out;

    for (const char* program :
         {"lodestar", "lodestar-sim", "lodestar-save", "content-check", "lodestar-service", "assetgen"}) {
        CommandRun version = runCommand("'" + prefix + "/bin/" + program + "' --version");
        EXPECT_EQ(version.status, 0) << program;
        EXPECT_EQ(version.out, std::string(program) + " 1.3.0\n");
    }
    // Started through bin/, the tools read the data installed beside them.
    CommandRun check = runCommand("'" + prefix + "/bin/content-check' '" + prefix + "/lib/lodestar' 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;

    // A missing file becomes an empty text, which fails the searches below instead of
    // dereferencing an empty optional.
    const std::string entry =
        FileUtils::readFile(prefix + "/share/applications/lodestar.desktop").value_or("");
    // The newline in the pattern makes the value end there; "Exec=lodestar-sim" would not match.
    EXPECT_NE(entry.find("Exec=lodestar\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=lodestar\n"), std::string::npos) << entry;
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/icons/hicolor/256x256/apps/lodestar.png"));
}

}  // namespace
}  // namespace lodestar::test
