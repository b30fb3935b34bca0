/*
 * Exercises path normalising, asset reading below a root, atomic writing and the writable
 * directory, each against real files in a temporary directory. The asset root and writable path
 * live in one shared FileUtils instance, so a test that changes either saves the old value first
 * and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileUtils.h"
#include "support/TestSupport.h"

using namespace lodestar;

// A ".." cancels the name before it. In "a/../../x" the first one removes "a" and the second has
// nothing left to cancel, so it stays: "../x". An absolute path can't climb above "/", so there
// the surplus ".." is dropped.
TEST(FileUtils, NormalizePath) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"a/./b/../c", "a/c"}, {"../x", "../x"}, {"a/../../x", "../x"},
                 {"/a/../../b", "/b"},  {"a//b/", "a/b"},  {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(normalizePath(c.in), c.out) << c.in;
}

TEST(FileUtils, AssetPathsStayInsideTheRoot) {
    test::TempDir dir;
    dir.write("data/config/a.dat", "hello");
    dir.write("secret.txt", "no");
    FileUtils& fu = FileUtils::getInstance();
    std::string oldRoot = fu.getAssetRoot();
    fu.setAssetRoot(dir.path());

    EXPECT_EQ(fu.readAsset("data/config/a.dat").value_or(""), "hello");
    EXPECT_EQ(fu.readAsset("data/config/../config/a.dat").value_or(""), "hello");
    for (const char* bad : {"../secret.txt", "data/../../etc/passwd", "/etc/passwd", ""}) {
        // Declared afresh for each path, so a message left by an earlier refusal can't satisfy the
        // check.
        std::string err;
        EXPECT_FALSE(fu.readAsset(bad, &err)) << bad;
        EXPECT_FALSE(err.empty());
    }
    std::string err;
    EXPECT_FALSE(fu.readAsset("data/missing.dat", &err));
    EXPECT_NE(err.find("data/missing.dat"), std::string::npos);

    // Paths given beside a referencing file.
    EXPECT_EQ(fu.resolveBeside("data/scenes/s1.json", "../maps/m.tmx").value_or(""), "data/maps/m.tmx");
    EXPECT_EQ(fu.resolveBeside("data/maps/m.tmx", "tiles.png").value_or(""), "data/maps/tiles.png");
    // From "data/maps" two ".." reach the root and the third leaves it. The error names the
    // referencing file, which is where the bad path has to be corrected.
    EXPECT_FALSE(fu.resolveBeside("data/maps/m.tmx", "../../../etc/passwd", &err));
    EXPECT_NE(err.find("data/maps/m.tmx"), std::string::npos) << err;
    fu.setAssetRoot(oldRoot);
}

TEST(FileUtils, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    test::TempDir dir;
    std::string path = dir.file("settings.json");
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "first"));
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "second, longer"));
    EXPECT_EQ(FileUtils::readFile(path).value_or(""), "second, longer");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
    // One entry means that neither write left a temporary file beside the target.
    EXPECT_EQ(files, 1);

    std::string err;
    // Missing parent directories are not created by the write; it fails and names the path.
    EXPECT_FALSE(FileUtils::writeFileAtomically(dir.file("no/such/dir/x"), "x", &err));
    EXPECT_NE(err.find("no/such/dir/x"), std::string::npos);
}

TEST(FileUtils, WritableDirectoryIsCreatedOnFirstUse) {
    test::TempDir dir;
    FileUtils& fu = FileUtils::getInstance();
    std::string old = fu.getWritablePath();
    // None of the three levels exists yet, so the parents have to be created as well.
    fu.setWritablePath(dir.file("a/b/home"));
    EXPECT_TRUE(std::filesystem::is_directory(fu.getWritablePath()));
    fu.setWritablePath(old);
}
