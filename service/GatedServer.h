#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
}  // namespace httplib

namespace lodestar {

// An HTTP or HTTPS server (cpp-httplib's routes and request handling) behind an accept loop of
// its own: a connection from an address that already holds `perAddress` open connections is
// closed as soon as it is accepted, before it takes a worker, so slow clients from one address
// cannot occupy the pool that everyone else needs. Every request is read and answered with the
// server's read and write timeouts and keep-alive limits.
class GatedServer {
  public:
    // HTTP when both files are empty, else HTTPS with the certificate and private key (PEM
    // files); null with `error` when they cannot be used.
    static std::unique_ptr<GatedServer> create(const std::string& certFile, const std::string& keyFile,
                                               size_t workers, size_t perAddress, std::string* error);
    virtual ~GatedServer();

    // The routes, handlers and timeouts (set them before run).
    virtual httplib::Server& routes() = 0;

    // The answer, as the text a client would receive, to one request given as the text a client
    // would send from `remoteAddress`: the request handling without a network.
    virtual std::string answerText(const std::string& request, const std::string& remoteAddress) = 0;

    // Serves until stop() (from any thread); false when nothing was bound.
    bool run();
    void stop();
    bool isRunning() const { return running_; }

  protected:
    GatedServer(size_t workers, size_t perAddress) : workers_(workers), perAddress_(perAddress) {}

    // Answers the requests of one accepted connection, as many as keep-alive allows.
    virtual void serve(int socket) = 0;
    virtual int listeningSocket() const = 0;
    // Gives up the listening socket (the caller closes it); -1 when there is none.
    virtual int releaseListeningSocket() = 0;

    std::atomic<bool> stopping_ = false;

  private:
    bool admit(const std::string& address);
    void leave(const std::string& address);

    const size_t workers_;
    const size_t perAddress_;
    std::atomic<bool> running_ = false;
    mutable std::mutex mutex_;
    std::map<std::string, size_t> connections_;  // address -> open connections
};

}  // namespace lodestar
