/*
 * Talks to the game service: it picks path and method from a table, sends the request and hands
 * the decoded answer to the caller's callback. Bodies are JSON text, Base64-encoded on the way out
 * by `post`, and answers pass through the matching decoder on the way back. The host is set
 * through `setHost`, which accepts only what `normalizeHost` can bring into scheme, name and port
 * form. The device identifier sent in some bodies lives in a file in the writable directory and is
 * made when that file holds none.
 */
#include "core/HttpUtils.h"

#include <arpa/inet.h>
#include <cryptopp/osrng.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "core/CryptoUtils.h"
#include "core/InstallationSettings.h"
#include "platform/FileUtils.h"
#include "platform/JsonWriter.h"
#include "platform/MainThreadQueue.h"

namespace lodestar {

namespace {

const std::vector<std::string> kHeaders = {"Content-Type: application/json; charset=utf-8"};

struct EndpointInfo {
    const char* path;
    bool post;
};

// Indexed by the numeric value of `Endpoint`, so the rows must stay in the order of that enum.
constexpr EndpointInfo kEndpoints[] = {
    {"/RX9/servlet/register?method=record", true},    // Register
    {"/RX9/servlet/exchange?method=check", false},    // ExchangeCheck
    {"/RX9/servlet/exchange?method=exchange", true},  // Exchange
    {"/RX9/servlet/exchange?method=notify", true},    // ExchangeNotify
    {"/RX9/servlet/tower?method=obtain", false},      // TowerObtain
};

// This machine: its name, or a loopback address (127.0.0.0/8, ::1).
bool isLocalHostName(std::string_view name) {
    // The IPv6 loopback is compared with its brackets because `normalizeHost` leaves them on the
    // name.
    if (name == "localhost" || name == "[::1]") return true;
    in_addr address{};
    return inet_pton(AF_INET, std::string(name).c_str(), &address) == 1 &&
           (ntohl(address.s_addr) >> 24) == 127;
}

HttpCallback decoding(HttpUtils::Callback callback) {
    return [callback = std::move(callback)](const HttpResponse& response) {
        // A failed request still reaches the callback, as an empty string and without its status.
        callback(response.ok ? CryptoUtils::decodeWithBase64(response.body) : std::string());
    };
}

// Checks length and characters, not the UUID layout: 1 to 64 hex digits or dashes pass. The cast
// matters because `isxdigit` is undefined for negative char values.
bool isIdfaText(std::string_view id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == '-';
    });
}

}  // namespace

HttpUtils* HttpUtils::getInstance() {
    static Ptr<HttpUtils> instance = createWithInit<HttpUtils>();
    return instance.get();
}

bool HttpUtils::init() {
    // The queue that answers are delivered through must outlive this client, whose shutdown at
    // exit still posts the cancelled requests: made first, it is destroyed last.
    MainThreadQueue::getInstance();
    std::string error;
    std::optional<std::string> host = InstallationSettings::lookup(kHostSetting, kHostEnv, &error);
    // A setting that cannot be read or is refused is only reported; `host_` is left untouched and
    // `init` still succeeds.
    if (!error.empty())
        std::fprintf(stderr, "lodestar: %s; the game service stays %s\n", error.c_str(), kDefaultHost);
    else if (host && !setHost(*host, &error))
        std::fprintf(stderr, "lodestar: the game service host %s; it stays %s\n", error.c_str(),
                     kDefaultHost);
    if (!client_.setCaCertificatesFromAsset(kCertificateAsset, &error))
        std::fprintf(stderr, "lodestar: %s; https peers are checked against the system's certificates\n",
                     error.c_str());
    return true;
}

const char* HttpUtils::path(Endpoint endpoint) {
    return kEndpoints[size_t(endpoint)].path;
}
bool HttpUtils::isPost(Endpoint endpoint) {
    return kEndpoints[size_t(endpoint)].post;
}

// For a GET endpoint `body` is dropped.
void HttpUtils::send(Endpoint endpoint, std::string_view body, Callback callback) {
    if (isPost(endpoint))
        post(url(endpoint), body, std::move(callback));
    else
        get(url(endpoint), std::move(callback));
}

void HttpUtils::get(const std::string& url, Callback callback) {
    client_.get(url, kHeaders, decoding(std::move(callback)));
}

void HttpUtils::post(const std::string& url, std::string_view body, Callback callback) {
    client_.post(url, kHeaders, CryptoUtils::encodeWithBase64(body), decoding(std::move(callback)));
}

std::string HttpUtils::registerBody(std::string_view idfa) {
    JsonWriter w;
    w.beginObject().member("idfa", idfa).endObject();
    return w.str();
}

std::string HttpUtils::exchangeBody(std::string_view code, std::string_view idfa) {
    JsonWriter w;
    w.beginObject().member("exchangeCodeQuorvexGame", code).member("idfa", idfa).endObject();
    return w.str();
}

std::string HttpUtils::notifyBody(std::string_view code) {
    JsonWriter w;
    w.beginObject().member("exchangeCodeQuorvexGame", code).endObject();
    return w.str();
}

// Brings a host into the form scheme, name, optional port, writing `out` only on success. With
// http, "game:8080/" loses its slash and comes out as https with port 8080 kept, while
// "localhost:8080" stays http.
bool HttpUtils::normalizeHost(std::string_view host, std::string& out, std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error) *error = JsonWriter::quote(host) + " " + why;
        return false;
    };
    std::string_view rest = host;
    bool https;
    if (rest.rfind("https://", 0) == 0) {
        https = true;
        rest.remove_prefix(8);
    } else if (rest.rfind("http://", 0) == 0) {
        https = false;
        rest.remove_prefix(7);
    } else {
        return refuse("must begin with http:// or https://");
    }
    while (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    if (rest.empty()) return refuse("names no host");
    // With this character set, user info, a query or a fragment cannot slip in beside the host.
    for (char c : rest)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' ||
              c == ']'))
            return refuse("must be a host name and port only, without a path");
    std::string_view name = rest;
    // The colons inside a bracketed IPv6 address are not port separators, so the name is cut after
    // the bracket instead. Without a closing bracket `npos + 1` wraps to 0, the name is empty, and
    // the host counts as remote.
    if (name.front() == '[') {
        name = name.substr(0, name.find(']') + 1);
    } else if (size_t colon = name.rfind(':'); colon != std::string_view::npos) {
        name = name.substr(0, colon);
    }
    // Answers grant diamonds and power: only this machine may be reached without TLS.
    if (!https && !isLocalHostName(name)) https = true;
    out = (https ? "https://" : "http://") + std::string(rest);
    return true;
}

bool HttpUtils::setHost(std::string_view host, std::string* error) {
    // Normalized into a local first, so a refused host leaves `host_` as it was.
    std::string normalized;
    if (!normalizeHost(host, normalized, error)) return false;
    host_ = normalized;
    return true;
}

std::string HttpUtils::getIDFA() {
    // Read once per writable directory.
    static std::string idfa, idfaPath;
    std::string path = FileUtils::getInstance().getWritablePath() + "/" + kIdfaFile;
    // A changed writable path misses this cache, and the identifier is then read or made anew for
    // that directory.
    if (path == idfaPath && !idfa.empty()) return idfa;
    idfaPath = path;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::string stored = FileUtils::readFile(path).value_or("");
        // A trailing newline, as a text editor would add, must not make the stored identifier fail
        // the check.
        while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.back())))
            stored.pop_back();
        if (isIdfaText(stored)) return idfa = stored;
        std::fprintf(stderr, "lodestar: %s does not hold a device identifier; a new one is made\n",
                     path.c_str());
    }
    // A random version-4 UUID.
    CryptoPP::AutoSeededRandomPool random;
    uint8_t bytes[16];
    random.GenerateBlock(bytes, sizeof bytes);
    // The high four bits of byte 6 become the version, 4, and the top two bits of byte 8 the
    // variant, binary 10. For example 0xAB turns into 0x4B in byte 6, and 0xFF into 0xBF in byte
    // 8.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 dashes and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    std::string error;
    if (!FileUtils::writeFileAtomically(path, text, &error))
        std::fprintf(stderr, "lodestar: %s; the device identifier lasts this session only\n", error.c_str());
    // Cached even when the write failed, so later calls with the same path return the same
    // identifier until the program ends.
    return idfa = text;
}

}  // namespace lodestar
