#pragma once

// A small HTTP server of a test's own on 127.0.0.1 at a free port: routes are added to `server`,
// then start() serves them on a thread of its own until the object is destroyed.

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace lodestar::test {

class LoopbackServer {
  public:
    // One request per connection, so stopping does not wait out a kept-alive one.
    LoopbackServer() { server.set_keep_alive_max_count(1); }
    ~LoopbackServer() {
        if (!thread_.joinable()) return;
        server.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    httplib::Server server;

  private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace lodestar::test
