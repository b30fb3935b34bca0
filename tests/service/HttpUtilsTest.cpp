/*
 * Runs the game's HTTP client against a real service in the same process, over http and https, and
 * checks the text that its callbacks receive. The fixture points the writable and asset
 * directories at temporary ones, starts the service, then gives the client its address. A request
 * passes through call, which drains the main-thread queue until the callback has run. Refused
 * requests and failed connections both end in an empty text, so some tests read the database too.
 * The last tests need no service and cover the host setting and the stored device identifier.
 */
#include <filesystem>
#include <regex>

#include "ServiceFixture.h"
#include "core/GlobalData.h"
#include "core/HttpUtils.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/MainThreadQueue.h"
#include "support/SelfSignedCertificate.h"

using namespace lodestar;
using Endpoint = HttpUtils::Endpoint;

namespace {

// The game's side against a service of the test's own: the answers arrive on the main-thread
// queue, which the test drains the way the frame loop does.
class HttpUtilsTest : public testing::Test {
  protected:
    void SetUp() override {
        // A host in the environment is taken up when the client is created, so one left over from
        // the shell must go first.
        unsetenv(HttpUtils::kHostEnv);
        CryptoUtils::installDefaultKey();
        // The directories are set before the client is created: its init reads settings.json from
        // the writable one, and the device identifier is kept there too.
        FileUtils::getInstance().setWritablePath(home.path());
        assets.write(HttpUtils::kCertificateAsset, "");
        FileUtils::getInstance().setAssetRoot(assets.path());
        startService();
        http = createWithInit<HttpUtils>();
        // The service picks a free port at each start, so the address is known only now.
        ASSERT_TRUE(http->setHost(server->url()));
    }
    // Uses the same database file each time, so a second start finds the data of the first.
    // RunningService overrides the port and database in the options.
    void startService(GameService::Options options = {}) {
        server = std::make_unique<test::RunningService>(home.file("service.db"), options);
    }

    // Sends one request and answers the text its callback received.
    std::string call(Endpoint endpoint, const std::string& body = {}) {
        std::optional<std::string> answer;
        // Runs inside drain on the test's own thread, so answer needs no lock.
        auto callback = [&](const std::string& text) { answer = text; };
        http->send(endpoint, body, callback);
        // Bounds the wait, so a callback that never comes fails the test instead of hanging it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            MainThreadQueue::getInstance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(answer) << "no answer";
        // Tells a callback that never ran apart from one that received the empty text.
        return answer.value_or("<none>");
    }
    std::vector<std::string> addCodes(int count, int diamonds) {
        std::string error;
        return server->service->database().addCodes(count, diamonds, server->now, &error);
    }

    // Members are destroyed in reverse order: the client first, then the service, then the
    // directories they use.
    test::TempDir home, assets;
    std::unique_ptr<test::RunningService> server;
    Ptr<HttpUtils> http;
};

}  // namespace

TEST_F(HttpUtilsTest, EveryEndpointEndToEnd) {
    const std::string idfa = HttpUtils::getIDFA();
    EXPECT_EQ(call(Endpoint::Register, HttpUtils::registerBody(idfa)), R"({"time":1766400000})");
    EXPECT_NE(test::dumpDatabase(home.file("service.db")).find(idfa + "|1766400000|"), std::string::npos);

    EXPECT_EQ(call(Endpoint::ExchangeCheck), R"({"code":0})");
    std::string code = addCodes(1, 300)[0];
    EXPECT_EQ(call(Endpoint::ExchangeCheck), R"({"code":1})");
    EXPECT_EQ(call(Endpoint::Exchange, HttpUtils::exchangeBody(code, idfa)), R"({"code":0,"diamond":300})");
    EXPECT_EQ(call(Endpoint::ExchangeNotify, HttpUtils::notifyBody(code)), R"({"code":0})");
    // The same device is refused because the notify before it confirmed the grant; without that it
    // would be paid again.
    EXPECT_EQ(call(Endpoint::Exchange, HttpUtils::exchangeBody(code, idfa)), R"({"code":2,"diamond":0})");
    server->now = 1766450000;
    EXPECT_EQ(call(Endpoint::TowerObtain), R"({"code":100,"time":"1766450000"})");

    // The answer drives the account: the register time is a login day.
    auto store = KeyValueStore::open(home.file("store.db"));
    auto data = createWithInit<GlobalData>(store.get());
    auto answer = parseJsonQuietly(call(Endpoint::Register, HttpUtils::registerBody(idfa)));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(data->login(answer->root().getInt64("time")));
    EXPECT_EQ(data->getTotalDays(), 1);
}

TEST_F(HttpUtilsTest, TypedTextStaysOneMemberAndBadBodiesGetNoAnswer) {
    const std::string idfa = HttpUtils::getIDFA();
    std::string code = addCodes(1, 10)[0];
    // A typed code that tries to close the string and add its own members.
    std::string typed = code + R"(","idfa":"someone-else","x":")";
    // The whole typed text must arrive as one string, which matches no code and so answers 1. Had
    // the quote ended the string, the real code would have been redeemed.
    EXPECT_EQ(call(Endpoint::Exchange, HttpUtils::exchangeBody(typed, idfa)), R"({"code":1,"diamond":0})");
    // A backslash before the quote catches escaping that handles quotes alone: the typed backslash
    // would then escape the added one, and the quote would close the string.
    typed = R"(A\","idfa":"x)";
    EXPECT_EQ(call(Endpoint::Exchange, HttpUtils::exchangeBody(typed, idfa)), R"({"code":1,"diamond":0})");
    // Both failures were the player's own; the code was not paid to anyone.
    std::string dump = test::dumpDatabase(home.file("service.db"));
    EXPECT_NE(dump.find("device:" + idfa + "|2|"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("someone-else"), std::string::npos);
    EXPECT_EQ(dump.find("device:x"), std::string::npos);
    // NULL after the creation time shows that the code is still unredeemed.
    EXPECT_NE(dump.find(code + "|10|1766400000|NULL|"), std::string::npos) << dump;

    // Bodies the service cannot use: the callback gets the empty text, the data stays.
    for (const char* body : {"not json", "[]", R"({"idfa":7})", ""}) {
        EXPECT_EQ(call(Endpoint::Register, body), "") << body;
        EXPECT_EQ(call(Endpoint::Exchange, body), "") << body;
    }
    EXPECT_EQ(test::dumpDatabase(home.file("service.db")), dump);
}

TEST_F(HttpUtilsTest, RestartKeepsTheDataAndNoServiceMeansNoAnswer) {
    const std::string idfa = HttpUtils::getIDFA();
    auto codes = addCodes(2, 40);
    EXPECT_EQ(call(Endpoint::Exchange, HttpUtils::exchangeBody(codes[0], idfa)),
              R"({"code":0,"diamond":40})");

    const std::string url = server->url();
    server.reset();
    // Nothing listens on the port now, yet the callback must still run, with the empty text.
    EXPECT_EQ(call(Endpoint::Register, HttpUtils::registerBody(idfa)), "");
    EXPECT_EQ(call(Endpoint::TowerObtain), "");

    startService();
    // The restarted service may have another port, so the client is told again.
    ASSERT_TRUE(http->setHost(server->url()));
    // A different device, because the first one has not confirmed and would get its grant
    // repeated.
    EXPECT_EQ(call(Endpoint::Exchange, HttpUtils::exchangeBody(codes[0], idfa + "-other")),
              R"({"code":2,"diamond":0})");
    EXPECT_EQ(call(Endpoint::Exchange, HttpUtils::exchangeBody(codes[1], idfa)),
              R"({"code":0,"diamond":40})");
}

TEST_F(HttpUtilsTest, HttpsIsVerifiedAgainstTheCertificateFile) {
    test::SelfSignedCertificate identity;
    std::string cert = home.write("service.crt", identity.certPem());
    std::string key = home.write("service.key", identity.keyPem());
    // The plain service is stopped first, as the new one opens the same database file.
    server.reset();
    GameService::Options options;
    options.certFile = cert;
    options.keyFile = key;
    startService(options);
    // Built by hand because url() answers an http address.
    const std::string host = "https://127.0.0.1:" + std::to_string(server->service->port());

    // The shipped file is empty: the system's certificates do not know this service.
    ASSERT_TRUE(http->setHost(host));
    EXPECT_EQ(call(Endpoint::TowerObtain), "");

    assets.write(HttpUtils::kCertificateAsset, identity.certPem());
    setenv(HttpUtils::kHostEnv, host.c_str(), 1);
    // A new client picks up both the certificate file and the host from the environment. The
    // variable is removed right after, so that it does not reach later tests.
    http = createWithInit<HttpUtils>();
    unsetenv(HttpUtils::kHostEnv);
    EXPECT_EQ(http->getHost(), host);
    EXPECT_EQ(call(Endpoint::Register, HttpUtils::registerBody("device-1")), R"({"time":1766400000})");
    EXPECT_EQ(call(Endpoint::TowerObtain), R"({"code":100,"time":"1766400000"})");
}

TEST(HttpUtilsHost, OnlyThisMachineIsReachedWithoutTls) {
    struct Case {
        const char* host;
        const char* url;  // nullptr: refused
    } cases[] = {
        {"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
        {"http://localhost:9000/", "http://localhost:9000"},
        {"http://[::1]:8787", "http://[::1]:8787"},
        {"http://games.example.com:8787", "https://games.example.com:8787"},
        {"http://127.0.0.1.example.com", "https://127.0.0.1.example.com"},
        {"http://127.1.2.3", "http://127.1.2.3"},
        {"http://127.0.0.256", "https://127.0.0.256"},
        {"https://games.example.com", "https://games.example.com"},
        {"ftp://games.example.com", nullptr},
        {"games.example.com", nullptr},
        {"http://", nullptr},
        {"http://host/RX9/servlet", nullptr},
        {"http://host?x=1", nullptr},
        {"http://user@host", nullptr},
    };
    for (const auto& c : cases) {
        std::string url, error;
        bool ok = HttpUtils::normalizeHost(c.host, url, &error);
        EXPECT_EQ(ok, c.url != nullptr) << c.host;
        if (ok) {
            EXPECT_EQ(url, c.url) << c.host;
        } else {
            // The message must quote the refused text, so that the user can find the bad setting.
            EXPECT_NE(error.find(c.host), std::string::npos) << error;
        }
    }
}

TEST(HttpUtilsHost, MalformedSettingKeepsTheDefault) {
    test::TempDir home;
    FileUtils::getInstance().setWritablePath(home.path());
    unsetenv(HttpUtils::kHostEnv);
    home.write("settings.json", R"({"serviceHost": "ftp://games.example.com"})");
    testing::internal::CaptureStderr();
    auto http = createWithInit<HttpUtils>();
    std::string err = testing::internal::GetCapturedStderr();
    // A refused setting does not stop the client from being created; it reports on stderr and uses
    // the default host.
    EXPECT_EQ(http->getHost(), HttpUtils::kDefaultHost);
    EXPECT_NE(err.find("must begin with http:// or https://"), std::string::npos) << err;

    home.write("settings.json", R"({"serviceHost": "http://games.example.com:8787/"})");
    // The setting follows the same rules as setHost: https for a remote host, no trailing slash.
    EXPECT_EQ(createWithInit<HttpUtils>()->getHost(), "https://games.example.com:8787");
}

TEST(HttpUtilsIdfa, MadeOnceAndKept) {
    test::TempDir home;
    FileUtils::getInstance().setWritablePath(home.path());
    const std::string id = HttpUtils::getIDFA();
    // The form of a random (version 4) UUID: the third group begins with 4 and the fourth with 8,
    // 9, a or b.
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_EQ(HttpUtils::getIDFA(), id);
    // The file holds the identifier and nothing else, not even a line end.
    EXPECT_EQ(FileUtils::readFile(home.file("idfa")).value_or(""), id);

    // Another installation (writable directory) with a damaged file gets a new identifier.
    test::TempDir other;
    other.write("idfa", "\"; DROP TABLE devices; --");
    FileUtils::getInstance().setWritablePath(other.path());
    testing::internal::CaptureStderr();
    const std::string fresh = HttpUtils::getIDFA();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("does not hold a device identifier"),
              std::string::npos);
    // An identifier remembered from the first directory would show here: the value must follow the
    // writable directory.
    EXPECT_NE(fresh, id);
    // The damaged content is replaced, so the next start finds a usable identifier.
    EXPECT_EQ(FileUtils::readFile(other.file("idfa")).value_or(""), fresh);
}
