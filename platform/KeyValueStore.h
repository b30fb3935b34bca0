#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ref.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lodestar {

// The persistent key-value store: one SQLite table in the writable directory, in WAL mode.
// Values set are visible at once and become durable at flush(); a crash or kill at any moment
// leaves every key at its old or its new value, never torn.
class KeyValueStore : public Ref {
  public:
    static constexpr const char* kFileName = "store.db";

    // The game's store: "store.db" in the writable directory, opened on first use.
    static KeyValueStore& getInstance();

    // Opens (or creates) a store file. A file that is not a readable database is renamed aside
    // with a timestamp and reported, and a fresh store is created in its place. Null when the
    // store cannot be created at all (error tells why).
    static Ptr<KeyValueStore> open(const std::string& path, std::string* error = nullptr);
    // Opens an existing store only to read it: nothing is created, renamed or written, and a file
    // that is not a readable store is refused (error tells why).
    static Ptr<KeyValueStore> openReadOnly(const std::string& path, std::string* error = nullptr);

    // The value under `key`, nothing when it is absent. When the database cannot be read at all
    // (locked by another program past the timeout, an I/O error) `failed` is set, so callers can
    // tell "no value" from "value unreadable" and never write defaults over real data.
    std::optional<std::string> get(std::string_view key, bool* failed = nullptr);
    std::string getString(std::string_view key, std::string_view def = {});
    bool setString(std::string_view key, std::string_view value);
    bool remove(std::string_view key);
    std::vector<std::string> keys();
    // Makes every value set so far durable.
    bool flush();
    // Several values that must change together: everything set so far is flushed, then the values
    // set until commit() become durable at once, and rollback() (or a failed commit) drops them all.
    bool begin();
    bool commit();
    void rollback();
    // Runs `steps`, which set several values: they become durable together when it answers true,
    // and none of them does when it answers false or the store fails. Inside an open transaction
    // the steps join it.
    bool together(const std::function<bool()>& steps);

    const std::string& path() const { return path_; }
    // Where a damaged file was moved by open(), empty when none was.
    const std::string& movedAsidePath() const { return movedAside_; }

    KeyValueStore() = default;
    ~KeyValueStore() override;

  private:
    bool openDatabase(std::string* error, bool readOnly = false);
    bool beginIfNeeded();
    void closeDatabase();
    void report(const char* what);
    // Runs a statement that changes the store with these texts bound in order; reports `what` failed.
    bool change(sqlite3_stmt* stmt, std::initializer_list<std::string_view> texts, const char* what);

    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* getStmt_ = nullptr;
    sqlite3_stmt* setStmt_ = nullptr;
    sqlite3_stmt* removeStmt_ = nullptr;
    bool inTransaction_ = false;
    bool explicitTransaction_ = false;
};

}  // namespace lodestar
