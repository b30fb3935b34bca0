#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/HttpClient.h"
#include "platform/Ref.h"

namespace lodestar {

// The game's one client of the game service. POST bodies go out through the storage codec and
// every answer comes back through it; the callback receives the decoded text, or "" when the
// request failed (no connection, an error status, an answer that does not decode). Callbacks run
// on the main thread.
class HttpUtils : public Ref {
  public:
    using Callback = std::function<void(const std::string&)>;

    // The service's endpoints.
    enum class Endpoint { Register, ExchangeCheck, Exchange, ExchangeNotify, TowerObtain };
    static constexpr const char* kDefaultHost = "http://127.0.0.1:8787";
    static constexpr const char* kHostEnv = "LODESTAR_SERVICE_HOST";
    static constexpr const char* kHostSetting = "serviceHost";
    // The certificates https peers are verified against (PEM; empty: the system's store).
    static constexpr const char* kCertificateAsset = "data/config/game";
    static constexpr const char* kIdfaFile = "idfa";

    static HttpUtils* getInstance();

    // Takes the host from the installation's settings and the certificates from the asset.
    bool init();

    // The path and query of an endpoint, and whether it is posted (otherwise fetched with GET).
    static const char* path(Endpoint endpoint);
    static bool isPost(Endpoint endpoint);
    std::string url(Endpoint endpoint) const { return host_ + path(endpoint); }

    // Sends to an endpoint of the host: its body posted, or fetched when the endpoint is a GET.
    void send(Endpoint endpoint, std::string_view body, Callback callback);
    void get(const std::string& url, Callback callback);
    // Sends CryptoUtils::encodeWithBase64(body).
    void post(const std::string& url, std::string_view body, Callback callback);

    // The JSON bodies of the posted endpoints, written with escaping so typed text stays one member.
    static std::string registerBody(std::string_view idfa);
    static std::string exchangeBody(std::string_view code, std::string_view idfa);
    static std::string notifyBody(std::string_view code);

    const std::string& getHost() const { return host_; }
    // A service host: "http://name[:port]" or "https://...", without a path. A host not on this
    // machine is always reached over https, so "http://" is turned into "https://" for it.
    // False (and `host_` unchanged) for anything else.
    bool setHost(std::string_view host, std::string* error = nullptr);
    static bool normalizeHost(std::string_view host, std::string& out, std::string* error);

    // The device identifier: a random one made on first use and kept in the writable directory.
    static std::string getIDFA();

    HttpClient& client() { return client_; }

  private:
    HttpClient client_;
    std::string host_ = kDefaultHost;
};

}  // namespace lodestar
