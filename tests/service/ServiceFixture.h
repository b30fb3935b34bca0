#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/CryptoUtils.h"
#include "core/HttpUtils.h"
#include "platform/Json.h"
#include "service/GameService.h"
#include "support/TestSupport.h"

namespace lodestar::test {

// A game service of the test's own on a free loopback port, with a clock the test sets.
class RunningService {
  public:
    explicit RunningService(const std::string& database, GameService::Options options = {}) {
        options.port = 0;
        options.database = database;
        std::string error;
        service = GameService::create(options, &error);
        if (!service) throw std::runtime_error(error);
        // Every answer that carries the time reads the clock: held, the answer waits there.
        service->setClock([this] {
            std::unique_lock<std::mutex> lock(gateMutex_);
            ++clockReads_;
            gateOpened_.wait(lock, [this] { return !held_; });
            return now.load();
        });
        if (!service->bind(&error)) throw std::runtime_error(error);
        thread = std::thread([this] { service->run(); });
        while (!service->isRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RunningService() {
        release();  // stopping waits for every answer in progress
        service->stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(service->port()); }

    // Holds back every answer that reads the clock until release(): what the game shows while it
    // waits can then be seen however quickly the machine would otherwise have answered.
    void hold() {
        std::lock_guard<std::mutex> lock(gateMutex_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(gateMutex_);
            held_ = false;
        }
        gateOpened_.notify_all();
    }
    // How many requests have read the clock (held ones included).
    int clockReads() {
        std::lock_guard<std::mutex> lock(gateMutex_);
        return clockReads_;
    }

    Ptr<GameService> service;
    std::atomic<int64_t> now = 1766400000;  // 22 December 2025, 10:40 UTC
    std::thread thread;

  private:
    std::mutex gateMutex_;
    std::condition_variable gateOpened_;
    bool held_ = false;
    int clockReads_ = 0;
};

// Every row of every table, to show that a refused request changed nothing.
inline std::string dumpDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string out;
    for (const char* table : {"devices", "codes", "failures"}) {
        std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY 1";
        sqlite3_exec(
            db, sql.c_str(),
            [](void* text, int n, char** values, char**) {
                auto& s = *static_cast<std::string*>(text);
                for (int i = 0; i < n; ++i)
                    s += std::string(values[i] ? values[i] : "NULL") + "|";
                s += "\n";
                return 0;
            },
            &out, nullptr);
        out += "--\n";
    }
    sqlite3_close(db);
    return out;
}

// The decoded JSON of an answer body (null when it is not the codec's JSON).
inline Ptr<JsonDocument> decodeAnswer(const std::string& body) {
    return parseJsonQuietly(CryptoUtils::decodeWithBase64(body));
}

// The service program, lodestar-service, as built.
inline std::string program() {
    return buildDir() + "/service/lodestar-service";
}

// The program as a child process; its first line of output names the port it listens on.
class ServiceProcess {
  public:
    explicit ServiceProcess(const std::string& home, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {program(), "--home", home, "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256] = {};
        if (!fgets(line, sizeof line, f)) throw std::runtime_error("the service printed nothing");
        fclose(f);
        std::string text = line;
        port_ = std::stoi(text.substr(text.rfind(':') + 1));
    }
    ~ServiceProcess() {
        if (pid_ > 0) stop(SIGTERM);
    }
    // Answers the exit status (-signal when killed).
    int stop(int sig) {
        kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    std::string redeem(const std::string& code, const std::string& idfa = "device-1") {
        return post(HttpUtils::Endpoint::Exchange, HttpUtils::exchangeBody(code, idfa)).second;
    }
    // Answers the status and the decoded answer.
    std::pair<int, std::string> post(HttpUtils::Endpoint endpoint, const std::string& json) {
        httplib::Client client("127.0.0.1", port_);
        auto res =
            client.Post(HttpUtils::path(endpoint), CryptoUtils::encodeWithBase64(json), "application/json");
        if (!res) return {0, "<no answer>"};
        return {res->status, CryptoUtils::decodeWithBase64(res->body)};
    }

    int port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Runs `lodestar-service add-codes ...` and answers its output (one code a line) and status.
inline std::pair<int, std::string> addCodes(const std::string& home, const std::string& args) {
    CommandRun run = runCommand(program() + " add-codes --home " + home + " " + args + " 2>&1");
    return {run.status, run.out};
}

}  // namespace lodestar::test
