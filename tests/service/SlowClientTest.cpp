#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ServiceFixture.h"

using namespace lodestar;
using Clock = std::chrono::steady_clock;

namespace {

// A client on 127.0.0.1 that sends the start of a request one byte at a time and never ends it.
class SlowClient {
  public:
    explicit SlowClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SlowClient() { close(fd_); }
    SlowClient(const SlowClient&) = delete;
    SlowClient& operator=(const SlowClient&) = delete;

    bool connected() const { return connected_; }
    void trickle() {
        static const std::string header = "POST /RX9/servlet/register?method=record HTTP/1.1\r\nX-Pad: ";
        char c = sent_ < header.size() ? header[sent_] : 'x';
        ++sent_;
        send(fd_, &c, 1, MSG_NOSIGNAL);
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
    // The milliseconds a normal time request takes; -1 when it gets no answer within 3 s.
    int64_t timeRequest() {
        httplib::Client client(server->url());
        client.set_connection_timeout(3);
        client.set_read_timeout(3);
        auto start = Clock::now();
        auto res = client.Post("/RX9/servlet/register?method=record",
                               CryptoUtils::encodeWithBase64(R"({"idfa":"device-1"})"), "application/json");
        if (!res || res->status != 200) return -1;
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }

    test::TempDir dir;
    std::unique_ptr<test::RunningService> server;
};

}  // namespace

TEST_F(SlowClientTest, SlowClientsDoNotStallOthers) {
    // More than a default pool of one worker per core has, well below the service's own.
    constexpr int kSlowClients = 40;
    static_assert(kSlowClients < int(GameService::kWorkers));
    std::vector<std::unique_ptr<SlowClient>> slow;
    for (int i = 0; i < kSlowClients; ++i) {
        slow.push_back(std::make_unique<SlowClient>(server->service->port()));
        ASSERT_TRUE(slow.back()->connected());
    }
    // Each sends a byte well within the read timeout, so none of them is dropped meanwhile.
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
    for (int i = 0; i < 5; ++i) {
        int64_t ms = timeRequest();
        ASSERT_GE(ms, 0) << "request " << i << " got no answer beside " << kSlowClients << " slow clients";
        slowest = std::max(slowest, ms);
    }
    done = true;
    trickler.join();
    EXPECT_LT(slowest, 1000);
    std::printf("slowest of 5 requests beside %d slow clients: %lld ms\n", kSlowClients,
                static_cast<long long>(slowest));
}

TEST_F(SlowClientTest, AClientThatPausesWithinARequestIsDropped) {
    // A byte every few seconds: each pause is longer than the read timeout.
    SlowClient client(server->service->port());
    ASSERT_TRUE(client.connected());
    client.trickle();
    auto start = Clock::now();
    EXPECT_TRUE(client.closedWithin((GameService::kReadTimeoutSeconds + 1) * 1000));
    EXPECT_GE(Clock::now() - start,
              std::chrono::seconds(GameService::kReadTimeoutSeconds) - std::chrono::milliseconds(100));
    EXPECT_GE(timeRequest(), 0);
}
