/*
 * Runs HTTP requests on a worker thread and posts their results to the main thread. send() wraps a
 * request in a Transfer and queues it under the mutex; run() takes the queue over, configures each
 * transfer, drives them all through one curl multi handle and turns each finished one into a
 * response. The mutex guards the queue, the settings and the stop flag, while the active transfers
 * belong to the worker alone. shutdown() must join the worker before the multi handle goes away.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include "platform/FileUtils.h"
#include "platform/MainThreadQueue.h"

namespace lodestar {

// Everything one request needs until it ends. curl keeps pointers to this object and into its
// strings and error buffer, so it must stay at one address: it is held by unique_ptr, and only
// that pointer moves between containers.
struct HttpClient::Transfer {
    HttpRequest request;
    HttpCallback callback;
    Limits limits;
    std::string caBlob;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle refers to the header list, so it goes first. It must already have been
        // removed from the multi handle. Both pointers may be null when configure() gave up early.
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

namespace {

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t n = size * count;
    // Counts the bytes that really arrive, which also covers answers that declare no length. With
    // the default limit of 1048576, a body of 1048000 bytes refuses a further piece of 16384.
    if (t->body.size() + n > t->limits.maxResponseBytes) {
        t->tooLarge = true;
        return 0;  // makes curl abort the transfer
    }
    t->body.append(data, n);
    return n;
}

std::string tooLargeMessage(size_t limit) {
    return "answer larger than " + std::to_string(limit) + " bytes refused";
}

// Prepares the easy handle; answers an error text when the request cannot be sent at all.
std::string configure(HttpClient::Transfer& t) {
    const std::string& url = t.request.url;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return "only http and https URLs are supported: " + url;
    t.easy = curl_easy_init();
    if (!t.easy) return "could not create a transfer";
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // curl must not use signals for its timeouts here, because it runs on a thread of a larger
    // program.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.limits.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t.limits.totalTimeout.count()));
    // Refuses an answer by its declared length before the body is read; writeBody() handles the
    // rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.maxResponseBytes));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.caBlob.empty()) {
        // Only the small blob struct may be temporary. The certificate bytes are not copied, which
        // is why each transfer keeps its own caBlob.
        curl_blob blob{t.caBlob.data(), t.caBlob.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    for (const std::string& h : t.request.headers)
        t.headerList = curl_slist_append(t.headerList, h.c_str());
    if (t.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    if (t.request.method == HttpRequest::Method::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The explicit size lets a body contain zero bytes. curl does not copy the body, so the
        // request must live as long as the transfer.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.c_str());
    }
    return {};
}

HttpResponse finish(HttpClient::Transfer& t, CURLcode code) {
    HttpResponse r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    // Checked before the general error, since an abort by writeBody() reaches us as a mere write
    // error. The HTTP status is kept in this case.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = tooLargeMessage(t.limits.maxResponseBytes);
        return r;
    }
    if (code != CURLE_OK) {
        // The status line may have arrived before the transfer broke off, but a partial answer
        // must not look like one that came.
        r.status = 0;
        r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        return r;
    }
    r.body = std::move(t.body);
    r.ok = r.status >= 200 && r.status < 300;
    if (!r.ok) r.error = "HTTP status " + std::to_string(r.status);
    return r;
}

}  // namespace

HttpClient::HttpClient() {
    // The queue must outlive the client: constructing it first orders the static destructors.
    MainThreadQueue::getInstance();
    // Global setup happens once per process, however many clients are made. If it or the multi
    // handle fails, no worker starts and send() reports every request as unavailable.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (curlReady) multi_ = curl_multi_init();
    if (multi_) worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::get(const std::string& url, std::vector<std::string> headers, HttpCallback callback) {
    send({HttpRequest::Method::Get, url, std::move(headers), {}}, std::move(callback));
}

void HttpClient::post(const std::string& url, std::vector<std::string> headers, std::string body,
                      HttpCallback callback) {
    send({HttpRequest::Method::Post, url, std::move(headers), std::move(body)}, std::move(callback));
}

void HttpClient::send(HttpRequest request, HttpCallback callback) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->callback = std::move(callback);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked under the same lock that queues the transfer, so a request is either refused
        // here or seen by the worker's last look at the queue. shutdown() clears multi_ only after
        // setting stopping_, which is tested first.
        if (stopping_ || !multi_) {
            fail(std::move(t->callback), stopping_ ? "client shut down" : "HTTP is unavailable");
            return;
        }
        // A copy of the settings per transfer, so later changes do not affect requests already
        // sent.
        t->limits = limits_;
        t->caBlob = caBlob_;
        queued_.push_back(std::move(t));
        // If the worker is not polling at this moment, its next poll returns at once, so the
        // wake-up is not lost.
        curl_multi_wakeup(multi_);
    }
}

void HttpClient::setLimits(const Limits& limits) {
    std::lock_guard<std::mutex> lock(mutex_);
    limits_ = limits;
}

HttpClient::Limits HttpClient::getLimits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return limits_;
}

void HttpClient::setCaCertificates(std::string pem) {
    std::lock_guard<std::mutex> lock(mutex_);
    caBlob_ = std::move(pem);
}

bool HttpClient::setCaCertificatesFromAsset(const std::string& assetPath, std::string* error) {
    std::optional<std::string> pem = FileUtils::getInstance().readAsset(assetPath, error);
    if (!pem) return false;
    setCaCertificates(std::move(*pem));
    return true;
}

void HttpClient::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        if (multi_) curl_multi_wakeup(multi_);
    }
    // Joined without holding the mutex, which the worker needs in order to see stopping_.
    if (worker_.joinable()) worker_.join();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
}

void HttpClient::fail(HttpCallback callback, std::string error) {
    HttpResponse r;
    r.error = std::move(error);
    // Captures the callback and response but not the client, so a posted result can still be
    // delivered after the client is gone.
    MainThreadQueue::getInstance().post([callback = std::move(callback), r = std::move(r)] {
        if (callback) callback(r);
    });
}

void HttpClient::deliver(std::unique_ptr<Transfer> transfer, HttpResponse response) {
    MainThreadQueue::getInstance().post([callback = std::move(transfer->callback), r = std::move(response)] {
        if (callback) callback(r);
    });
}

void HttpClient::run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> incoming;
        bool stop;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop = stopping_;
            // Takes the whole queue in one step, so senders never wait for curl's work.
            incoming.swap(queued_);
        }
        if (stop) {
            for (auto& t : active) {
                // Handles must leave the multi handle before `active` is destroyed on return and
                // cleans them up.
                curl_multi_remove_handle(multi, t->easy);
                fail(std::move(t->callback), "cancelled");
            }
            for (auto& t : incoming)
                fail(std::move(t->callback), "cancelled");
            return;
        }
        for (auto& t : incoming) {
            std::string error = configure(*t);
            if (error.empty() && curl_multi_add_handle(multi, t->easy) != CURLM_OK) error = "could not start";
            if (!error.empty()) {
                fail(std::move(t->callback), std::move(error));
                continue;
            }
            active.push_back(std::move(t));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Read out first, because the message is no longer valid once the handle is removed.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            curl_multi_remove_handle(multi, easy);
            for (auto it = active.begin(); it != active.end(); ++it) {
                if ((*it)->easy != easy) continue;
                // Taken out of the vector before the erase, which would otherwise destroy the
                // transfer that finish() still reads.
                std::unique_ptr<Transfer> t = std::move(*it);
                active.erase(it);
                HttpResponse r = finish(*t, code);
                deliver(std::move(t), std::move(r));
                break;
            }
        }
        // Sleeps until a socket is ready, a timeout is due or send()/shutdown() wakes it.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

}  // namespace lodestar
