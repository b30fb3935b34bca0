/*
 * Stores devices, exchange codes and event counts in SQLite, and decides whether a code is paid,
 * granted again or refused. The connection is opened without SQLite's own locking, so mutex_ keeps
 * the threads apart; remainingWait() and countAgainst() rely on their caller holding it. Changes
 * made of several statements run in a Transaction, so an early return undoes them, and a new grant
 * is reported only after its commit. New devices and failed redemptions are slowed by the same
 * pair: remainingWait() reads the count of a subject, countAgainst() raises it.
 */
#include "service/ServiceDatabase.h"

#include <cryptopp/osrng.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "platform/JsonWriter.h"

namespace lodestar {

namespace {

// One prepared statement, finalised when it goes out of scope.
class Statement {
  public:
    // A failed prepare leaves stmt_ null. The binds then have no effect and step() returns
    // SQLITE_ERROR, so callers need to check only the result of step().
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int i, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be bound. Parameters
        // count from 1, while the columns read by column() count from 0.
        sqlite3_bind_text(stmt_, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    int64_t column(int i) const { return sqlite3_column_int64(stmt_, i); }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Rolls back unless committed.
class Transaction {
  public:
    explicit Transaction(sqlite3* db) : db_(db) {
        // IMMEDIATE takes the write lock at the start, so no other process can change what is read
        // here before the write that depends on it.
        ok_ = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction() {
        if (ok_ && !committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool ok() const { return ok_; }
    bool commit() {
        // When the commit fails, committed_ stays false and the destructor rolls back.
        committed_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        return committed_;
    }

  private:
    sqlite3* db_;
    bool ok_ = false;
    bool committed_ = false;
};

// A code has three states: open while redeemed_at is null, redeemed but unconfirmed while only
// confirmed_at is null, and finished when both are set. The subject in failures is a prefixed
// device or address, so one table holds several kinds of count.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS devices(
  idfa TEXT PRIMARY KEY, first_seen INTEGER NOT NULL, last_seen INTEGER NOT NULL, visits INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS codes(
  code TEXT PRIMARY KEY, diamonds INTEGER NOT NULL CHECK(diamonds > 0), created INTEGER NOT NULL,
  redeemed_by TEXT, redeemed_at INTEGER, confirmed_at INTEGER);
CREATE INDEX IF NOT EXISTS codes_open ON codes(redeemed_at);
CREATE TABLE IF NOT EXISTS failures(
  subject TEXT PRIMARY KEY, count INTEGER NOT NULL, last_failure INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS failures_age ON failures(last_failure);
)";

// Codes are read off a screen and typed on a phone: no 0/O or 1/I/L to confuse.
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
constexpr size_t kGeneratedLength = 12;

// Seconds to wait after the latest of `count` events. With 5 free, 4 events give 0, 5 give 1, 6
// give 2, 10 give 32, and 17 give 4096, cut to 3600. The limit of 12 on the shift changes no
// result, as 4096 is already above the maximum, and keeps a large count from overflowing.
int64_t waitFor(int64_t count, int freeCount) {
    if (count < freeCount) return 0;
    int64_t shift = std::min<int64_t>(count - freeCount, 12);
    return std::min<int64_t>(int64_t(1) << shift, ServiceDatabase::kMaxWaitSeconds);
}

}  // namespace

Ptr<ServiceDatabase> ServiceDatabase::open(const std::string& path, std::string* error) {
    Ptr<ServiceDatabase> db = make<ServiceDatabase>();
    // SQLite usually hands back a handle even when opening fails. It is kept in db_, so that the
    // message can be read from it and the destructor closes it.
    if (sqlite3_open_v2(path.c_str(), &db->db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        if (error) *error = path + ": " + (db->db_ ? sqlite3_errmsg(db->db_) : "cannot open");
        return nullptr;
    }
    sqlite3_busy_timeout(db->db_, 5000);  // add-codes may write while the server runs
    std::string err;
    // With WAL, readers in other processes are not blocked by a writer; FULL syncs the log at
    // every commit. The busy timeout is set before these statements because they may need a lock
    // as well.
    if (!db->exec("PRAGMA journal_mode=WAL", &err) || !db->exec("PRAGMA synchronous=FULL", &err) ||
        !db->exec(kSchema, &err)) {
        if (error) *error = path + ": " + err;
        return nullptr;
    }
    return db;
}

ServiceDatabase::~ServiceDatabase() {
    sqlite3_close_v2(db_);
}

bool ServiceDatabase::exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The message is allocated by SQLite and has to go back through sqlite3_free, which accepts
    // null.
    if (error) *error = message ? message : lastError();
    sqlite3_free(message);
    return false;
}

std::string ServiceDatabase::lastError() const {
    return sqlite3_errmsg(db_);
}

std::string ServiceDatabase::normalizeCode(std::string_view code) {
    // The cast matters: passing a negative char to isspace or toupper is undefined behaviour.
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!code.empty() && isSpace(code.front()))
        code.remove_prefix(1);
    while (!code.empty() && isSpace(code.back()))
        code.remove_suffix(1);
    // White space inside the code is kept: " ab 2c " becomes "AB 2C", which isWellFormedCode()
    // then refuses.
    std::string out(code);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool ServiceDatabase::isWellFormedCode(std::string_view normalized) {
    // Bytes from 128 up fail whether char is signed or not, being either negative or above 126, so
    // only visible ASCII passes.
    return !normalized.empty() && normalized.size() <= kMaxCodeLength &&
           std::all_of(normalized.begin(), normalized.end(), [](char c) { return c > ' ' && c < 127; });
}

int64_t ServiceDatabase::remainingWait(const std::string& subject, int freeCount, int64_t now) {
    Statement st(db_, "SELECT count, last_failure FROM failures WHERE subject = ?1");
    if (st.bind(1, subject).step() != SQLITE_ROW) return 0;
    int64_t count = st.column(0), last = st.column(1);
    if (now - last >= kForgetAfterSeconds) return 0;
    // With 8 failures of which 5 are free, the wait is 8 seconds: if the last came at 1000, a call
    // at 1003 gets 5, and from 1008 on it gets 0.
    return std::max<int64_t>(last + waitFor(count, freeCount) - now, 0);
}

bool ServiceDatabase::countAgainst(const std::string& subject, int64_t now) {
    // The expressions in SET see the old row, so the age is measured from the previous event
    // although the same statement overwrites last_failure. After 5 events, a sixth within the day
    // makes 6, and one a day or more later makes 1.
    Statement count(db_,
                    "INSERT INTO failures(subject, count, last_failure) VALUES(?1, 1, ?2) "
                    "ON CONFLICT(subject) DO UPDATE SET "
                    "count = CASE WHEN ?2 - last_failure >= ?3 THEN 1 ELSE count + 1 END, last_failure = ?2");
    if (count.bind(1, subject).bind(2, now).bind(3, kForgetAfterSeconds).step() != SQLITE_DONE) return false;
    // Events forgotten anyway are removed, so random identifiers cannot grow the table for ever.
    Statement prune(db_, "DELETE FROM failures WHERE last_failure <= ?1");
    // The row just written carries `now`, so it is not among those removed.
    return prune.bind(1, now - kForgetAfterSeconds).step() == SQLITE_DONE;
}

ServiceDatabase::Visit ServiceDatabase::recordDevice(std::string_view idfa, std::string_view address,
                                                     int64_t now) {
    std::lock_guard lock(mutex_);
    Visit visit;
    Transaction tx(db_);
    if (!tx.ok()) return visit;
    Statement known(db_, "UPDATE devices SET last_seen = ?2, visits = visits + 1 WHERE idfa = ?1");
    if (known.bind(1, idfa).bind(2, now).step() != SQLITE_DONE) return visit;
    // No row changed means that the device is new. Only then is the address checked and charged;
    // the twentieth new device starts the first wait, of one second.
    if (sqlite3_changes(db_) == 0) {
        const std::string subject = "devices:" + std::string(address);
        visit.retryAfter = remainingWait(subject, kFreeNewDevices, now);
        // Leaves with `recorded` false and a positive retryAfter; a database error leaves
        // retryAfter at 0, which lets the caller tell the two apart.
        if (visit.retryAfter > 0) return visit;
        Statement add(db_, "INSERT INTO devices(idfa, first_seen, last_seen, visits) VALUES(?1, ?2, ?2, 1)");
        if (add.bind(1, idfa).bind(2, now).step() != SQLITE_DONE || !countAgainst(subject, now)) return visit;
    }
    visit.recorded = tx.commit();
    return visit;
}

bool ServiceDatabase::hasRedeemableCodes() {
    std::lock_guard lock(mutex_);
    Statement st(db_, "SELECT EXISTS(SELECT 1 FROM codes WHERE redeemed_at IS NULL)");
    return st.step() == SQLITE_ROW && st.column(0) != 0;
}

ServiceDatabase::Redemption ServiceDatabase::redeem(std::string_view typed, std::string_view idfa,
                                                    std::string_view address, int64_t now) {
    const std::string code = normalizeCode(typed);
    std::lock_guard lock(mutex_);
    Redemption result;
    Transaction tx(db_);
    if (!tx.ok()) return result;

    // The prefixes keep these counts apart from each other and from the "devices:" count of
    // recordDevice().
    const std::string subjects[] = {"device:" + std::string(idfa), "address:" + std::string(address)};
    // The wait is checked before the code is looked up, so an attempt made too early learns
    // nothing about it. Such an attempt is not counted either and does not lengthen the wait. Both
    // subjects are examined, and the longer wait is reported.
    for (const std::string& subject : subjects) {
        int64_t remaining = remainingWait(subject, kFreeFailures, now);
        if (remaining > 0) {
            result.outcome = Outcome::TooManyFailures;
            result.retryAfter = std::max(result.retryAfter, remaining);
        }
    }
    if (result.outcome == Outcome::TooManyFailures) return result;

    int found, diamonds = 0;
    bool open = false, unconfirmedForThisDevice = false;
    {
        // For an open code redeemed_by is null, which makes the third column null, and that reads
        // as 0.
        Statement find(db_,
                       "SELECT diamonds, redeemed_at IS NULL, "
                       "redeemed_by = ?2 AND ?2 <> '' AND confirmed_at IS NULL FROM codes WHERE code = ?1");
        found = find.bind(1, code).bind(2, idfa).step();
        if (found == SQLITE_ROW) {
            diamonds = int(find.column(0));
            open = find.column(1) != 0;
            unconfirmedForThisDevice = find.column(2) != 0;
        }
    }
    // The device's earlier answer was lost before the game confirmed it: the same grant again,
    // which the game credits once. Nothing changes here.
    if (unconfirmedForThisDevice) {
        result.outcome = Outcome::Paid;
        result.diamonds = diamonds;
        return result;
    }
    if (open) {
        // Exactly one row must change. Any other result returns Error, and the transaction rolls
        // back.
        Statement pay(
            db_,
            "UPDATE codes SET redeemed_by = ?2, redeemed_at = ?3 WHERE code = ?1 AND redeemed_at IS NULL");
        if (pay.bind(1, code).bind(2, idfa).bind(3, now).step() != SQLITE_DONE || sqlite3_changes(db_) != 1)
            return result;
        // A successful redemption clears the failures of both subjects, in the same transaction as
        // the payment.
        for (const std::string& subject : subjects) {
            Statement clear(db_, "DELETE FROM failures WHERE subject = ?1");
            if (clear.bind(1, subject).step() != SQLITE_DONE) return result;
        }
        if (!tx.commit()) return result;
        result.outcome = Outcome::Paid;
        result.diamonds = diamonds;
        return result;
    }
    // SQLITE_DONE means there is no such code. Anything else is a database error, which must not
    // count as a wrong guess.
    if (found != SQLITE_ROW && found != SQLITE_DONE) return result;

    // Unlike the other refusals this one commits, since a rollback would lose the count that slows
    // down guessing. A code that is already redeemed counts like an unknown one.
    for (const std::string& subject : subjects)
        if (!countAgainst(subject, now)) return result;
    if (!tx.commit()) return result;
    result.outcome = found == SQLITE_ROW ? Outcome::AlreadyRedeemed : Outcome::Unknown;
    return result;
}

bool ServiceDatabase::confirm(std::string_view typed, int64_t now) {
    const std::string code = normalizeCode(typed);
    std::lock_guard lock(mutex_);
    // COALESCE keeps the time of the first confirmation. A repeated call still matches the row and
    // returns true, so the game may retry. Once this is set, redeem() no longer repeats the grant.
    Statement st(db_,
                 "UPDATE codes SET confirmed_at = COALESCE(confirmed_at, ?2) "
                 "WHERE code = ?1 AND redeemed_at IS NOT NULL");
    return st.bind(1, code).bind(2, now).step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool ServiceDatabase::addCodes(const std::vector<std::string>& codes, int diamonds, int64_t now,
                               std::string* error) {
    if (diamonds <= 0) {
        if (error) *error = "a code must be worth at least one diamond";
        return false;
    }
    std::lock_guard lock(mutex_);
    Transaction tx(db_);
    if (!tx.ok()) {
        if (error) *error = lastError();
        return false;
    }
    for (const std::string& raw : codes) {
        std::string code = normalizeCode(raw);
        if (!isWellFormedCode(code)) {
            if (error) *error = JsonWriter::quote(raw) + " is not a code (1 to 64 visible characters)";
            return false;
        }
        Statement st(db_, "INSERT INTO codes(code, diamonds, created) VALUES(?1, ?2, ?3)");
        // The primary key refuses a code that exists already, also one given twice in the same
        // list: "ab12" and " AB12 " are both AB12. Returning here undoes the codes inserted before
        // it.
        if (st.bind(1, code).bind(2, int64_t(diamonds)).bind(3, now).step() != SQLITE_DONE) {
            if (error) *error = code + ": " + lastError();
            return false;
        }
    }
    if (!tx.commit()) {
        if (error) *error = lastError();
        return false;
    }
    return true;
}

std::vector<std::string> ServiceDatabase::addCodes(int count, int diamonds, int64_t now, std::string* error) {
    if (count <= 0) {
        if (error) *error = "the number of codes must be positive";
        return {};
    }
    // mutex_ is not taken here, because the overload called below locks it and a std::mutex cannot
    // be locked twice by one thread.
    CryptoPP::AutoSeededRandomPool random;
    std::vector<std::string> codes;
    for (int i = 0; i < count; ++i) {
        std::string code(kGeneratedLength, ' ');
        // GenerateWord32 includes both ends of its range, hence the size minus 1: the 31
        // characters have the indices 0 to 30.
        for (char& c : code)
            c = kCodeAlphabet[random.GenerateWord32(0, uint32_t(kCodeAlphabet.size() - 1))];
        codes.push_back(code);
    }
    // About 59 random bits per code: a collision is a failed transaction, not a duplicate.
    if (!addCodes(codes, diamonds, now, error)) return {};
    return codes;
}

}  // namespace lodestar
