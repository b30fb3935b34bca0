/*
 * Runs the built lodestar-save program as a separate process and checks its exit status, its
 * output and what it leaves in the store. SetUp fills a store in a temporary home directory with
 * one game slot and one account and lets go of it; run then starts the tool on that directory and
 * collects a ToolRun. Tests reopen the store to read entries through EncodedStore, or compare two
 * snapshots to show that a refused command changed nothing. The tool and the test must use the
 * same key for entries to decode, so run controls which key variable reaches the tool.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/CryptoUtils.h"
#include "core/EncodedStore.h"
#include "core/GlobalData.h"
#include "core/LoadManager.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "support/TestSupport.h"

using namespace lodestar;

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// A status of -1 means the tool did not exit by itself, for example because a signal ended it.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// The built lodestar-save, run on the test's own writable directory.
class SaveToolTest : public testing::Test {
  protected:
    void SetUp() override {
        // Cleared before the default key is installed, so that a key set in the environment of the
        // test run plays no part.
        unsetenv(CryptoUtils::kKeyEnv);
        CryptoUtils::installDefaultKey();
        store = KeyValueStore::open(storePath());
        ASSERT_TRUE(store);
        EncodedStore::write(*store, "1", R"({"name":"侠客","level":3,"items":[1,2]})");
        EncodedStore::write(*store, "globalData", R"({"diamond":5,"power":12})");
        // Lets go of the store so that the tool works on the file alone; tests that need it open
        // it again.
        store.reset();
    }
    std::string storePath() const { return home.file("store.db"); }

    ToolRun run(std::vector<std::string> args, std::vector<std::string> env = {}) {
        std::string tool = test::buildDir() + "/lodestar-save";
        // The program's path comes first, as argv[0], followed by the home directory, so callers
        // pass just the command and its arguments.
        args.insert(args.begin(), {tool, "--home", home.path()});
        // Copies the environment without an inherited storage key. Otherwise the tool could see
        // two values for it, or one where a test expects the built-in key. A key the caller passes
        // in `env` is kept.
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("LODESTAR_STORAGE_KEY=", 0) != 0) env.push_back(*e);
        std::string outFile = home.file("out.txt"), errFile = home.file("err.txt");
        pid_t pid = fork();
        if (pid == 0) {
            // Output goes to files rather than pipes, so the parent can simply wait: there is no
            // pipe that could fill up and block the tool.
            freopen(outFile.c_str(), "w", stdout);
            freopen(errFile.c_str(), "w", stderr);
            // The pointers refer to the strings in `args` and `env`, which stay alive and
            // unchanged until execve. Both lists must end with a null pointer.
            std::vector<char*> argv, envp;
            for (auto& a : args)
                argv.push_back(a.data());
            for (auto& e : env)
                envp.push_back(e.data());
            argv.push_back(nullptr);
            envp.push_back(nullptr);
            execve(tool.c_str(), argv.data(), envp.data());
            // Reached only if execve fails. _exit ends the child without running the exit handlers
            // or flushing the buffers it copied from the test process; 127 is the shell's usual
            // status for a command that was not found.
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
        // Reads below the encoding, so entries that do not decode with the current key are
        // compared too.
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
        // Written without encoding the key, so it should turn up in the count of entries that do
        // not decode.
        s->setString("not-encoded", "x");
        EncodedStore::write(*s, "10", "{}");
        EncodedStore::write(*s, LoadManager::kFontVersionKey, "1.3.0");
    }
    ToolRun listed = run({"list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Sizes are bytes of the decoded JSON, not characters: the two Chinese characters in slot 1
    // take 6 of its 41 bytes.
    EXPECT_EQ(listed.out,
              "slot 1\t41 bytes\nslot 10\t2 bytes\naccount\t24 bytes\nfonts installed for 1.3.0\n"
              "1 entries do not decode with this key\n");

    ToolRun exported = run({"export", "1"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(
        exported.out,
        "{\n    \"name\": \"侠客\",\n    \"level\": 3,\n    \"items\": [\n        1,\n        2\n    ]\n}\n");
    // With a file name after the entry, the JSON goes to that file instead of standard output.
    ASSERT_EQ(run({"export", "account", home.file("account.json")}).status, 0);
    EXPECT_EQ(FileUtils::readFile(home.file("account.json")).value_or(""),
              "{\n    \"diamond\": 5,\n    \"power\": 12\n}\n");

    // "01" is refused for its leading zero, so a slot has just one spelling; "2" is a proper slot
    // number with nothing stored under it.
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
        // Asks only for a status other than 0, so wrong usage and a refused entry are free to exit
        // with different codes.
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
}

TEST_F(SaveToolTest, HelpAndVersionOnStandardOutput) {
    ToolRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 matches only at the very start, so nothing may be printed before the
    // usage line.
    EXPECT_EQ(help.out.rfind("usage: lodestar-save", 0), 0u) << help.out;
    EXPECT_TRUE(help.err.empty()) << help.err;
    EXPECT_EQ(run({"-h"}).status, 0);
    EXPECT_EQ(run({"--version"}).out, "lodestar-save 1.3.0\n");
    ToolRun wrong = run({"frobnicate"});
    // A wrong command gets the same usage text on standard error and status 2, whereas asking for
    // help succeeds.
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("usage: lodestar-save"), std::string::npos) << wrong.err;
}

TEST_F(SaveToolTest, ImportStoresCompactJsonUnderTheInstallationKey) {
    std::string file =
        home.write("account.json", "{\n  \"diamond\": 900,\n  \"pets\": [7],\n  \"power\": 3\n}\n");
    // SetUp has already stored an account, so replacing it takes --force.
    ToolRun r = run({"import", "account", file, "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    store = KeyValueStore::open(storePath());
    // The line breaks and spaces of the file are gone, while the order of its fields is kept.
    EXPECT_EQ(EncodedStore::read(*store, "globalData"), R"({"diamond":900,"pets":[7],"power":3})");
    // Loading it through GlobalData shows that the game's own code accepts the imported entry.
    EXPECT_EQ(createWithInit<GlobalData>(store.get())->getDiamond(), 900);

    // An installation with its own key: the tool encodes with it.
    const char* key = "00112233445566778899aabbccddeeff";
    std::string game =
        home.write("game.json", R"({"roles": [{"id": 1}], "scene": {"name": "村口"}, "money": 7})");
    r = run({"import", "2", game}, {std::string("LODESTAR_STORAGE_KEY=") + key});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(EncodedStore::read(*store, "2"), std::nullopt);  // not under the built-in key
    CryptoUtils::Key chosen;
    ASSERT_TRUE(CryptoUtils::parseKey(key, chosen, nullptr));
    // Changes the key for the whole process, so the built-in one no longer applies here; SetUp
    // installs it again for the next test.
    CryptoUtils::setKey(chosen);
    EXPECT_EQ(EncodedStore::read(*store, "2"), R"({"roles":[{"id":1}],"scene":{"name":"村口"},"money":7})");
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
        {R"({"roles": [{"id": 1}], "scene": {}, "money": 9})",
         {"LODESTAR_STORAGE_KEY=0011"},
         "32 hexadecimal digits"},
    };
    for (const auto& c : cases) {
        std::string file = home.write("bad.json", c.contents);
        // Slot 1 is in use and --force is missing, yet the message must name the fault in the file
        // or the key, not just the occupied slot.
        ToolRun r = run({"import", "1", file}, c.env);
        EXPECT_EQ(r.status, 1) << c.contents;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        // A complaint about the key has nothing to do with the file, so the file name is expected
        // only in the other cases.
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

TEST_F(SaveToolTest, ImportIsCheckedAsTheGameReadsIt) {
    const std::string before = snapshot();
    // The valid part of a game, without the outer braces, so that a case can add one faulty field
    // to it. Its hero has no inTeam and still counts as in the party, while "inTeam": 0 takes a
    // hero out.
    const std::string game = R"("roles": [{"id": 1, "attributes": {"HP": 30}}], "scene": {"name": "村口"})";
    struct Case {
        std::string entry, contents;
        const char* mentions;
    } cases[] = {
        {"3", R"({"roles":"x","money":"abc"})", "roles: not a list"},
        {"3", "{" + game + R"(, "money": "abc"})", "money: not a whole number"},
        {"3", "{" + game + R"(, "money": -5})", "money: -5 is outside 0"},
        {"3", R"({"scene": {}, "money": 1})", "roles: missing"},
        {"3", R"({"roles": []})", "money: missing"},
        {"3", R"({"roles": [], "money": 1})", "roles: no hero in the party"},
        {"3", R"({"roles": [{"id": 1, "inTeam": 0}], "money": 1})", "roles: no hero in the party"},
        {"3", "{" + game + R"(, "money": 1, "mode": 2})", "mode: 2 is outside 0 to 1"},
        {"3", R"({"roles": [{"id": 1, "attributes": {"HP": 1.5}}], "scene": {}, "money": 1})",
         "roles[0].attributes.HP: not a whole number"},
        {"3", R"({"roles": [], "money": 1, "scene": {"name": ")" + std::string(10 << 20, 'x') + R"("}})",
         "scene.name: a text of 10485760 bytes"},
        {"3", "{" + game + R"(, "money": 1, "package": [{"id": 5, "amount": -1}]})", "package[0].amount"},
        {"account", R"({"diamond": 1000000})", "diamond: 1000000 is outside 0 to 999999"},
        {"account", R"({"pets": [1, "two"]})", "pets[1]: not a whole number"},
    };
    for (const auto& c : cases) {
        std::string file = home.write("bad.json", c.contents);
        // --force rules out the existing account as the reason for a refusal, which leaves the
        // contents.
        ToolRun r = run({"import", c.entry, file, "--force"});
        EXPECT_EQ(r.status, 1) << c.mentions;
        // Messages are cut to 300 characters so that a failure does not flood the output.
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err.substr(0, 300);
        EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err.substr(0, 300);
        EXPECT_EQ(snapshot(), before) << c.mentions;
    }
    // The shared part with valid additions is accepted, which shows that the cases above failed
    // for their own faults. Mode 1 is the upper end of its range. No --force is needed, as the
    // refused imports left slot 3 empty.
    std::string file = home.write("good.json", "{" + game + R"(, "money": 1, "mode": 1, "towerFloor": 2})");
    ToolRun r = run({"import", "3", file});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(SaveToolTest, ReplacingAnEntryNeedsForceAndKeepsABackupToRestore) {
    const std::string before = snapshot();
    std::string file = home.write("game.json", R"({"roles": [{"id": 1}], "scene": {}, "money": 50})");
    // Standard input is not a terminal here: without --force an existing slot is left alone.
    ToolRun r = run({"import", "1", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(), before);

    r = run({"import", "1", file, "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    store = KeyValueStore::open(storePath());
    EXPECT_EQ(EncodedStore::read(*store, "1"), R"({"roles":[{"id":1}],"scene":{},"money":50})");
    // The replaced game is kept under the slot's key with ".backup" added.
    EXPECT_EQ(EncodedStore::read(*store, "1.backup"), R"({"name":"侠客","level":3,"items":[1,2]})");
    store.reset();
    ToolRun listed = run({"list"});
    EXPECT_EQ(listed.out, "slot 1\t42 bytes\nslot 1 backup\t41 bytes\naccount\t24 bytes\n") << listed.err;

    // Restoring swaps them back; the imported game becomes the backup.
    EXPECT_EQ(run({"import", "1", "--restore"}).status, 1);
    // Restoring overwrites the current game as well, so it needs --force just like an import.
    r = run({"import", "1", "--restore", "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    store = KeyValueStore::open(storePath());
    EXPECT_EQ(EncodedStore::read(*store, "1"), R"({"name":"侠客","level":3,"items":[1,2]})");
    // The two entries change places, so the imported game is not lost by going back.
    EXPECT_EQ(EncodedStore::read(*store, "1.backup"), R"({"roles":[{"id":1}],"scene":{},"money":50})");
    store.reset();
    r = run({"import", "4", "--restore"});
    EXPECT_EQ(r.status, 1);
    // Slot 4 holds nothing, so the missing backup is the reason here, not a missing --force.
    EXPECT_NE(r.err.find("has no backup"), std::string::npos) << r.err;
}

TEST_F(SaveToolTest, ListUnderAnotherKeyShowsNoNoise) {
    ToolRun r = run({"list"}, {"LODESTAR_STORAGE_KEY=ffeeddccbbaa99887766554433221100"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Both entries from SetUp are only counted, without their unreadable names, and the listing
    // still succeeds.
    EXPECT_EQ(r.out, "2 entries do not decode with this key\n");
}

TEST_F(SaveToolTest, ReadingCommandsLeaveTheStoreAsItIs) {
    // Counts every file whose name starts with "store.db", so files that SQLite puts beside a
    // database, such as store.db-journal, are included. Each match adds 1, as the comparison
    // yields a bool.
    auto storeFiles = [&] {
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(home.path()))
            files += entry.path().filename().string().rfind("store.db", 0) == 0;
        return files;
    };
    const std::string healthy = FileUtils::readFile(storePath()).value_or("");
    EXPECT_EQ(run({"list"}).status, 0);
    EXPECT_EQ(run({"export", "1"}).status, 0);
    // Compares the file byte for byte, which is stricter than a snapshot of its entries: even a
    // rewrite with the same contents could show.
    EXPECT_EQ(FileUtils::readFile(storePath()).value_or(""), healthy);
    EXPECT_EQ(storeFiles(), 1u);  // no journal files left beside it

    std::filesystem::remove(storePath());
    const std::string garbage(4096, 'z');
    { std::ofstream(storePath(), std::ios::binary) << garbage; }
    // The first list spells out its type because the element type is deduced from it; the bare
    // braces after it have none of their own.
    for (std::vector<std::string> args : {std::vector<std::string>{"list"}, {"export", "1"}}) {
        ToolRun r = run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("not a readable store"), std::string::npos) << r.err;
    }
    // A file that is not a database is reported and left as it is, neither emptied nor replaced by
    // a new store.
    EXPECT_EQ(FileUtils::readFile(storePath()).value_or(""), garbage);
    EXPECT_EQ(storeFiles(), 1u);
}
