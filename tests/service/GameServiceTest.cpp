/*
 * Sends real HTTP requests to a game service on a loopback port and checks both the decoded
 * answers and the rows left in its SQLite file. Each test gets a fresh directory and service; post
 * and get wrap the CryptoUtils codec, while codes are added straight through the service's
 * database object. The service reads its time from server->now, which moves when a test moves it,
 * so waits and timestamps can be compared as exact numbers. Dumps of the database taken before and
 * after a step show whether anything was written.
 */
#include <algorithm>
#include <set>

#include "ServiceFixture.h"

using namespace lodestar;

namespace {

// The routes are spelled out here, so a changed path or method name fails these tests. The query
// picks the action: check, exchange and notify share one path. Check and tower are fetched with
// GET, the others with POST.
constexpr const char* kRegister = "/RX9/servlet/register?method=record";
constexpr const char* kCheck = "/RX9/servlet/exchange?method=check";
constexpr const char* kExchange = "/RX9/servlet/exchange?method=exchange";
constexpr const char* kNotify = "/RX9/servlet/exchange?method=notify";
constexpr const char* kTower = "/RX9/servlet/tower?method=obtain";

class GameServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        // Done before the service starts, because both ends of each request live in this process
        // and use CryptoUtils.
        CryptoUtils::installDefaultKey();
        server = std::make_unique<test::RunningService>(database());
    }
    std::string database() const { return dir.file("service.db"); }

    // Posts the encoded JSON and answers (status, decoded JSON root text).
    std::pair<int, std::string> post(const char* path, const std::string& json) {
        return postRaw(path, CryptoUtils::encodeWithBase64(json));
    }
    // Sends the body untouched, which lets a test send text that is not properly encoded. Status 0
    // means that no HTTP answer came at all, so it cannot be mistaken for a refusal by the
    // service.
    std::pair<int, std::string> postRaw(const char* path, const std::string& body) {
        httplib::Client client(server->url());
        auto res = client.Post(path, body, "application/json; charset=utf-8");
        if (!res) return {0, ""};
        return {res->status, CryptoUtils::decodeWithBase64(res->body)};
    }
    std::pair<int, std::string> get(const char* path) {
        httplib::Client client(server->url());
        auto res = client.Get(path);
        if (!res) return {0, ""};
        return {res->status, CryptoUtils::decodeWithBase64(res->body)};
    }
    // Pastes both values in without escaping, so neither may hold a quote or a backslash.
    std::string exchangeBody(const std::string& code, const std::string& idfa = "device-1") {
        return R"({"exchangeCodeQuorvexGame":")" + code + R"(","idfa":")" + idfa + R"("})";
    }
    std::vector<std::string> addCodes(int count, int diamonds) {
        std::string error;
        auto codes = server->service->database().addCodes(count, diamonds, server->now, &error);
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // with a result cannot do.
        EXPECT_EQ(codes.size(), size_t(count)) << error;
        return codes;
    }

    // Declared before server, so it is destroyed after it: the service is stopped before the
    // directory that holds its database goes.
    test::TempDir dir;
    std::unique_ptr<test::RunningService> server;
};

}  // namespace

TEST_F(GameServiceTest, RegisterAnswersTheTimeAndRecordsTheDevice) {
    EXPECT_EQ(post(kRegister, R"({"idfa":"device-1"})"),
              std::make_pair(200, std::string(R"({"time":1766400000})")));
    // Moving the clock by 500 seconds separates the first visit from the last one in the row
    // checked below.
    server->now = 1766400500;
    EXPECT_EQ(post(kRegister, R"({"idfa":"device-1"})").second, R"({"time":1766400500})");
    EXPECT_EQ(post(kRegister, R"({"idfa":""})").second, R"({"time":1766400500})");  // no identifier
    // The device row reads first visit, last visit and two visits, so the empty identifier left no
    // row. The failures row counts one new device for the address: the second visit came from a
    // device already known. Each "--" closes one table, and codes is empty.
    EXPECT_EQ(test::dumpDatabase(database()),
              "device-1|1766400000|1766400500|2|\n--\n--\ndevices:127.0.0.1|1|1766400000|\n--\n");

    // The answer on the wire is the codec's Base64, not JSON.
    httplib::Client client(server->url());
    auto res = client.Post(kRegister, CryptoUtils::encodeWithBase64(R"({"idfa":"x"})"), "application/json");
    ASSERT_TRUE(res);
    // Base64 has no brace in its alphabet, so finding none rules out plain JSON.
    EXPECT_EQ(res->body.find('{'), std::string::npos);
    EXPECT_EQ(CryptoUtils::decodeWithBase64(res->body), R"({"time":1766400500})");
}

// A request given as text is handled as one from the network: same routes, same refusals, the
// address given recorded.
TEST_F(GameServiceTest, RequestTextIsAnsweredAsOverTheNetwork) {
    const std::string body = CryptoUtils::encodeWithBase64(R"({"idfa":"device-9"})");
    // The length is taken from the encoded body, since that is what follows the blank line. The
    // second argument stands in for the peer's address, which a socket would otherwise supply.
    std::string answer = server->service->answerText(
        std::string("POST ") + kRegister + " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body,
        "10.1.2.3");
    // rfind with position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_EQ(CryptoUtils::decodeWithBase64(answer.substr(answer.find("\r\n\r\n") + 4)),
              R"({"time":1766400000})");
    EXPECT_NE(test::dumpDatabase(database()).find("devices:10.1.2.3|1|"), std::string::npos);
    // In order: a body that does not decode, a body shorter than its announced length, an unknown
    // route, and bytes that are no HTTP request. Each must still get a 4xx answer.
    for (const std::string& refused :
         {std::string("POST ") + kRegister + " HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc",
          std::string("POST ") + kRegister + " HTTP/1.1\r\nContent-Length: 99999\r\n\r\n",
          std::string("GET /elsewhere HTTP/1.1\r\n\r\n"), std::string("\x01\x02 not a request\r\n\r\n")})
        EXPECT_EQ(server->service->answerText(refused).rfind("HTTP/1.1 4", 0), 0u) << refused;
}

TEST_F(GameServiceTest, TowerAnswersCodeAndTimeAsText) {
    server->now = 1766450000;
    // The time is a JSON string here, while register answers it as a number.
    EXPECT_EQ(get(kTower), std::make_pair(200, std::string(R"({"code":100,"time":"1766450000"})")));
}

TEST_F(GameServiceTest, CodesAreRedeemedOnceAndConfirmed) {
    // Check answers 1 while at least one code is unredeemed and 0 otherwise, so it turns to 1
    // below and back to 0 after the second code is used.
    EXPECT_EQ(get(kCheck).second, R"({"code":0})");  // nothing to redeem yet
    auto codes = addCodes(2, 120);
    EXPECT_EQ(get(kCheck).second, R"({"code":1})");

    // Typed in lower case with stray spaces: still the code.
    std::string typed = " " + codes[0] + " ";
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : typed)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(post(kExchange, exchangeBody(typed)).second, R"({"code":0,"diamond":120})");
    EXPECT_EQ(post(kExchange, exchangeBody(codes[0], "device-2")).second, R"({"code":2,"diamond":0})");
    // Confirming ends the first device's claim to a repeated grant, which is why the next exchange
    // from device-1 answers 2.
    EXPECT_EQ(post(kNotify, R"({"exchangeCodeQuorvexGame":")" + codes[0] + R"("})").second, R"({"code":0})");
    EXPECT_EQ(post(kExchange, exchangeBody(codes[0])).second, R"({"code":2,"diamond":0})");
    // This code exists but has not been redeemed, so there is nothing to confirm.
    EXPECT_EQ(post(kNotify, R"({"exchangeCodeQuorvexGame":")" + codes[1] + R"("})").second, R"({"code":1})");
    EXPECT_EQ(post(kExchange, exchangeBody("NOSUCHCODE99")).second, R"({"code":1,"diamond":0})");

    EXPECT_EQ(post(kExchange, exchangeBody(codes[1])).second, R"({"code":0,"diamond":120})");
    EXPECT_EQ(get(kCheck).second, R"({"code":0})");
}

TEST_F(GameServiceTest, ConcurrentRedemptionsPayOnce) {
    std::string code = addCodes(1, 50)[0];
    std::atomic<int> paid = 0, refused = 0;
    std::vector<std::thread> threads;
    // Each thread poses as a different device. With one shared identifier the repeats would count
    // as retries of an unconfirmed grant and be paid again.
    for (int i = 0; i < 12; ++i)
        threads.emplace_back([&, i] {
            // Whatever is not the exact grant counts as refused, whether the code was already used
            // or the shared address has to wait after too many failures.
            auto [status, text] = post(kExchange, exchangeBody(code, "device-" + std::to_string(i)));
            (text == R"({"code":0,"diamond":50})" ? paid : refused)++;
        });
    // The threads hold references to locals of this test, so they must end before the counts are
    // read and the locals go.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(refused, 11);
}

TEST_F(GameServiceTest, MalformedBodiesAreRefusedAndChangeNothing) {
    std::string code = addCodes(1, 10)[0];
    // Puts a device row and a failures row into the dump, so that a change to existing rows would
    // show as well as an added one.
    post(kRegister, R"({"idfa":"device-1"})");
    const std::string before = test::dumpDatabase(database());
    // The first cases fail in the decoding or as JSON. The others are well encoded but lack a
    // member, give it the wrong type, or exceed a length: 200 characters for an identifier, 65 for
    // a code. One loses its first four Base64 characters.
    struct Case {
        const char* path;
        std::string body;  // sent as it is
    } cases[] = {
        {kRegister, R"({"idfa":"device-1"})"},  // plain JSON, not encoded
        {kRegister, "not base64 at all!"},
        {kRegister, ""},
        {kRegister, CryptoUtils::encodeWithBase64("not json")},
        {kRegister, CryptoUtils::encodeWithBase64(R"(["idfa"])")},
        {kRegister, CryptoUtils::encodeWithBase64(R"({"idfa":12})")},
        {kRegister, CryptoUtils::encodeWithBase64(R"({"idfa":")" + std::string(200, 'x') + "\"}")},
        {kExchange, CryptoUtils::encodeWithBase64(R"({"idfa":"device-1"})")},
        {kExchange, CryptoUtils::encodeWithBase64(R"({"exchangeCodeQuorvexGame":")" + code + R"("})")},
        {kExchange, CryptoUtils::encodeWithBase64(R"({"exchangeCodeQuorvexGame":["x"],"idfa":"d"})")},
        {kExchange, CryptoUtils::encodeWithBase64(exchangeBody(std::string(65, 'A')))},
        {kExchange, CryptoUtils::encodeWithBase64(exchangeBody(code)).substr(4)},
        {kNotify, CryptoUtils::encodeWithBase64(R"({"code":")" + code + R"("})")},
    };
    for (const auto& c : cases) {
        auto [status, text] = postRaw(c.path, c.body);
        EXPECT_EQ(status, 400) << c.path << " " << c.body;
        // postRaw has already decoded the text, so it is encoded again for decodeAnswer, which
        // expects the wire form.
        auto doc = test::decodeAnswer(CryptoUtils::encodeWithBase64(text));
        ASSERT_TRUE(doc) << text;
        EXPECT_EQ(doc->root().getInt("code"), -1);
    }
    // The dump includes the failures table, so a malformed body does not count as a failed
    // redemption either.
    EXPECT_EQ(test::dumpDatabase(database()), before);
    // A body too large for any request is refused before it is read.
    EXPECT_EQ(postRaw(kExchange, std::string(GameService::kMaxBodyBytes + 1, 'A')).first, 413);
    // So is a compressed one, which would be inflated past that limit before any check: the game
    // never compresses its bodies. Here a device report padded to several times the limit.
    {
        // A client of its own, because postRaw has no way to switch compression on.
        httplib::Client client(server->url());
        client.set_compress(true);
        std::string padded =
            R"({"idfa":"device-9","pad":")" + std::string(4 * GameService::kMaxBodyBytes, 'x') + "\"}";
        auto res = client.Post(kRegister, CryptoUtils::encodeWithBase64(padded), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 415);
    }
    // Unknown methods and paths.
    EXPECT_EQ(get("/RX9/servlet/exchange?method=drop").first, 404);
    // The path alone is no route; the method in the query is part of it.
    EXPECT_EQ(get("/RX9/servlet/tower").first, 404);
    // Check exists, but not for POST.
    EXPECT_EQ(post("/RX9/servlet/exchange?method=check", "{}").first, 404);
    EXPECT_EQ(test::dumpDatabase(database()), before);
}

TEST_F(GameServiceTest, RepeatedFailuresAreSlowedDown) {
    std::string code = addCodes(1, 30)[0];
    // A failure a day old is forgotten (and its row dropped at the next failure).
    post(kExchange, exchangeBody("WRONG", "device-3"));
    // Exactly the limit is already enough to forget. The failure of device-3 also counted against
    // the shared address, so if it were kept the loop below would run into the wait one attempt
    // early.
    server->now += ServiceDatabase::kForgetAfterSeconds;
    // The full free allowance gets the ordinary answer for a wrong code; the wait starts with the
    // attempt after it.
    for (int i = 0; i < ServiceDatabase::kFreeFailures; ++i)
        EXPECT_EQ(post(kExchange, exchangeBody("WRONG" + std::to_string(i))).second,
                  R"({"code":1,"diamond":0})");
    // Now even the right code waits, from this device and from another on the same address.
    auto locked = post(kExchange, exchangeBody(code));
    EXPECT_EQ(locked.first, 429);
    EXPECT_EQ(locked.second, R"({"code":3,"diamond":0,"retryAfter":1})");
    EXPECT_EQ(post(kExchange, exchangeBody(code, "device-2")).first, 429);

    // Each further failure doubles the wait.
    server->now += 1;
    // The one-second wait is over, so this attempt is really tried. Its failure sets the next wait
    // to two seconds.
    EXPECT_EQ(post(kExchange, exchangeBody("WRONG")).second, R"({"code":1,"diamond":0})");
    EXPECT_EQ(post(kExchange, exchangeBody(code)).second, R"({"code":3,"diamond":0,"retryAfter":2})");
    server->now += 2;
    EXPECT_EQ(post(kExchange, exchangeBody(code)).second, R"({"code":0,"diamond":30})");
    // The success forgave this device and address.
    EXPECT_EQ(post(kExchange, exchangeBody("WRONG")).second, R"({"code":1,"diamond":0})");
    // The second failure in a row is the telling one: with the old count kept, the first would
    // have started a new wait and this one would get 429.
    EXPECT_EQ(post(kExchange, exchangeBody("WRONG")).second, R"({"code":1,"diamond":0})");

    // A quiet day forgets failures too.
    for (int i = 0; i < 10; ++i)
        post(kExchange, exchangeBody("WRONG"));
    // With the two failures above, at most twelve have been counted by now, so this holds for a
    // free allowance of up to twelve.
    EXPECT_EQ(post(kExchange, exchangeBody("WRONG")).first, 429);
    server->now += ServiceDatabase::kForgetAfterSeconds;
    EXPECT_EQ(post(kExchange, exchangeBody("WRONG")).second, R"({"code":1,"diamond":0})");
    std::string dump = test::dumpDatabase(database());
    EXPECT_EQ(dump.find("device:device-3"), std::string::npos) << dump;
    // The count starts again at 1 instead of continuing from the failures before the quiet day.
    EXPECT_NE(dump.find("device:device-1|1|"), std::string::npos) << dump;
}

TEST_F(GameServiceTest, RestartKeepsTheData) {
    std::string code = addCodes(2, 75)[0];
    post(kRegister, R"({"idfa":"device-1"})");
    EXPECT_EQ(post(kExchange, exchangeBody(code)).second, R"({"code":0,"diamond":75})");
    const std::string before = test::dumpDatabase(database());
    // Closed first, because a plain assignment would build the new service on the same file while
    // the old one still ran.
    server.reset();
    server = std::make_unique<test::RunningService>(database());
    EXPECT_EQ(test::dumpDatabase(database()), before);
    // device-2 is used because device-1 has not confirmed and would be granted the code again.
    EXPECT_EQ(post(kExchange, exchangeBody(code, "device-2")).second, R"({"code":2,"diamond":0})");
    EXPECT_EQ(get(kCheck).second, R"({"code":1})");
}

TEST_F(GameServiceTest, ABusyPortOrBadCertificateIsReported) {
    GameService::Options options;
    options.database = dir.file("other.db");
    options.port = server->service->port();
    std::string error;
    // Creating succeeds although the port is taken; the conflict shows when bind is called.
    auto second = GameService::create(options, &error);
    ASSERT_TRUE(second) << error;
    EXPECT_FALSE(second->bind(&error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(options.port));

    // A certificate without a key is refused before its content matters. Once the key file is
    // named too, the content is what fails.
    options.certFile = dir.write("bad.crt", "not a certificate");
    EXPECT_FALSE(GameService::create(options, &error));
    EXPECT_EQ(error, "https needs both a certificate and a private key");
    options.keyFile = dir.write("bad.key", "not a key");
    EXPECT_FALSE(GameService::create(options, &error));
    EXPECT_NE(error.find("cannot use the certificate"), std::string::npos) << error;
}

TEST_F(GameServiceTest, AddedCodesAreCheckedWhole) {
    ServiceDatabase& db = server->service->database();
    std::string error;
    auto codes = db.addCodes(200, 10, 0, &error);
    ASSERT_EQ(codes.size(), 200u);
    // A set drops duplicates, so an equal size means all 200 codes differ.
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), 200u);
    for (const std::string& c : codes) {
        EXPECT_EQ(c.size(), 12u);
        // These characters are easily mistaken for one another when a code is typed by hand.
        EXPECT_EQ(c.find_first_of("01OIL"), std::string::npos) << c;
    }
    const std::string before = test::dumpDatabase(database());
    // The GOODCODE entries are acceptable in themselves, so the dump compared after the loop shows
    // that one bad entry or a bad amount keeps the whole list out. "UNIQUE" comes from SQLite's
    // own constraint message.
    struct Case {
        std::vector<std::string> codes;
        int diamonds;
        const char* mentions;
    } cases[] = {
        {{"GOODCODE0001", codes[0]}, 10, "UNIQUE"},  // one exists: nothing is added
        {{"GOODCODE0002", "bad code"}, 10, "not a code"},
        {{"GOODCODE0003", ""}, 10, "not a code"},
        {{"GOODCODE0004"}, 0, "at least one diamond"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(db.addCodes(c.codes, c.diamonds, 0, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    EXPECT_TRUE(db.addCodes(0, 10, 0, &error).empty());
    EXPECT_EQ(test::dumpDatabase(database()), before);
    EXPECT_TRUE(db.addCodes({"spring-2026"}, 500, 0, &error)) << error;
    // Codes chosen by hand may hold a hyphen and need not be 12 characters; letter case does not
    // matter when they are redeemed.
    EXPECT_EQ(post(kExchange, exchangeBody("Spring-2026")).second, R"({"code":0,"diamond":500})");
}

TEST_F(GameServiceTest, ALostAnswerIsGrantedAgainUntilConfirmed) {
    auto codes = addCodes(2, 40);
    const std::string notify = R"({"exchangeCodeQuorvexGame":")" + codes[0] + R"("})";
    EXPECT_EQ(post(kExchange, exchangeBody(codes[0])).second, R"({"code":0,"diamond":40})");
    // The answer was lost; the retry, even after a restart, gets the same grant and changes nothing.
    const std::string before = test::dumpDatabase(database());
    server.reset();
    server = std::make_unique<test::RunningService>(database());
    // The new service's clock starts at the same initial time, so without this step a retry that
    // wrote a new redemption time would leave the dump unchanged.
    server->now += 60;
    EXPECT_EQ(post(kExchange, exchangeBody(codes[0])).second, R"({"code":0,"diamond":40})");
    EXPECT_EQ(test::dumpDatabase(database()), before);
    // Other devices, and a device without an identifier, find it used.
    EXPECT_EQ(post(kExchange, exchangeBody(codes[0], "device-2")).second, R"({"code":2,"diamond":0})");
    EXPECT_EQ(post(kExchange, exchangeBody(codes[1], "")).second, R"({"code":0,"diamond":40})");
    // Without an identifier a retry cannot be told from another player, so the first grant is
    // final.
    EXPECT_EQ(post(kExchange, exchangeBody(codes[1], "")).second, R"({"code":2,"diamond":0})");
    // Once the game confirms, the code is spent for its device too.
    EXPECT_EQ(post(kNotify, notify).second, R"({"code":0})");
    EXPECT_EQ(post(kExchange, exchangeBody(codes[0])).second, R"({"code":2,"diamond":0})");
}

TEST_F(GameServiceTest, NewDevicesFromOneAddressAreSlowedDown) {
    auto visit = [&](const std::string& idfa) { return post(kRegister, R"({"idfa":")" + idfa + "\"}"); };
    for (int i = 0; i < ServiceDatabase::kFreeNewDevices; ++i)
        EXPECT_EQ(visit("device-" + std::to_string(i)).first, 200) << i;
    // One new device beyond the free allowance, within the same second, has to wait.
    auto refused = visit("invented-1");
    EXPECT_EQ(refused, std::make_pair(429, std::string(R"({"code":3,"retryAfter":1})")));
    // Known devices and devices without an identifier still get the time.
    EXPECT_EQ(visit("device-0"), std::make_pair(200, std::string(R"({"time":1766400000})")));
    EXPECT_EQ(visit("").first, 200);
    // Each further new device doubles the wait; a flood adds no rows meanwhile.
    server->now += 1;
    // Accepted because the one-second wait is over, and it sets the next wait to two seconds.
    EXPECT_EQ(visit("invented-2").first, 200);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(visit("flood-" + std::to_string(i)).first, 429);
    // Still 2 after fifty refusals: a refused visit does not lengthen the wait.
    EXPECT_EQ(visit("invented-3").second, R"({"code":3,"retryAfter":2})");
    std::string dump = test::dumpDatabase(database());
    // The lines are the free devices, invented-2, one failures row for the address, and the three
    // "--" separators. Refused and unidentified visits add none.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), ServiceDatabase::kFreeNewDevices + 1 + 1 + 3)
        << dump;
    // A quiet day forgets them.
    server->now += ServiceDatabase::kForgetAfterSeconds;
    EXPECT_EQ(visit("invented-4").first, 200);
}
