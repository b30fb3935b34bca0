/*
 * Accepts connections on one thread, turns away those from an address that has too many open, and
 * hands the rest to a thread pool that answers their HTTP requests. run() polls the listening
 * socket, asks admit() about the peer and queues serve(); the same task then closes the socket and
 * calls leave() to give the place back. Parsing and routing stay with cpp-httplib, which sees a
 * connection only as a Stream. stop() may come from another thread: stopping_ ends the loops, and
 * mutex_ guards both the connection counts and the closing of the listening socket.
 */
#include "service/GatedServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>
#include <type_traits>

namespace lodestar {

namespace {

// How often the accept loop looks whether it has been stopped.
constexpr int kStopPollMs = 100;

// Returns true when the socket is ready for `events`. A hang-up or an error counts as ready too,
// so that the call that follows reports it instead of the caller waiting out the timeout. A signal
// restarts the wait with the full timeout. poll ignores a negative descriptor, so the wait then
// simply times out.
bool waitFor(int socket, short events, int timeoutMs) {
    pollfd p{socket, events, 0};
    int r;
    do {
        r = poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

// Formats the address as digits, without a DNS lookup that could stall the accept loop. On failure
// the result is empty and `port` keeps its value; `port` may be null.
std::string numericHost(const sockaddr* address, socklen_t length, int* port) {
    char host[NI_MAXHOST] = "", service[NI_MAXSERV] = "";
    if (getnameinfo(address, length, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {};
    if (port) *port = std::atoi(service);
    return host;
}

// One accepted connection, plain or through TLS, read and written within the timeouts.
class ConnectionStream final : public httplib::Stream {
  public:
    ConnectionStream(int socket, SSL* ssl, int readTimeoutMs, int writeTimeoutMs)
        : socket_(socket), ssl_(ssl), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

    bool is_readable() const override { return waitReadable(readTimeoutMs_); }
    bool is_writable() const override { return waitFor(socket_, POLLOUT, writeTimeoutMs_); }
    // Bytes that OpenSSL has already decrypted no longer show up in poll, so they are looked for
    // first. Without this, a second request that came in the same TLS record as the first would
    // sit unread until the timeout.
    bool waitReadable(int timeoutMs) const {
        return (ssl_ && SSL_pending(ssl_) > 0) || waitFor(socket_, POLLIN, timeoutMs);
    }

    ssize_t read(char* data, size_t size) override {
        if (!is_readable()) return -1;
        // SSL_read takes an int, so a larger buffer is offered only up to INT_MAX.
        if (ssl_) return SSL_read(ssl_, data, int(std::min<size_t>(size, INT_MAX)));
        ssize_t n;
        do {
            n = recv(socket_, data, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }
    ssize_t write(const char* data, size_t size) override {
        if (!is_writable()) return -1;
        if (ssl_) return SSL_write(ssl_, data, int(std::min<size_t>(size, INT_MAX)));
        ssize_t n;
        do {
            // MSG_NOSIGNAL turns a write to a connection the peer has closed into an EPIPE error;
            // SIGPIPE would by default end the whole process.
            n = send(socket_, data, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            ip = numericHost(reinterpret_cast<sockaddr*>(&address), length, &port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            ip = numericHost(reinterpret_cast<sockaddr*>(&address), length, &port);
    }
    socket_t socket() const override { return socket_; }

  private:
    int socket_;
    SSL* ssl_;
    int readTimeoutMs_, writeTimeoutMs_;
};

// A request held in memory and the answer written beside it.
class TextStream final : public httplib::Stream {
  public:
    TextStream(const std::string& request, const std::string& remoteAddress)
        : request_(request), remoteAddress_(remoteAddress) {}

    bool is_readable() const override { return read_ < request_.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* data, size_t size) override {
        // read_ never passes the request's size, so the subtraction cannot wrap. With 8 of 10
        // bytes read, a call for 4 copies 2, and the next one returns 0, the end of the input.
        size_t n = std::min(size, request_.size() - read_);
        request_.copy(data, n, read_);
        read_ += n;
        return ssize_t(n);
    }
    ssize_t write(const char* data, size_t size) override {
        answer_.append(data, size);
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = remoteAddress_;
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8787;
    }
    socket_t socket() const override { return INVALID_SOCKET; }
    const std::string& answer() const { return answer_; }

  private:
    // Held by reference: the caller's string must outlive the stream, as it does in answerText().
    const std::string& request_;
    std::string remoteAddress_;
    size_t read_ = 0;
    std::string answer_;
};

// Joins a cpp-httplib server, plain or TLS, to the gate. Deriving from Base opens its protected
// timeouts, listening socket and process_request(), which GatedServer reaches only through the
// virtual methods overridden here.
template <class Base>
class Gated final : public Base, public GatedServer {
  public:
    template <class... Args>
    Gated(size_t workers, size_t perAddress, Args&&... args)
        : Base(std::forward<Args>(args)...), GatedServer(workers, perAddress) {}
    ~Gated() override {
        // Closes a socket that was bound but never run. After run() the release yields -1, so
        // nothing is closed twice.
        int socket = releaseListeningSocket();
        if (socket >= 0) close(socket);
    }

    httplib::Server& routes() override { return *this; }

    std::string answerText(const std::string& request, const std::string& remoteAddress) override {
        TextStream stream(request, remoteAddress);
        bool closed = false;
        this->process_request(stream, true, closed, [](httplib::Request&) {});
        return stream.answer();
    }

  protected:
    void serve(int socket) override {
        // poll wants milliseconds, while the server keeps seconds and microseconds apart: 5 s and
        // 500000 us become 5500.
        const int readMs = int(this->read_timeout_sec_ * 1000 + this->read_timeout_usec_ / 1000);
        const int writeMs = int(this->write_timeout_sec_ * 1000 + this->write_timeout_usec_ / 1000);
        // The socket's own timeouts bound what polling cannot: a TLS handshake, or a TLS record
        // that arrives only in part.
        timeval timeout{this->read_timeout_sec_, suseconds_t(this->read_timeout_usec_)};
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        timeout = {this->write_timeout_sec_, suseconds_t(this->write_timeout_usec_)};
        setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        int yes = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);

        SSL* ssl = nullptr;
        // Decided at compile time, because the plain server has no ssl_context() to call.
        if constexpr (std::is_base_of_v<httplib::SSLServer, Base>) {
            ssl = SSL_new(this->ssl_context());
            if (!ssl) return;
            // A failed handshake frees only the TLS state here; the task in run() that called
            // serve() closes the socket.
            if (SSL_set_fd(ssl, socket) != 1 || SSL_accept(ssl) != 1) {
                SSL_free(ssl);
                return;
            }
        }
        ConnectionStream stream(socket, ssl, readMs, writeMs);
        const size_t most = std::max<size_t>(1, this->keep_alive_max_count_);
        // Counting down tells which request is the last one allowed: with a limit of 3, `left` is
        // 3, 2, 1, and at 1 process_request is told to close the connection. stopping_ is looked
        // at between requests, so one that is being answered is finished first.
        for (size_t left = most; left > 0 && !stopping_; --left) {
            // The first request must begin within the read timeout, later ones within keep-alive's.
            if (!stream.waitReadable(left == most ? readMs : int(this->keep_alive_timeout_sec_ * 1000)))
                break;
            bool closed = false;
            if (!this->process_request(stream, left == 1, closed, [](httplib::Request&) {}) || closed) break;
        }
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
    }
    int listeningSocket() const override { return this->svr_sock_; }
    int releaseListeningSocket() override {
        // The exchange is atomic, so of several callers only one gets the descriptor and has to
        // close it.
        socket_t socket = this->svr_sock_.exchange(INVALID_SOCKET);
        return socket == INVALID_SOCKET ? -1 : socket;
    }
};

}  // namespace

std::unique_ptr<GatedServer> GatedServer::create(const std::string& certFile, const std::string& keyFile,
                                                 size_t workers, size_t perAddress, std::string* error) {
    if (certFile.empty() && keyFile.empty())
        return std::make_unique<Gated<httplib::Server>>(workers, perAddress);
    if (certFile.empty() || keyFile.empty()) {
        if (error) *error = "https needs both a certificate and a private key";
        return nullptr;
    }
    auto ssl =
        std::make_unique<Gated<httplib::SSLServer>>(workers, perAddress, certFile.c_str(), keyFile.c_str());
    if (!ssl->is_valid()) {
        if (error) *error = "cannot use the certificate " + certFile + " with the key " + keyFile;
        return nullptr;
    }
    return ssl;
}

GatedServer::~GatedServer() = default;

bool GatedServer::run() {
    if (listeningSocket() < 0) return false;
    // cpp-httplib listens with a backlog of 5: a burst of connections beyond it waits a second
    // for the kernel's retry before the gate even sees it.
    listen(listeningSocket(), SOMAXCONN);
    {
        httplib::ThreadPool pool(workers_);
        running_ = true;
        while (!stopping_) {
            const int listening = listeningSocket();
            // Returns at least every 100 ms or so to look at stopping_ again. After stop() has
            // shut the socket down, poll reports a hang-up, accept4 fails and the loop ends
            // without waiting out the interval.
            if (!waitFor(listening, POLLIN, kStopPollMs)) continue;
            sockaddr_storage peer{};
            socklen_t length = sizeof peer;
            int socket = accept4(listening, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
            // A failed accept costs only this turn of the loop. With no descriptor free the
            // connection stays pending and poll returns at once, so the short sleep keeps the loop
            // from spinning.
            if (socket < 0) {
                // Out of descriptors: the connections being served will free some.
                if (errno == EMFILE || errno == ENFILE)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            std::string address = numericHost(reinterpret_cast<sockaddr*>(&peer), length, nullptr);
            // Counted here and not in the worker, so connections still queued for a worker count
            // as open too.
            if (!admit(address)) {
                close(socket);
                continue;
            }
            // `socket` and `address` are captured by copy, because the loop's variables are gone
            // by the time the task runs. leave() comes after close(), so an address gets its place
            // back only once the descriptor is released.
            pool.enqueue([this, socket, address] {
                serve(socket);
                shutdown(socket, SHUT_RDWR);
                close(socket);
                leave(address);
            });
        }
        pool.shutdown();  // waits for the connections being served; each ends within its timeouts
    }
    {
        std::lock_guard lock(mutex_);
        int listening = releaseListeningSocket();
        if (listening >= 0) close(listening);
    }
    running_ = false;
    return true;
}

void GatedServer::stop() {
    // Set before the socket is shut down, so the loop that this wakes finds the flag. Nothing
    // resets it: a stopped server cannot be run again.
    stopping_ = true;
    // The accept loop closes the socket itself (under the lock, so that its number is not
    // reused while this shuts it down).
    std::lock_guard lock(mutex_);
    int listening = listeningSocket();
    if (listening >= 0) shutdown(listening, SHUT_RDWR);
}

// The test and the increment share one lock, and a new address starts at 0. With a limit of 2, the
// third connection is refused until leave() has been called for one of the others.
bool GatedServer::admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    size_t& open = connections_[address];
    if (open >= perAddress_) return false;
    ++open;
    return true;
}

void GatedServer::leave(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = connections_.find(address);
    // Erasing at zero keeps the map from growing with every address that ever connected.
    if (it != connections_.end() && --it->second == 0) connections_.erase(it);
}

}  // namespace lodestar
