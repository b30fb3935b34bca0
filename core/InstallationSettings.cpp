#include "core/InstallationSettings.h"

#include <cstdlib>
#include <filesystem>

#include "platform/FileUtils.h"
#include "platform/Json.h"

namespace lodestar {

std::string InstallationSettings::filePath() {
    return FileUtils::getInstance().getWritablePath() + "/" + kFileName;
}

std::optional<std::string> InstallationSettings::lookup(std::string_view fileKey, const char* envName,
                                                        std::string* error) {
    if (error) error->clear();
    if (const char* env = std::getenv(envName); env && *env) return std::string(env);

    std::string path = filePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::string readError;
    std::optional<std::string> text = FileUtils::readFile(path, &readError);
    if (!text) {
        if (error) *error = path + ": " + readError;
        return std::nullopt;
    }
    Ptr<JsonDocument> doc = parseJsonQuietly(*text);
    if (!doc || !doc->root().isObject()) {
        if (error) *error = path + ": not a JSON object";
        return std::nullopt;
    }
    JsonValue value = doc->root().member(fileKey);
    if (value.isNull()) return std::nullopt;
    if (!value.isString()) {
        if (error) *error = path + ": \"" + std::string(fileKey) + "\" must be text";
        return std::nullopt;
    }
    return value.asString();
}

}  // namespace lodestar
