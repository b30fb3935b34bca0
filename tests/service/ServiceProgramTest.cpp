/*
 * Runs the service and its code-adding command as real processes on a temporary home directory,
 * then checks exit statuses, printed text and exact answers. The home directory is what the
 * processes share, so codes added by one command are found there by a service started later.
 * Requests are sent with the key set in CryptoUtils of the test process, which has to match the
 * key of the running service.
 */
#include <sstream>
#include <vector>

#include "ServiceFixture.h"
#include "core/HttpUtils.h"
#include "platform/FileUtils.h"

using namespace lodestar;
using test::addCodes;
using test::program;
using test::ServiceProcess;

// A code answered as paid stays paid, even when the service is killed the moment it answered.
TEST(ServiceProgram, KilledServiceNeverForgetsARedemption) {
    CryptoUtils::installDefaultKey();
    test::TempDir home;
    auto [status, out] = addCodes(home.path(), "--diamonds 60 --count 3");
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::vector<std::string> codes;
    // The loop needs no step, because getline both reads the next code and ends the loop. A line
    // of output that is not a code would raise the count above 3.
    for (std::string line; std::getline(lines, line);)
        codes.push_back(line);
    ASSERT_EQ(codes.size(), 3u);

    for (const std::string& code : codes) {
        ServiceProcess service(home.path());
        EXPECT_EQ(service.redeem(code), R"({"code":0,"diamond":60})");
        // A process ended by a signal is reported as the negative signal number, while 0 below is
        // a normal exit after SIGTERM.
        EXPECT_EQ(service.stop(SIGKILL), -SIGKILL);
        ServiceProcess again(home.path());
        // The other device has to ask first. Had the kill lost the redemption, device-2 would be
        // paid here, whereas asking as the first device would record the grant anew and hide the
        // loss.
        EXPECT_EQ(again.redeem(code, "device-2"), R"({"code":2,"diamond":0})");
        EXPECT_EQ(again.redeem(code), R"({"code":0,"diamond":60})");  // the same grant, not a second
        EXPECT_EQ(again.stop(SIGTERM), 0);                            // a clean stop on request
    }
}

TEST(ServiceProgram, AddCodesTakesGivenCodesAndRefusesBadOnes) {
    CryptoUtils::installDefaultKey();
    test::TempDir home;
    EXPECT_EQ(addCodes(home.path(), "--diamonds 25 winter-2026 SPRING2027"),
              std::make_pair(0, std::string("WINTER-2026\nSPRING2027\n")));
    // Each row gives arguments and a text the output must mention. The first row is refused only
    // because WINTER-2026 was added above, so it must stay after that call.
    struct Case {
        const char* args;
        const char* mentions;
    } cases[] = {
        {"--diamonds 25 WINTER-2026", "UNIQUE"},
        {"--diamonds 0 X", "--diamonds"},
        {"--count 2", "usage"},
        {"--diamonds 5 --count 2 EXTRA", "usage"},
        {"--diamonds 5 --count -1", "--count"},
    };
    for (const auto& c : cases) {
        auto [status, out] = addCodes(home.path(), c.args);
        EXPECT_NE(status, 0) << c.args;
        EXPECT_NE(out.find(c.mentions), std::string::npos) << c.args << ": " << out;
    }
    ServiceProcess service(home.path());
    // Codes match in either case: spring2027 finds the stored SPRING2027, still worth its 25
    // diamonds after the refused calls.
    EXPECT_EQ(service.redeem("spring2027"), R"({"code":0,"diamond":25})");
}

TEST(ServiceProgram, StorageKeyFromAFile) {
    test::TempDir home;
    // The key file is used instead of the installation's setting, even a malformed one.
    home.write("settings.json", R"({"storageKey":"not a key"})");
    std::string keyFile = home.write("storage.key", "00112233445566778899aabbccddeeff\n");
    ServiceProcess service(home.path(), {"--storage-key-file", keyFile});
    // The same body goes out twice, so the key is the only difference between the 400 and the 200.
    const std::string body = HttpUtils::registerBody("device-1");
    CryptoUtils::installDefaultKey();
    EXPECT_EQ(service.post(HttpUtils::Endpoint::Register, body).first,
              400);  // the built-in key is not its key
    CryptoUtils::Key key;
    ASSERT_TRUE(CryptoUtils::parseKey("00112233445566778899aabbccddeeff", key, nullptr));
    CryptoUtils::setKey(key);
    auto [status, text] = service.post(HttpUtils::Endpoint::Register, body);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(text.rfind("{\"time\":", 0), 0u) << text;
    // The key belongs to the whole test process, so the default is put back for later tests.
    CryptoUtils::installDefaultKey();
}

TEST(ServiceProgram, HelpVersionAndUnknownOptions) {
    test::CommandRun help = test::runCommand(program() + " --help 2>/dev/null");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: lodestar-service", 0), 0u) << help.out;
    EXPECT_EQ(test::runCommand(program() + " --version").out, "lodestar-service 1.3.0\n");
    // The order of the redirections matters: stderr goes to the captured output first, then stdout
    // is dropped, so the usage text must come from stderr.
    test::CommandRun unknown = test::runCommand(program() + " --frobnicate 2>&1 >/dev/null");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("usage: lodestar-service"), std::string::npos) << unknown.out;
}

TEST(ServiceProgram, MalformedStorageKeyStopsTheStart) {
    test::TempDir home;
    home.write("settings.json", R"({"storageKey":"not a key"})");
    // Both streams are captured together, so the check for an echoed key covers each of them.
    auto [status, out] = test::runCommand(program() + " --home " + home.path() + " --port 0 2>&1");
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("32 hexadecimal digits"), std::string::npos) << out;
    EXPECT_EQ(out.find("not a key"), std::string::npos) << "the key must not be echoed";
}
