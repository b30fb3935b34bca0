#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ref.h"

struct sqlite3;

namespace lodestar {

// The game service's data in one SQLite file: the devices seen, the exchange codes with their
// diamond values and redemptions, and the failed redemptions of the brute-force guard. Every
// change is one transaction written through to disk before it is answered, so a crash never pays
// a code twice nor forgets a redemption. Safe to call from the server's worker threads.
class ServiceDatabase : public Ref {
  public:
    // Failed redemptions a device or address may make before it has to wait; each further one
    // doubles the wait, up to an hour. A day without failures forgets them.
    static constexpr int kFreeFailures = 5;
    static constexpr int64_t kMaxWaitSeconds = 3600;
    static constexpr int64_t kForgetAfterSeconds = 86400;
    static constexpr size_t kMaxCodeLength = 64;

    static Ptr<ServiceDatabase> open(const std::string& path, std::string* error);

    // New devices an address may add before it has to wait, with the same doubling as failures.
    static constexpr int kFreeNewDevices = 20;

    struct Visit {
        bool recorded = false;
        int64_t retryAfter = 0;  // seconds, when refused because the address added too many
    };
    // Records a visit of `idfa` from `address`. A device not seen before counts against its
    // address, so one client cannot fill the table with invented identifiers; a known device is
    // never held back.
    Visit recordDevice(std::string_view idfa, std::string_view address, int64_t now);
    // Whether any code is still waiting to be redeemed.
    bool hasRedeemableCodes();

    enum class Outcome { Paid, Unknown, AlreadyRedeemed, TooManyFailures, Error };
    struct Redemption {
        Outcome outcome = Outcome::Error;
        int diamonds = 0;
        int64_t retryAfter = 0;  // seconds, for TooManyFailures
    };
    // Redeems `code` for the device `idfa` calling from `address`, all in one transaction. Until
    // the game confirms a redemption, the device that redeemed it gets the same grant again (its
    // first answer may have been lost); any other device finds it already redeemed.
    Redemption redeem(std::string_view code, std::string_view idfa, std::string_view address, int64_t now);
    // The game confirms it has paid a redemption; false when the code was never redeemed.
    bool confirm(std::string_view code, int64_t now);

    // Creates `count` new random codes worth `diamonds` each, in one transaction; empty on failure.
    std::vector<std::string> addCodes(int count, int diamonds, int64_t now, std::string* error);
    // Adds the given codes (normalised); nothing is added when any is malformed or exists already.
    bool addCodes(const std::vector<std::string>& codes, int diamonds, int64_t now, std::string* error);

    // Codes are compared without surrounding white space and letter case.
    static std::string normalizeCode(std::string_view code);
    static bool isWellFormedCode(std::string_view normalized);

    ServiceDatabase() = default;
    ~ServiceDatabase() override;

  private:
    bool exec(const char* sql, std::string* error = nullptr);
    // Seconds `subject` still has to wait after its counted events; 0 when free. In a transaction.
    int64_t remainingWait(const std::string& subject, int freeCount, int64_t now);
    // Counts one more event against `subject` and forgets old ones; false on a database error.
    bool countAgainst(const std::string& subject, int64_t now);
    std::string lastError() const;

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace lodestar
