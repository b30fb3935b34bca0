#include "service/GameService.h"

#include <httplib.h>

#include <ctime>

#include "core/CryptoUtils.h"
#include "platform/Json.h"
#include "platform/JsonWriter.h"

namespace lodestar {

namespace {

constexpr const char* kContentType = "text/plain; charset=utf-8";
constexpr const char* kCodeKey = "exchangeCodeQuorvexGame";
constexpr size_t kMaxIdfaLength = 128;

void answer(httplib::Response& res, int status, const JsonWriter& json) {
    res.status = status;
    res.set_content(CryptoUtils::encodeWithBase64(json.str()), kContentType);
}

void refuse(httplib::Response& res, std::string_view why) {
    JsonWriter w;
    w.beginObject().member("code", -1).member("error", why).endObject();
    answer(res, 400, w);
}

// The decoded JSON object of a request body; null (and the answer set to 400) when the body is
// not the codec's text of a JSON object.
Ptr<JsonDocument> readBody(const httplib::Request& req, httplib::Response& res) {
    std::string text = CryptoUtils::decodeWithBase64(req.body);
    Ptr<JsonDocument> doc = text.empty() ? nullptr : parseJsonQuietly(text);
    if (!doc || !doc->root().isObject()) {
        refuse(res, "the body is not an encoded JSON object");
        return nullptr;
    }
    return doc;
}

// A text member that must be present; refuses the request otherwise.
bool readText(const JsonValue& object, std::string_view key, size_t maxLength, std::string& out,
              httplib::Response& res) {
    JsonValue v = object.member(key);
    if (!v.isString() || v.asString().size() > maxLength) {
        refuse(res,
               JsonWriter::quote(key) + " must be text of at most " + std::to_string(maxLength) + " bytes");
        return false;
    }
    out = v.asString();
    return true;
}

}  // namespace

GameService::GameService() : clock_([] { return int64_t(std::time(nullptr)); }) {}
GameService::~GameService() {
    stop();
}

Ptr<GameService> GameService::create(const Options& options, std::string* error) {
    Ptr<GameService> service = make<GameService>();
    service->options_ = options;
    service->database_ = ServiceDatabase::open(options.database, error);
    if (!service->database_) return nullptr;
    service->server_ =
        GatedServer::create(options.certFile, options.keyFile, kWorkers, kMaxConnectionsPerAddress, error);
    if (!service->server_) return nullptr;
    service->route();
    return service;
}

void GameService::route() {
    httplib::Server& s = server_->routes();
    s.set_payload_max_length(kMaxBodyBytes);
    // A request is a few hundred bytes: a client that pauses longer than this within it is dropped,
    // so slow clients free their worker soon.
    s.set_read_timeout(kReadTimeoutSeconds, 0);
    s.set_write_timeout(kReadTimeoutSeconds, 0);
    // Idle connections are dropped soon: the game asks rarely, and stopping waits for them.
    s.set_keep_alive_timeout(1);
    s.set_keep_alive_max_count(kKeepAliveMaxRequests);
    // Address reuse for quick restarts, but no port sharing: a second service on the same port
    // (with another database) must fail to start instead of taking half the requests.
    s.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The game never compresses its bodies, and a compressed one would be inflated past the size
    // limit before any handler sees it: refused before it is read.
    s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        std::string encoding = req.get_header_value("Content-Encoding");
        if (encoding.empty() || encoding == "identity") return httplib::Server::HandlerResponse::Unhandled;
        refuse(res, "compressed bodies are not accepted");
        res.status = 415;
        res.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });
    // Each path serves several methods, told by the "method" query parameter.
    auto byMethod = [this](std::vector<std::pair<std::string, Handler>> methods) {
        return [this, methods](const httplib::Request& req, httplib::Response& res) {
            std::string method = req.get_param_value("method");
            for (const auto& [name, handler] : methods)
                if (name == method) return (this->*handler)(req, res);
            res.status = 404;
        };
    };
    std::string base = kBasePath;
    s.Post(base + "register", byMethod({{"record", &GameService::handleRegister}}));
    s.Get(base + "exchange", byMethod({{"check", &GameService::handleCheck}}));
    s.Post(base + "exchange",
           byMethod({{"exchange", &GameService::handleExchange}, {"notify", &GameService::handleNotify}}));
    s.Get(base + "tower", byMethod({{"obtain", &GameService::handleTower}}));
}

bool GameService::bind(std::string* error) {
    if (options_.port == 0) {
        port_ = server_->routes().bind_to_any_port(options_.address);
        if (port_ > 0) return true;
    } else if (options_.port > 0 && options_.port < 65536 &&
               server_->routes().bind_to_port(options_.address, options_.port)) {
        port_ = options_.port;
        return true;
    }
    if (error) *error = "cannot listen on " + options_.address + ":" + std::to_string(options_.port);
    return false;
}

std::string GameService::answerText(const std::string& request, const std::string& remoteAddress) {
    return server_->answerText(request, remoteAddress);
}

bool GameService::run() {
    return server_->run();
}

bool GameService::isRunning() const {
    return server_ && server_->isRunning();
}

void GameService::stop() {
    if (server_) server_->stop();
}

void GameService::handleRegister(const httplib::Request& req, httplib::Response& res) {
    Ptr<JsonDocument> body = readBody(req, res);
    std::string idfa;
    if (!body || !readText(body->root(), "idfa", kMaxIdfaLength, idfa, res)) return;
    int64_t now = clock_();
    JsonWriter w;
    // A device without an identifier still gets the time; there is nothing to record.
    if (!idfa.empty()) {
        ServiceDatabase::Visit visit = database_->recordDevice(idfa, req.remote_addr, now);
        if (visit.retryAfter > 0) {
            w.beginObject().member("code", 3).member("retryAfter", visit.retryAfter).endObject();
            res.set_header("Retry-After", std::to_string(visit.retryAfter));
            return answer(res, 429, w);
        }
        if (!visit.recorded) {
            res.status = 500;
            return;
        }
    }
    w.beginObject().member("time", now).endObject();
    answer(res, 200, w);
}

void GameService::handleCheck(const httplib::Request&, httplib::Response& res) {
    JsonWriter w;
    w.beginObject().member("code", database_->hasRedeemableCodes() ? 1 : 0).endObject();
    answer(res, 200, w);
}

void GameService::handleExchange(const httplib::Request& req, httplib::Response& res) {
    Ptr<JsonDocument> body = readBody(req, res);
    std::string code, idfa;
    if (!body || !readText(body->root(), kCodeKey, ServiceDatabase::kMaxCodeLength, code, res) ||
        !readText(body->root(), "idfa", kMaxIdfaLength, idfa, res))
        return;
    ServiceDatabase::Redemption r = database_->redeem(code, idfa, req.remote_addr, clock_());
    JsonWriter w;
    w.beginObject();
    switch (r.outcome) {
        case ServiceDatabase::Outcome::Paid:
            w.member("code", 0).member("diamond", r.diamonds).endObject();
            return answer(res, 200, w);
        case ServiceDatabase::Outcome::Unknown:
            w.member("code", 1).member("diamond", 0).endObject();
            return answer(res, 200, w);
        case ServiceDatabase::Outcome::AlreadyRedeemed:
            w.member("code", 2).member("diamond", 0).endObject();
            return answer(res, 200, w);
        case ServiceDatabase::Outcome::TooManyFailures:
            w.member("code", 3).member("diamond", 0).member("retryAfter", r.retryAfter).endObject();
            res.set_header("Retry-After", std::to_string(r.retryAfter));
            return answer(res, 429, w);
        case ServiceDatabase::Outcome::Error:
            res.status = 500;
            return;
    }
}

void GameService::handleNotify(const httplib::Request& req, httplib::Response& res) {
    Ptr<JsonDocument> body = readBody(req, res);
    std::string code;
    if (!body || !readText(body->root(), kCodeKey, ServiceDatabase::kMaxCodeLength, code, res)) return;
    JsonWriter w;
    w.beginObject().member("code", database_->confirm(code, clock_()) ? 0 : 1).endObject();
    answer(res, 200, w);
}

void GameService::handleTower(const httplib::Request&, httplib::Response& res) {
    // The tower reads the time as a decimal string.
    JsonWriter w;
    w.beginObject().member("code", 100).member("time", std::to_string(clock_())).endObject();
    answer(res, 200, w);
}

}  // namespace lodestar
