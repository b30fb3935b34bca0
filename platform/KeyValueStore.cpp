/*
 * Keeps string pairs in one SQLite table and gathers writes into transactions. The first change
 * after a flush opens a transaction, later changes join it and flush() commits it; reads use the
 * same connection and so see uncommitted values. inTransaction_ tells that a transaction is open,
 * explicitTransaction_ that begin() opened it, in which case flush() leaves it to commit().
 * Opening prepares the statements that get() and change() reuse.
 */
#include "platform/KeyValueStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/FileUtils.h"

namespace lodestar {

namespace {

// Extended result codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff gives 11, SQLITE_CORRUPT.
bool isDamagedCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves `from` to `to` without ever replacing an existing file: false (errno EEXIST) when `to` exists.
bool moveWithoutReplacing(const std::string& from, const std::string& to) {
    // link() fails when the target name exists, whereas rename() would replace that file.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Moves a damaged store file (and its journal files) to a name no other file has: the time, then
// a number that grows until the name is free. Empty when it could not be moved.
std::string moveAside(const std::string& path, std::string* error) {
    std::string stem = path + ".damaged-" + timestamp();
    for (int n = 1; n < 10000; ++n) {
        std::string aside = n == 1 ? stem : stem + "-" + std::to_string(n);
        std::error_code ec;
        bool taken = false;
        // All three names must be free, since the journal files take matching names.
        // symlink_status does not follow links, so a dangling link counts as taken, as does a name
        // whose status cannot be read.
        for (const char* suffix : {"", "-wal", "-shm"})
            taken = taken || std::filesystem::symlink_status(aside + suffix, ec).type() !=
                                 std::filesystem::file_type::not_found;
        if (taken) continue;
        if (!moveWithoutReplacing(path, aside)) {
            // Another process can take the name after the test above; the next number is tried
            // then.
            if (errno == EEXIST) continue;
            *error = "cannot move the damaged store aside: " + std::string(std::strerror(errno));
            return {};
        }
        // SQLite finds the journal files by the database name plus suffix, so they move along with
        // it and do not end up beside the fresh store.
        for (const char* suffix : {"-wal", "-shm"})
            if (std::filesystem::exists(path + suffix, ec))
                moveWithoutReplacing(path + suffix, aside + suffix);
        return aside;
    }
    *error = "cannot find a free name to move the damaged store aside";
    return {};
}

}  // namespace

KeyValueStore& KeyValueStore::getInstance() {
    static Ptr<KeyValueStore> instance = [] {
        std::string error;
        std::string path = FileUtils::getInstance().getWritablePath() + "/" + kFileName;
        Ptr<KeyValueStore> store = open(path, &error);
        if (!store) {
            // The in-memory store lets reads and writes go on working until the program ends.
            std::fprintf(stderr, "lodestar: %s; nothing will be saved this session\n", error.c_str());
            store = open(":memory:", &error);
        }
        return store;
    }();
    return *instance;
}

Ptr<KeyValueStore> KeyValueStore::open(const std::string& path, std::string* error) {
    Ptr<KeyValueStore> store = make<KeyValueStore>();
    store->path_ = path;
    std::string err;
    if (store->openDatabase(&err)) return store;
    if (path != ":memory:" && err.rfind("damaged:", 0) == 0) {
        // Keep the unreadable file for inspection instead of writing over it.
        store->closeDatabase();
        // Cuts off the 8 characters of "damaged:". The copy is needed because moveAside() writes
        // its own message into err.
        std::string damage = err.substr(8);
        std::string aside = moveAside(path, &err);
        if (aside.empty()) {
            if (error) *error = path + ": " + damage + "; " + err;
            return nullptr;
        }
        std::fprintf(stderr, "lodestar: the store %s is not a readable database (%s); moved it to %s\n",
                     path.c_str(), damage.c_str(), aside.c_str());
        store->movedAside_ = aside;
        if (store->openDatabase(&err)) return store;
    }
    if (error) *error = path + ": " + err;
    return nullptr;
}

Ptr<KeyValueStore> KeyValueStore::openReadOnly(const std::string& path, std::string* error) {
    Ptr<KeyValueStore> store = make<KeyValueStore>();
    store->path_ = path;
    std::string err;
    if (store->openDatabase(&err, true)) return store;
    if (err.rfind("damaged:", 0) == 0) err = "not a readable store (" + err.substr(8) + ")";
    if (error) *error = path + ": " + err;
    return nullptr;
}

bool KeyValueStore::openDatabase(std::string* error, bool readOnly) {
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = path_;
    std::error_code ec;
    // immutable=1 makes SQLite ignore any journal, so this is right only when neither journal file
    // exists; otherwise committed values still in the -wal file would be missed.
    if (readOnly && !std::filesystem::exists(path_ + "-wal", ec) &&
        !std::filesystem::exists(path_ + "-shm", ec)) {
        // No game has the store open and the file holds everything: read it as it is, or SQLite
        // would leave empty journal files beside it.
        name = "file:";
        for (char c : path_) {
            // These characters have a meaning of their own in a URI, so "a#b" becomes "a%23b".
            if (c == '%' || c == '?' || c == '#') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                name += escaped;
            } else {
                name += c;
            }
        }
        name += "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open usually still yields a handle, which holds the message and has to be closed.
    if (rc != SQLITE_OK) {
        *error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        closeDatabase();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // Opening alone reads little of the file, so the count makes a damaged file or, when
    // read-only, a missing table show up here. With WAL, synchronous=FULL syncs the log at each
    // commit, which is what makes flush() durable.
    const char* setup =
        readOnly ? "SELECT count(*) FROM kv;"
                 : "PRAGMA journal_mode=WAL;"
                   "PRAGMA synchronous=FULL;"
                   "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                   "WITHOUT ROWID;"
                   "SELECT count(*) FROM kv;";
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key=?1", -1, &getStmt_, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(
            db_, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=?2", -1,
            &setStmt_, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key=?1", -1, &removeStmt_, nullptr);
    }
    // The "damaged:" prefix is how open() recognises a file to move aside. The message must be
    // copied before closeDatabase() frees the handle it belongs to.
    if (rc != SQLITE_OK) {
        *error = (isDamagedCode(rc) ? "damaged:" : "") + std::string(sqlite3_errmsg(db_));
        closeDatabase();
        return false;
    }
    return true;
}

// Can run more than once, as after a failed open and again in the destructor: finalizing a null
// statement does nothing, and every pointer is nulled.
void KeyValueStore::closeDatabase() {
    for (sqlite3_stmt** s : {&getStmt_, &setStmt_, &removeStmt_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    inTransaction_ = false;
    explicitTransaction_ = false;
}

// Commits pending single changes. A transaction from begin() that was not committed is passed over
// by flush() and is rolled back by the close.
KeyValueStore::~KeyValueStore() {
    if (db_) flush();
    closeDatabase();
}

void KeyValueStore::report(const char* what) {
    std::fprintf(stderr, "lodestar: store %s: %s failed: %s\n", path_.c_str(), what,
                 db_ ? sqlite3_errmsg(db_) : "closed");
}

bool KeyValueStore::beginIfNeeded() {
    if (inTransaction_) return true;
    // IMMEDIATE takes the write lock now, so a competing writer is noticed here and not at a later
    // statement.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        report("begin");
        return false;
    }
    inTransaction_ = true;
    return true;
}

std::optional<std::string> KeyValueStore::get(std::string_view key, bool* failed) {
    if (failed) *failed = false;
    if (!db_) {
        if (failed) *failed = true;
        return std::nullopt;
    }
    sqlite3_reset(getStmt_);
    // SQLITE_STATIC means SQLite keeps only the pointer, so the binding is cleared before the
    // caller's key can go away.
    sqlite3_bind_text(getStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<std::string> out;
    int rc = sqlite3_step(getStmt_);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(getStmt_, 0));
        // The explicit length keeps zero bytes inside a value.
        out = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(getStmt_, 0)));
    } else if (rc != SQLITE_DONE) {
        report("get");
        if (failed) *failed = true;
    }
    // A statement left on a row would keep its read transaction open.
    sqlite3_reset(getStmt_);
    sqlite3_clear_bindings(getStmt_);
    return out;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view def) {
    auto v = get(key);
    return v ? *v : std::string(def);
}

bool KeyValueStore::setString(std::string_view key, std::string_view value) {
    return change(setStmt_, {key, value}, "set");
}

// Removing an absent key also succeeds, as the DELETE then simply touches no row.
bool KeyValueStore::remove(std::string_view key) {
    return change(removeStmt_, {key}, "remove");
}

bool KeyValueStore::change(sqlite3_stmt* stmt, std::initializer_list<std::string_view> texts,
                           const char* what) {
    if (!db_ || !beginIfNeeded()) return false;
    sqlite3_reset(stmt);
    int index = 1;
    for (std::string_view text : texts)
        sqlite3_bind_text(stmt, index++, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        report(what);
        return false;
    }
    return true;
}

std::vector<std::string> KeyValueStore::keys() {
    std::vector<std::string> out;
    if (!db_) return out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key FROM kv ORDER BY key", -1, &stmt, nullptr) != SQLITE_OK) {
        report("list");
        return out;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return out;
}

bool KeyValueStore::flush() {
    if (!db_) return false;
    if (!inTransaction_ || explicitTransaction_) return true;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        report("flush");
        // A failed COMMIT can leave the transaction open; rolling back drops everything set since
        // the last flush.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        inTransaction_ = false;
        return false;
    }
    inTransaction_ = false;
    return true;
}

bool KeyValueStore::begin() {
    // Flushing first keeps earlier changes out of the group, so a rollback cannot drop them. A
    // second begin() inside the group answers false.
    if (!db_ || explicitTransaction_ || !flush() || !beginIfNeeded()) return false;
    explicitTransaction_ = true;
    return true;
}

bool KeyValueStore::commit() {
    if (!explicitTransaction_) return false;
    // Must be cleared first, or flush() would return true without committing.
    explicitTransaction_ = false;
    return flush();
}

void KeyValueStore::rollback() {
    if (!db_ || !inTransaction_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
    explicitTransaction_ = false;
}

bool KeyValueStore::together(const std::function<bool()>& steps) {
    // Joined steps only report their result; committing or rolling back is left to whoever opened
    // the transaction.
    if (explicitTransaction_) return steps();
    if (!begin()) return false;
    if (!steps()) {
        rollback();
        return false;
    }
    return commit();
}

}  // namespace lodestar
