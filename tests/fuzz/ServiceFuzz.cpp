// The game service's request handling on any request text, without a network: an answer or a
// closed connection, never a fault. The first byte picks the form: even, the rest is the request
// as sent; odd, the rest is a request head, an empty line and a JSON body, which is sent encoded
// with the game's codec (so that the handlers behind the codec are reached).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/CryptoUtils.h"
#include "service/GameService.h"

using namespace lodestar;

namespace {
Ptr<GameService> service;
std::filesystem::path dir;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CryptoUtils::installDefaultKey();
    // In memory where there is a tmpfs: the database syncs every write.
    std::filesystem::path tmp =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    dir = tmp / ("lodestar-fuzz-service-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    GameService::Options options;
    options.database = (dir / "service.db").string();
    std::string error;
    service = GameService::create(options, &error);
    if (!service) std::abort();
    service->setClock([] { return int64_t(1766400000); });
    // Codes to redeem: "FUZZCODE0" ... "FUZZCODE3".
    if (!service->database().addCodes({"FUZZCODE0", "FUZZCODE1", "FUZZCODE2", "FUZZCODE3"}, 50, 1766400000,
                                      &error))
        std::abort();
    std::atexit([] {
        service = nullptr;
        std::filesystem::remove_all(dir);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 1) {
        size_t split = text.find("\n\n");
        std::string head = text.substr(0, split);
        std::string body =
            split == std::string::npos ? "" : CryptoUtils::encodeWithBase64(text.substr(split + 2));
        text.clear();
        for (char c : head)
            text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        text += "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    (void)service->answerText(text, "10.0.0." + std::to_string(data[0] / 2 % 4));
    return 0;
}
