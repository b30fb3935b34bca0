#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lodestar {

struct HttpResponse {
    bool ok = false;    // a 2xx answer that arrived whole
    long status = 0;    // HTTP status, 0 when no answer came (refused, timeout, cancelled)
    std::string body;   // the answer's body (also kept for non-2xx answers)
    std::string error;  // why the request failed; empty when ok
};

using HttpCallback = std::function<void(const HttpResponse&)>;

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;                  // sent with POST
};

// The engine's HTTP client. Requests run on one background worker thread (libcurl multi
// interface, so several can be in flight at once); each request's callback is called exactly once,
// on the main thread, through MainThreadQueue: the frame loop delivers it. Only http and https
// URLs are accepted; https always verifies the peer and its host name.
class HttpClient {
  public:
    struct Limits {
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds totalTimeout{15000};
        size_t maxResponseBytes = 1024 * 1024;
    };

    HttpClient();
    ~HttpClient();  // shutdown()
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void get(const std::string& url, std::vector<std::string> headers, HttpCallback callback);
    void post(const std::string& url, std::vector<std::string> headers, std::string body,
              HttpCallback callback);
    void send(HttpRequest request, HttpCallback callback);

    // Limits apply to requests sent after the call.
    void setLimits(const Limits& limits);
    Limits getLimits() const;

    // Certificates (PEM, one or more) that https peers are verified against instead of the
    // system's store; the empty blob goes back to the system's store.
    void setCaCertificates(std::string pem);
    // Reads the CA blob from an asset; false (and the previous setting kept) when it is missing.
    bool setCaCertificatesFromAsset(const std::string& assetPath, std::string* error = nullptr);

    // Cancels every request still in flight (each gets its failure "cancelled", posted like any
    // answer) and stops the worker. Later requests fail at once with "client shut down".
    // Never blocks longer than the worker needs to notice, whatever the network does.
    void shutdown();

    struct Transfer;

  private:
    void run();
    void deliver(std::unique_ptr<Transfer> transfer, HttpResponse response);
    void fail(HttpCallback callback, std::string error);

    mutable std::mutex mutex_;
    std::deque<std::unique_ptr<Transfer>> queued_;
    Limits limits_;
    std::string caBlob_;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*, owned by the worker once started
    std::thread worker_;
};

}  // namespace lodestar
