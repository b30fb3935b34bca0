// lodestar-service: the game service (server time, exchange codes, tower power) and its tools.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "core/CryptoUtils.h"
#include "core/ProgramOptions.h"
#include "platform/FileUtils.h"
#include "service/GameService.h"

using namespace lodestar;

namespace {

constexpr const char* Usage =
    "usage: lodestar-service [--address ADDR] [--port PORT] [--database FILE]\n"
    "                        [--storage-key-file FILE] [--cert FILE --key FILE] [--home DIR]\n"
    "       lodestar-service add-codes --diamonds N (--count K | CODE...) [--database FILE]\n"
    "                        [--home DIR]\n"
    "The storage key is the game's: LODESTAR_STORAGE_KEY or \"storageKey\" in settings.json in\n"
    "the writable directory (32 hexadecimal digits), else the built-in one; --storage-key-file\n"
    "reads it from a file instead. The database defaults to service.db in the writable directory.\n"
    "       lodestar-service --help | --version\n";

int refuse(const char* message = nullptr) {
    return ProgramOptions::refuse("lodestar-service", Usage, message);
}

// Accepts only a whole number within the range: "80x" stops at the x and is refused, as is an
// empty text. strtol returns the largest or smallest long on overflow, which falls outside the
// ranges used here. `out` is written only on success.
bool parseInt(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high) return false;
    out = int(v);
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "lodestar-service: %s\n", message.c_str());
    return 2;
}

int addCodes(const std::string& database, int diamonds, int count, const std::vector<std::string>& given) {
    std::string error;
    Ptr<ServiceDatabase> db = ServiceDatabase::open(database, &error);
    if (!db) return fail(error);
    int64_t now = int64_t(std::time(nullptr));
    std::vector<std::string> codes = given;
    // Either `given` or `count` is in use; main() has checked that exactly one was supplied. An
    // empty list returned for a count means failure.
    if (given.empty()) {
        codes = db->addCodes(count, diamonds, now, &error);
        if (codes.empty()) return fail(error);
    } else if (!db->addCodes(given, diamonds, now, &error)) {
        return fail(error);
    }
    // Printed only after the commit, and in the normalised form that is stored, so a code given as
    // "ab12" appears as AB12.
    for (const std::string& code : codes)
        std::printf("%s\n", ServiceDatabase::normalizeCode(code).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::optional<int> answered = ProgramOptions::answerStandard(argc, argv, "lodestar-service", Usage))
        return *answered;
    FileUtils::getInstance().configure(argc, argv);
    GameService::Options options;
    // Set before the options are read, so that --database can replace it.
    options.database = FileUtils::getInstance().getWritablePath() + "/service.db";
    std::string keyFile;
    // The command is recognised only as the first argument. The loop below then starts after it
    // and accepts a different set of options.
    bool addCodesCommand = argc > 1 && std::strcmp(argv[1], "add-codes") == 0;
    int diamonds = 0, count = 0;
    std::vector<std::string> codes;

    for (int i = addCodesCommand ? 2 : 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        // Moves `i` on to the value, so the loop's own increment steps past it: for --port at 1
        // the value is at 2 and the next option at 3. Each branch tests hasValue first, because
        // otherwise this would read past the last argument.
        auto value = [&]() -> const char* { return argv[++i]; };
        if (arg == "--database" && hasValue) {
            options.database = value();
        } else if (!addCodesCommand && arg == "--address" && hasValue) {
            options.address = value();
        } else if (!addCodesCommand && arg == "--port" && hasValue) {
            if (!parseInt(value(), 0, 65535, options.port))
                return fail("--port needs a number from 0 to 65535");
        } else if (!addCodesCommand && arg == "--storage-key-file" && hasValue) {
            keyFile = value();
        } else if (!addCodesCommand && arg == "--cert" && hasValue) {
            options.certFile = value();
        } else if (!addCodesCommand && arg == "--key" && hasValue) {
            options.keyFile = value();
        } else if (addCodesCommand && arg == "--diamonds" && hasValue) {
            if (!parseInt(value(), 1, 999999, diamonds))
                return fail("--diamonds needs a number from 1 to 999999");
        } else if (addCodesCommand && arg == "--count" && hasValue) {
            if (!parseInt(value(), 1, 100000, count)) return fail("--count needs a number from 1 to 100000");
        } else if (addCodesCommand && arg.rfind("--", 0) != 0) {
            // Anything that does not begin with "--" is taken as a code; the database checks its
            // form later.
            codes.push_back(arg);
        } else {
            return refuse(("unknown option or missing value: " + arg).c_str());
        }
    }

    if (addCodesCommand) {
        // Zero diamonds means the option was not given, since parseInt refuses 0 there. The
        // comparison is true when both count and codes are missing or both are present: count 5
        // with no codes gives false == true and passes, count 5 with a code gives false == false
        // and is refused.
        if (diamonds == 0 || (count == 0) == codes.empty())
            return refuse("add-codes needs --diamonds and either --count or codes");
        return addCodes(options.database, diamonds, count, codes);
    }

    std::string error;
    // A key file given on the command line is used instead of the installation's setting, so a
    // malformed setting does not stop a service that was told which key to use.
    if (keyFile.empty() && !CryptoUtils::setupInstallationKey(&error))
        return fail(error + "; the service does not start");
    if (!keyFile.empty()) {
        std::optional<std::string> text = FileUtils::readFile(keyFile, &error);
        CryptoUtils::Key key;
        if (!text) return fail(error);
        // The key is parsed into a local first, so a malformed file ends the program before
        // setKey() is reached.
        if (!CryptoUtils::parseKey(*text, key, &error)) return fail(keyFile + ": " + error);
        CryptoUtils::setKey(key);
    }

    // Stop cleanly on SIGINT and SIGTERM: they are taken by one thread that stops the server.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the service is created, because new threads inherit the mask of their
    // creator. A thread started with the signals open could receive one and end the process by the
    // default action. A signal that arrives before the stopper runs stays pending until sigwait
    // takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    Ptr<GameService> service = GameService::create(options, &error);
    if (!service) return fail(error);
    if (!service->bind(&error)) return fail(error);
    // Printed only once bind() has succeeded, with the port as the service reports it and not as
    // the option gave it.
    std::printf("lodestar-service: listening on %s://%s:%d\n", options.certFile.empty() ? "http" : "https",
                options.address.c_str(), service->port());
    // Output to a pipe or file is buffered, so without the flush this line could stay unseen while
    // the server runs.
    std::fflush(stdout);

    std::atomic<bool> signalled = false;
    // Captures by reference, which holds because the thread is joined before `service` and
    // `signals` go out of scope.
    std::thread stopper([&] {
        int sig = 0;
        // sigwait needs the signals to be blocked. It returns in an ordinary thread, so stop() may
        // lock a mutex, which a signal handler must not do.
        sigwait(&signals, &sig);
        signalled = true;
        service->stop();
    });
    bool ok = service->run();
    // run() also ends on a failure of its own; the stopper is woken then.
    if (!signalled) kill(getpid(), SIGTERM);
    // A std::thread destroyed while still joinable would terminate the program.
    stopper.join();
    return ok || signalled ? 0 : 1;
}
