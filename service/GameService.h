#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Ref.h"
#include "service/GatedServer.h"
#include "service/ServiceDatabase.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace lodestar {

// The game service: the server time for the daily login count, exchange codes redeemed for
// diamonds, and the tower's daily power claim. Request and answer bodies are the game's storage
// codec (Base64 of AES); a body that does not decode to the expected JSON object is answered
// with status 400 and changes nothing.
class GameService : public Ref {
  public:
    struct Options {
        std::string address = "127.0.0.1";
        int port = 8787;  // 0: any free port
        std::string database;
        // Both set: https with this certificate and private key (PEM files).
        std::string certFile;
        std::string keyFile;
    };

    static constexpr const char* kBasePath = "/RX9/servlet/";
    static constexpr size_t kMaxBodyBytes = 16 * 1024;
    static constexpr int kReadTimeoutSeconds = 2;
    static constexpr size_t kKeepAliveMaxRequests = 5;
    // Every connection holds a worker while its request trickles in: enough workers, and few
    // enough connections per address, that slow clients from a handful of addresses leave
    // plenty for everyone else (one game asks one thing at a time).
    static constexpr size_t kWorkers = 64;
    static constexpr size_t kMaxConnectionsPerAddress = 16;

    // Opens the database and prepares the server; null with `error` when either fails. The
    // storage key must be set up before (CryptoUtils).
    static Ptr<GameService> create(const Options& options, std::string* error);

    // Binds the address and port; false with `error` when it is taken or invalid.
    bool bind(std::string* error);
    int port() const { return port_; }
    // The answer text to one request text from `remoteAddress`, handled as if it came over the
    // network (the service need not be bound or running).
    std::string answerText(const std::string& request, const std::string& remoteAddress = "127.0.0.1");
    // Serves until stop() (from any thread).
    bool run();
    void stop();
    bool isRunning() const;

    // The clock answered to clients and used by the guard; seconds since 1970.
    void setClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
    ServiceDatabase& database() { return *database_; }

    GameService();
    ~GameService() override;

  private:
    using Handler = void (GameService::*)(const httplib::Request&, httplib::Response&);
    void route();
    void handleRegister(const httplib::Request& req, httplib::Response& res);
    void handleCheck(const httplib::Request& req, httplib::Response& res);
    void handleExchange(const httplib::Request& req, httplib::Response& res);
    void handleNotify(const httplib::Request& req, httplib::Response& res);
    void handleTower(const httplib::Request& req, httplib::Response& res);

    Options options_;
    Ptr<ServiceDatabase> database_;
    std::unique_ptr<GatedServer> server_;
    std::function<int64_t()> clock_;
    int port_ = 0;
};

}  // namespace lodestar
