#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/CryptoUtils.h"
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
        service->setClock([this] { return now.load(); });
        if (!service->bind(&error)) throw std::runtime_error(error);
        thread = std::thread([this] { service->run(); });
        while (!service->isRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RunningService() {
        service->stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(service->port()); }

    Ptr<GameService> service;
    std::atomic<int64_t> now = 1766400000;  // 22 December 2025, 10:40 UTC
    std::thread thread;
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

}  // namespace lodestar::test
