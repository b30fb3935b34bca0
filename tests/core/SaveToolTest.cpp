#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/CryptoUtils.h"
#include "core/EncodedStore.h"
#include "core/GlobalData.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "support/TestSupport.h"

using namespace lodestar;

extern char** environ;

namespace {

struct ToolRun {
    int status = -1;
    std::string out, err;
};

// The built lodestar-save, run on the test's own writable directory.
class SaveToolTest : public testing::Test {
  protected:
    void SetUp() override {
        unsetenv(CryptoUtils::kKeyEnv);
        CryptoUtils::installDefaultKey();
        store = KeyValueStore::open(storePath());
        ASSERT_TRUE(store);
        EncodedStore::write(*store, "1", R"({"name":"侠客","level":3,"items":[1,2]})");
        EncodedStore::write(*store, "globalData", R"({"diamond":5,"power":12})");
        store.reset();
    }
    std::string storePath() const { return home.file("store.db"); }

    ToolRun run(std::vector<std::string> args, std::vector<std::string> env = {}) {
        std::string tool = test::buildDir() + "/lodestar-save";
        args.insert(args.begin(), {tool, "--home", home.path()});
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("LODESTAR_STORAGE_KEY=", 0) != 0) env.push_back(*e);
        std::string outFile = home.file("out.txt"), errFile = home.file("err.txt");
        pid_t pid = fork();
        if (pid == 0) {
            freopen(outFile.c_str(), "w", stdout);
            freopen(errFile.c_str(), "w", stderr);
            std::vector<char*> argv, envp;
            for (auto& a : args)
                argv.push_back(a.data());
            for (auto& e : env)
                envp.push_back(e.data());
            argv.push_back(nullptr);
            envp.push_back(nullptr);
            execve(tool.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        ToolRun r;
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = FileUtils::readFile(outFile).value_or("");
        r.err = FileUtils::readFile(errFile).value_or("");
        return r;
    }
    // Every raw key and value, to show that a refused import changed nothing.
    std::string snapshot() {
        auto s = KeyValueStore::open(storePath());
        std::string out;
        for (const std::string& k : s->keys())
            out += k + "=" + s->getString(k) + "\n";
        return out;
    }

    test::TempDir home;
    Ptr<KeyValueStore> store;
};

}  // namespace

TEST_F(SaveToolTest, ListsAndExportsReadableJson) {
    {
        auto s = KeyValueStore::open(storePath());
        s->setString("not-encoded", "x");
        EncodedStore::write(*s, "10", "{}");
    }
    ToolRun listed = run({"list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out,
              "slot 1\t41 bytes\nslot 10\t2 bytes\naccount\t24 bytes\n"
              "1 entries do not decode with this installation's storage key\n");

    ToolRun exported = run({"export", "1"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(
        exported.out,
        "{\n    \"name\": \"侠客\",\n    \"level\": 3,\n    \"items\": [\n        1,\n        2\n    ]\n}\n");
    ASSERT_EQ(run({"export", "account", home.file("account.json")}).status, 0);
    EXPECT_EQ(FileUtils::readFile(home.file("account.json")).value_or(""),
              "{\n    \"diamond\": 5,\n    \"power\": 12\n}\n");

    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } refused[] = {
        {{"export", "2"}, "nothing is stored"},
        {{"export", "01"}, "is not a slot number"},
        {{"export", "version"}, "is not a slot number"},
        {{"export"}, "usage"},
    };
    // Under another installation's key nothing decodes.
    ToolRun other = run({"export", "1"}, {"LODESTAR_STORAGE_KEY=ffeeddccbbaa99887766554433221100"});
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("nothing is stored there"), std::string::npos) << other.err;
    for (const auto& c : refused) {
        ToolRun r = run(c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
}

TEST_F(SaveToolTest, HelpAndVersionOnStandardOutput) {
    ToolRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: lodestar-save", 0), 0u) << help.out;
    EXPECT_TRUE(help.err.empty()) << help.err;
    EXPECT_EQ(run({"-h"}).status, 0);
    EXPECT_EQ(run({"--version"}).out, "lodestar-save 1.3.0\n");
    ToolRun wrong = run({"frobnicate"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("usage: lodestar-save"), std::string::npos) << wrong.err;
}

TEST_F(SaveToolTest, ImportStoresCompactJsonUnderTheInstallationKey) {
    std::string file =
        home.write("account.json", "{\n  \"diamond\": 900,\n  \"pets\": [7],\n  \"power\": 3\n}\n");
    ToolRun r = run({"import", "account", file});
    ASSERT_EQ(r.status, 0) << r.err;
    store = KeyValueStore::open(storePath());
    EXPECT_EQ(EncodedStore::read(*store, "globalData"), R"({"diamond":900,"pets":[7],"power":3})");
    EXPECT_EQ(createWithInit<GlobalData>(store.get())->getDiamond(), 900);

    // An installation with its own key: the tool encodes with it.
    const char* key = "00112233445566778899aabbccddeeff";
    r = run({"import", "2", file}, {std::string("LODESTAR_STORAGE_KEY=") + key});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(EncodedStore::read(*store, "2"), std::nullopt);  // not under the built-in key
    CryptoUtils::Key chosen;
    ASSERT_TRUE(CryptoUtils::parseKey(key, chosen, nullptr));
    CryptoUtils::setKey(chosen);
    EXPECT_EQ(EncodedStore::read(*store, "2"), R"({"diamond":900,"pets":[7],"power":3})");
}

TEST_F(SaveToolTest, RefusedImportsChangeNothing) {
    const std::string before = snapshot();
    struct Case {
        std::string contents;
        std::vector<std::string> env;
        const char* mentions;
    } cases[] = {
        {"{\"diamond\": 9,", {}, "offset"},
        {"{\"diamond\": 9}}", {}, "offset"},
        {"", {}, "offset"},
        {"[1, 2]", {}, "not a JSON object"},
        {"{\"a\":" + std::string(200000, '['), {}, "nested deeper"},
        {"{\"diamond\": 9}", {"LODESTAR_STORAGE_KEY=0011"}, "32 hexadecimal digits"},
    };
    for (const auto& c : cases) {
        std::string file = home.write("bad.json", c.contents);
        ToolRun r = run({"import", "1", file}, c.env);
        EXPECT_EQ(r.status, 1) << c.contents;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        if (c.env.empty()) {
            EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err;
        }
        EXPECT_EQ(snapshot(), before) << c.contents;
    }
    ToolRun r = run({"import", "1", home.file("missing.json")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(snapshot(), before);

    // Without a store there is nothing to list, and none is made.
    std::filesystem::remove(storePath());
    r = run({"list"});
    EXPECT_NE(r.err.find("there is no store"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(storePath()));
}
