#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include "ServiceFixture.h"

using namespace lodestar;
using Clock = std::chrono::steady_clock;

namespace {

// A loopback client from `from` (any 127.x.y.z is this host) that sends the start of a request
// one byte at a time and never ends it.
class SlowClient {
  public:
    SlowClient(int port, const char* from) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, from, &source.sin_addr);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
                     connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SlowClient() { close(fd_); }
    SlowClient(const SlowClient&) = delete;
    SlowClient& operator=(const SlowClient&) = delete;

    bool connected() const { return connected_; }
    void send(const std::string& text) { ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL); }
    // Everything the service sends until it closes the connection or `ms` milliseconds pass.
    std::string answer(int ms) {
        std::string text;
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char buffer[4096];
            ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            text.append(buffer, size_t(n));
        }
        return text;
    }
    void trickle() {
        static const std::string header = "POST /RX9/servlet/register?method=record HTTP/1.1\r\nX-Pad: ";
        char c = sent_ < header.size() ? header[sent_] : 'x';
        ++sent_;
        ::send(fd_, &c, 1, MSG_NOSIGNAL);
    }
    // Whether the service has closed the connection within `ms` milliseconds.
    bool closedWithin(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char c;
        return recv(fd_, &c, 1, MSG_DONTWAIT) <= 0;
    }

  private:
    int fd_;
    bool connected_ = false;
    size_t sent_ = 0;
};

class SlowClientTest : public testing::Test {
  protected:
    void SetUp() override {
        CryptoUtils::installDefaultKey();
        server = std::make_unique<test::RunningService>(dir.file("service.db"));
    }
    // The milliseconds a normal time request from `from` takes; -1 when it gets no answer
    // within 3 s.
    int64_t timeRequest(const char* from = "127.0.0.1") {
        auto start = Clock::now();
        SlowClient client(server->service->port(), from);
        if (!client.connected()) return -1;
        const std::string body = CryptoUtils::encodeWithBase64(R"({"idfa":"device-1"})");
        client.send(
            "POST /RX9/servlet/register?method=record HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Connection: close\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body);
        if (client.answer(3000).rfind("HTTP/1.1 200", 0) != 0) return -1;
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }
    // Slow clients from `from`, each having sent its first byte.
    std::vector<std::unique_ptr<SlowClient>> slowClients(int count,
                                                         const std::function<std::string(int)>& from) {
        std::vector<std::unique_ptr<SlowClient>> slow;
        for (int i = 0; i < count; ++i) {
            slow.push_back(std::make_unique<SlowClient>(server->service->port(), from(i).c_str()));
            EXPECT_TRUE(slow.back()->connected()) << from(i);
            slow.back()->trickle();
        }
        return slow;
    }
    // The slowest of five requests from 127.0.0.2 while `slow` keep trickling (each well within
    // the read timeout, so that none of them is dropped for it meanwhile).
    int64_t slowestBeside(std::vector<std::unique_ptr<SlowClient>>& slow) {
        std::atomic<bool> done = false;
        std::thread trickler([&] {
            for (int round = 0; round < 20 && !done; ++round) {
                for (auto& c : slow)
                    c->trickle();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        int64_t slowest = 0;
        for (int i = 0; i < 5 && slowest >= 0; ++i) {
            int64_t ms = timeRequest("127.0.0.2");
            slowest = ms < 0 ? -1 : std::max(slowest, ms);
        }
        done = true;
        trickler.join();
        return slowest;
    }

    test::TempDir dir;
    std::unique_ptr<test::RunningService> server;
};

}  // namespace

TEST_F(SlowClientTest, SlowClientsDoNotStallOthers) {
    // More than a default pool of one worker per core has, well below the service's own, from
    // addresses that each stay within their share.
    constexpr int kSlowClients = 40;
    static_assert(kSlowClients < int(GameService::kWorkers));
    auto slow = slowClients(kSlowClients, [](int i) { return "127.0.1." + std::to_string(1 + i / 4); });
    int64_t slowest = slowestBeside(slow);
    ASSERT_GE(slowest, 0) << "a request got no answer beside " << kSlowClients << " slow clients";
    EXPECT_LT(slowest, 1000);
    std::printf("slowest of 5 requests beside %d slow clients: %lld ms\n", kSlowClients,
                static_cast<long long>(slowest));
}

TEST_F(SlowClientTest, OneAddressGetsOnlyItsShareOfConnections) {
    // More slow connections from one address than the service has workers: those beyond the
    // address's share are closed at once, and a client from elsewhere is served.
    constexpr int kShare = int(GameService::kMaxConnectionsPerAddress);
    constexpr int kBeyond = int(GameService::kWorkers);
    auto admitted = slowClients(kShare, [](int) { return std::string("127.0.0.1"); });
    std::vector<std::unique_ptr<SlowClient>> beyond;
    int closedAtOnce = 0;
    for (int i = 0; i < kBeyond; ++i) {
        beyond.push_back(std::make_unique<SlowClient>(server->service->port(), "127.0.0.1"));
        beyond.back()->trickle();
        closedAtOnce += beyond.back()->closedWithin(1000);
        for (auto& c : admitted)
            c->trickle();  // well within the read timeout
    }
    EXPECT_EQ(closedAtOnce, kBeyond);
    int stillOpen = 0;
    for (auto& c : admitted)
        stillOpen += !c->closedWithin(0);
    EXPECT_EQ(stillOpen, kShare);
    int64_t slowest = slowestBeside(admitted);
    ASSERT_GE(slowest, 0) << "a request from 127.0.0.2 got no answer beside " << kShare + kBeyond
                          << " slow connections from 127.0.0.1";
    EXPECT_LT(slowest, 1000);
    std::printf("slowest of 5 requests beside %d slow connections from one address: %lld ms\n",
                kShare + kBeyond, static_cast<long long>(slowest));
    // Once its connections end, the address is served again.
    admitted.clear();
    auto until = Clock::now() + std::chrono::seconds(3);
    int64_t ms = -1;
    while (ms < 0 && Clock::now() < until)
        ms = timeRequest();
    EXPECT_GE(ms, 0);
}

TEST_F(SlowClientTest, AClientThatPausesWithinARequestIsDropped) {
    // A byte every few seconds: each pause is longer than the read timeout.
    SlowClient client(server->service->port(), "127.0.0.1");
    ASSERT_TRUE(client.connected());
    client.trickle();
    auto start = Clock::now();
    EXPECT_TRUE(client.closedWithin((GameService::kReadTimeoutSeconds + 1) * 1000));
    EXPECT_GE(Clock::now() - start,
              std::chrono::seconds(GameService::kReadTimeoutSeconds) - std::chrono::milliseconds(100));
    EXPECT_GE(timeRequest(), 0);
}
