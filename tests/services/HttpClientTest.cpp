/*
 * Sends requests from HttpClient to small servers running inside the test process and checks what
 * reaches the callbacks. Answers travel through MainThreadQueue, so nothing arrives until the test
 * drains it; Answer records each delivery and pumpUntil does the draining. The cases cover normal
 * exchanges, failures, shutdown with a request under way, and certificate checks over HTTPS.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <thread>

#include "platform/HttpClient.h"
#include "platform/MainThreadQueue.h"
#include "services/ServiceFixtures.h"
#include "support/SelfSignedCertificate.h"
#include "support/TestSupport.h"

using namespace lodestar;
using namespace lodestar::test;
using namespace std::chrono_literals;

namespace {

// Drains the main-thread queue like the frame loop until `done` holds or a few seconds pass.
bool pumpUntil(const std::function<bool()>& done) {
    // The condition is tested before the clock, so one that already holds returns true without
    // draining. Callbacks run inside drain on this thread, so they need no lock for what the
    // condition reads.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        MainThreadQueue::getInstance().drain();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Collects the answers of one request and where they were delivered.
struct Answer {
    // A count and not a flag, so that a second delivery of the same answer shows up.
    int calls = 0;
    HttpResponse response;
    bool onMainThread = false;

    // Call this on the thread that drains the queue, because its id is taken here and compared on
    // delivery. The returned callback points at this object, which must therefore stay in place
    // until the answer has come.
    HttpCallback callback() {
        auto main = std::this_thread::get_id();
        return [this, main](const HttpResponse& r) {
            ++calls;
            response = r;
            onMainThread = std::this_thread::get_id() == main;
        };
    }
    bool wait() {
        return pumpUntil([this] { return calls > 0; });
    }
};

// A port on 127.0.0.1 that nothing listens on.
int closedPort() {
    // Binding to port 0 lets the system pick a free port, and getsockname reads its number. The
    // socket never listens and is closed before the number is returned, so a connection to it
    // should be refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// Runs a server on its own thread for as long as this object lives. It keeps only a reference, so
// the server has to be declared before it and outlive it.
template <class Server>
class Running {
  public:
    explicit Running(Server& server) : server_(server) {
        // Binding happens before the thread starts, so the port is known as soon as the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Running() {
        // The stop has to come before the join, because listen_after_bind returns only once the
        // server is stopped.
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

  private:
    Server& server_;
    int port_ = 0;
    std::thread thread_;
};

// Gives each test a fresh local server with one route for each kind of answer: a greeting, an
// echo, a large body, an error and a delayed reply.
class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Removes callbacks left by earlier tests, which would otherwise run during this one.
        MainThreadQueue::getInstance().drain();
        server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_header_value("X-Game"), "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // 2 MiB is 2097152 bytes, twice the 1048576 that the client accepts.
            res.set_content(std::string(2 * 1024 * 1024, 'x'), "application/octet-stream");
        });
        server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(slowMutex);
            // Holds the reply until TearDown releases it, or for 5 seconds at most. The wait gives
            // up the mutex meanwhile, so TearDown can take it.
            slowReleased.wait_for(lock, 5s, [this] { return released; });
            res.set_content("late", "text/plain");
        });
        // Started last, once all routes are in place, since requests are served from another
        // thread.
        running.emplace(server);
    }
    void TearDown() override {
        {
            std::lock_guard<std::mutex> lock(slowMutex);
            // Set under the mutex so that the handler cannot miss the change between testing the
            // flag and going to sleep. Without the release, stopping the server could wait out the
            // handler's 5 seconds.
            released = true;
        }
        slowReleased.notify_all();
        // Ends the server thread while the mutex and condition variable used by the slow handler
        // still exist.
        running.reset();
    }
    std::string url(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(running->port()) + path;
    }

    httplib::Server server;
    std::optional<Running<httplib::Server>> running;
    std::mutex slowMutex;
    std::condition_variable slowReleased;
    bool released = false;
};

}  // namespace

TEST_F(HttpClientTest, GetAndPostCarryHeadersAndBodyAndAnswerOnTheMainThread) {
    HttpClient client;
    Answer got, posted;
    client.get(url("/hello"), {"X-Game: lodestar"}, got.callback());
    client.post(url("/echo"), {"Content-Type: application/json; charset=utf-8"},
                "eyJhIjoxfQ==", posted.callback());
    // Nothing is delivered until the frame loop drains the queue.
    std::this_thread::sleep_for(100ms);
    // On a local server the answers have had time to arrive, so a count of 0 shows that they wait
    // in the queue.
    EXPECT_EQ(got.calls, 0);
    ASSERT_TRUE(got.wait());
    ASSERT_TRUE(posted.wait());
    EXPECT_TRUE(got.response.ok);
    EXPECT_EQ(got.response.status, 200);
    EXPECT_EQ(got.response.body, "hello lodestar");
    EXPECT_TRUE(got.onMainThread);
    EXPECT_EQ(posted.response.body, "application/json; charset=utf-8|eyJhIjoxfQ==");
}

TEST_F(HttpClientTest, EveryKindOfFailureIsDeliveredExactlyOnce) {
    HttpClient client;
    HttpClient::Limits limits;
    // Far below the 5 seconds that the slow route holds its reply, so that request ends by
    // timeout. The limits are set before any request is sent.
    limits.totalTimeout = 300ms;
    client.setLimits(limits);
    struct Case {
        std::string url;
        long status;
        std::string errorPart;
    };
    // The big reply keeps status 200 although it fails, because the status arrives before the body
    // grows past the limit. Addresses with another scheme are refused but still answered through
    // the callback.
    const Case cases[] = {
        {url("/fail"), 500, "500"},
        {url("/big"), 200, "larger than 1048576"},
        {url("/slow"), 0, "timed out"},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/x", 0, ""},
        {"ftp://127.0.0.1/file", 0, "only http and https"},
        {"file:///etc/passwd", 0, "only http and https"},
    };
    // Sized up front because each callback points at its element, and a growing vector would move
    // them.
    std::vector<Answer> answers(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        client.get(cases[i].url, {}, answers[i].callback());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].url);
        ASSERT_TRUE(answers[i].wait());
        EXPECT_FALSE(answers[i].response.ok);
        EXPECT_FALSE(answers[i].response.error.empty());
        EXPECT_NE(answers[i].response.error.find(cases[i].errorPart), std::string::npos)
            << answers[i].response.error;
        // A status of 0 in a row means that the status is not checked.
        if (cases[i].status) {
            EXPECT_EQ(answers[i].response.status, cases[i].status);
        }
    }
    EXPECT_EQ(answers[0].response.body, "broken");  // the error page is kept for callers that want it
    EXPECT_TRUE(answers[1].response.body.empty());
    // A second round of draining delivers nothing more.
    std::this_thread::sleep_for(50ms);
    MainThreadQueue::getInstance().drain();
    for (const Answer& a : answers)
        EXPECT_EQ(a.calls, 1);
}

TEST_F(HttpClientTest, ShutdownWithRequestsInFlightReturnsPromptlyAndCancelsThem) {
    // Declared outside the block so that they outlive the client, whose callbacks write into them.
    Answer slow, after;
    auto started = std::chrono::steady_clock::now();
    {
        HttpClient client;
        client.get(url("/slow"), {}, slow.callback());
        std::this_thread::sleep_for(100ms);  // the request is now waiting on the server
        client.shutdown();
        // A request made after shutdown is still answered, with an error, so a caller is not left
        // waiting.
        client.get(url("/hello"), {}, after.callback());
    }
    // The time includes the client's destructor. Waiting for the slow route would take about 5
    // seconds and fail this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    ASSERT_TRUE(slow.wait());
    ASSERT_TRUE(after.wait());
    EXPECT_EQ(slow.response.error, "cancelled");
    EXPECT_EQ(after.response.error, "client shut down");
    // Another drain would raise the count to 2 if the cancelled request had been delivered twice.
    MainThreadQueue::getInstance().drain();
    EXPECT_EQ(slow.calls, 1);
}

TEST(HttpClientTls, HttpsVerifiesThePeerAgainstTheGivenCertificates) {
    // There is no fixture here, so the test empties the shared queue itself.
    MainThreadQueue::getInstance().drain();
    SelfSignedCertificate identity;
    httplib::SSLServer server(identity.cert(), identity.key());
    server.Get("/time", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"time\":1}", "application/json");
    });
    // Declared after the server, so it is destroyed first and the thread has ended before the
    // server goes.
    Running running(server);
    std::string url = "https://127.0.0.1:" + std::to_string(running.port()) + "/time";

    HttpClient client;
    Answer untrusted;
    client.get(url, {}, untrusted.callback());  // the system's store does not know this peer
    ASSERT_TRUE(untrusted.wait());
    EXPECT_FALSE(untrusted.response.ok);
    // The connection fails while the certificate is checked, before any HTTP status can arrive.
    EXPECT_EQ(untrusted.response.status, 0);

    // The game hands over its certificate file from the assets.
    TempDir assets;
    assets.write("data/config/game", identity.certPem());
    AssetRootScope root(assets.path());
    std::string error;
    // A missing asset is reported by the return value and named in the message.
    EXPECT_FALSE(client.setCaCertificatesFromAsset("data/config/none", &error));
    EXPECT_NE(error.find("data/config/none"), std::string::npos);
    ASSERT_TRUE(client.setCaCertificatesFromAsset("data/config/game"));
    Answer trusted;
    // Same client and same address as before: only the added certificate turns the failure into an
    // answer.
    client.get(url, {}, trusted.callback());
    ASSERT_TRUE(trusted.wait());
    EXPECT_TRUE(trusted.response.ok) << trusted.response.error;
    EXPECT_EQ(trusted.response.body, "{\"time\":1}");
}
