/*
 * Reads and rewrites the installation's settings, one JSON object in the writable directory.
 * Reading and writing share one loader, and callers depend on how it tells an absent file (null,
 * no error text) from an unusable one (null with a reason). Nothing is cached, so a read sees the
 * file as it is at that moment. A write loads the current document first, copies it member by
 * member with the window members replaced, and puts the whole text back in one atomic step.
 */
#include "core/InstallationSettings.h"

#include <cstdlib>
#include <filesystem>

#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/JsonWriter.h"

namespace lodestar {

namespace {

constexpr std::string_view FullScreenKey = "fullScreen", WidthKey = "windowWidth", HeightKey = "windowHeight";

// The settings file as a document: null when there is none (no error) or when it cannot be read
// or is not a JSON object (the reason in `error`).
Ptr<JsonDocument> readFileObject(std::string* error) {
    std::string path = InstallationSettings::filePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    std::string readError;
    std::optional<std::string> text = FileUtils::readFile(path, &readError);
    if (!text) {
        if (error) *error = path + ": " + readError;
        return nullptr;
    }
    Ptr<JsonDocument> doc = parseJsonQuietly(*text);
    if (!doc || !doc->root().isObject()) {
        if (error) *error = path + ": not a JSON object";
        return nullptr;
    }
    return doc;
}

// 1136 passes; 1136.5 fails whatever asInt() makes of it, since no int equals it.
bool isWholeNumber(const JsonValue& value) {
    return value.isNumber() && value.asDouble() == double(value.asInt());
}

}  // namespace

std::string InstallationSettings::filePath() {
    return FileUtils::getInstance().getWritablePath() + "/" + kFileName;
}

std::optional<std::string> InstallationSettings::lookup(std::string_view fileKey, const char* envName,
                                                        std::string* error) {
    if (error) error->clear();
    // A variable set to empty text counts as unset and leaves the choice to the file. A filled one
    // wins before the file is opened, so an unusable file does not matter then.
    if (const char* env = std::getenv(envName); env && *env) return std::string(env);

    Ptr<JsonDocument> doc = readFileObject(error);
    if (!doc) return std::nullopt;
    JsonValue value = doc->root().member(fileKey);
    if (value.isNull()) return std::nullopt;
    if (!value.isString()) {
        if (error) *error = filePath() + ": \"" + std::string(fileKey) + "\" must be text";
        return std::nullopt;
    }
    return value.asString();
}

InstallationSettings::Display InstallationSettings::readDisplay(std::string* error) {
    if (error) error->clear();
    Display display;
    Ptr<JsonDocument> doc = readFileObject(error);
    if (!doc) return display;
    JsonValue root = doc->root();
    // Each problem is added with a leading "; ", so several can be joined without knowing which
    // comes first.
    std::string problems;
    if (JsonValue full = root.member(FullScreenKey); !full.isNull()) {
        if (full.isBool())
            display.fullScreen = full.asBool();
        else
            problems += "; \"fullScreen\" must be true or false";
    }
    JsonValue width = root.member(WidthKey), height = root.member(HeightKey);
    // The size is taken as a pair. With "windowWidth": 800 alone, the null height fails the number
    // test, so both sides keep their defaults (1136 x 640) and the problem is told.
    if (!width.isNull() || !height.isNull()) {
        auto side = [](const JsonValue& v) {
            return isWholeNumber(v) && v.asInt() >= MinWindowSide && v.asInt() <= MaxWindowSide;
        };
        if (side(width) && side(height)) {
            display.width = width.asInt();
            display.height = height.asInt();
        } else {
            problems += "; \"windowWidth\" and \"windowHeight\" must both be whole numbers from " +
                        std::to_string(MinWindowSide) + " to " + std::to_string(MaxWindowSide);
        }
    }
    // substr(2) drops the "; " in front of the first problem.
    if (error && !problems.empty())
        *error = filePath() + ": " + problems.substr(2) + " (the default is used)";
    return display;
}

bool InstallationSettings::writeDisplay(const Display& display, std::string* error) {
    std::string readError;
    Ptr<JsonDocument> doc = readFileObject(&readError);
    // An absent file leaves readError empty and goes on to write a new one; only an unusable file
    // stops here, untouched.
    if (!readError.empty()) {
        if (error) *error = readError + ": left as it is";
        return false;
    }
    JsonWriter out;
    out.beginObject();
    bool fullWritten = false, sizeWritten = false;
    // Writes both sides where the first of them stood. {"windowHeight": 600, "serviceHost": "x",
    // "windowWidth": 800} comes out as width, height, host: the later width finds sizeWritten set
    // and is dropped.
    auto writeSize = [&] {
        out.member(WidthKey, display.width).member(HeightKey, display.height);
        sizeWritten = true;
    };
    // Every other member stays, in its place; the window members replace their old values.
    if (doc)
        for (JsonValue member : doc->root()) {
            std::string_view name = member.name();
            if (name == FullScreenKey) {
                // A repeated member is written once; the flag drops the second.
                if (!fullWritten) out.member(FullScreenKey, display.fullScreen);
                fullWritten = true;
            } else if (name == WidthKey || name == HeightKey) {
                if (!sizeWritten) writeSize();
            } else if (member.isNull()) {
                out.key(name).null();
            } else {
                // The value is copied as JSON text, so nested objects need no knowledge here. If
                // that fails, the return comes before any write and the old file stays whole.
                std::optional<std::string> text = member.toJson();
                if (!text) {
                    if (error)
                        *error = filePath() + ": \"" + std::string(name) + "\" cannot be kept: left as it is";
                    return false;
                }
                out.key(name).raw(*text);
            }
        }
    // Members the old file lacked go at the end. With no old file these two lines write the whole
    // object.
    if (!fullWritten) out.member(FullScreenKey, display.fullScreen);
    if (!sizeWritten) writeSize();
    out.endObject();
    std::string writeError;
    if (!FileUtils::writeFileAtomically(filePath(), out.str() + "\n", &writeError)) {
        if (error) *error = filePath() + ": " + writeError;
        return false;
    }
    return true;
}

}  // namespace lodestar
