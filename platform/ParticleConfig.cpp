/*
 * Builds particle emitter settings, either from a property list or from the built-in rain and snow
 * presets. parse loads the text and hands it to parseText, which reads all the values through a
 * Values reader that records the first bad one, and only then checks ranges, derives the emission
 * rate and looks for a texture. A failure at any stage yields nullopt and, if the caller passed an
 * error string, a message. The presets skip these steps: they set their emission rate directly and
 * name no texture.
 */
#include "platform/ParticleConfig.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/Base64.h"
#include "platform/FileUtils.h"
#include "platform/Inflate.h"
#include "platform/Plist.h"

namespace lodestar {

namespace {

// Ceiling handed to inflateData for the unpacked size of an embedded texture.
constexpr size_t kMaxTextureBytes = 16 * 1024 * 1024;
constexpr float kMaxBlendFactor = 0xFFFF;

// Reads the values of the top-level dictionary, remembering the first one that is unusable.
class Values {
  public:
    // Keeps references only, so the dictionary and the problem string must outlive the reader.
    Values(const PlistValue& dict, std::string& problem) : dict_(dict), problem_(problem) {}

    // A number, or `fallback` when the key is absent; a value that is not a finite number is an error.
    float number(const char* key, float fallback = 0) {
        const PlistValue* v = dict_.find(key);
        if (!v) return fallback;
        if (v->type == PlistValue::Type::Boolean) return v->boolean ? 1.0f : 0.0f;
        char* end = nullptr;
        double n = std::strtod(v->text.c_str(), &end);
        bool textual = v->type == PlistValue::Type::Real || v->type == PlistValue::Type::Integer ||
                       v->type == PlistValue::Type::String;
        // A leftover character rejects text such as "12px". Empty text needs its own test, because
        // strtod then leaves end on the terminator, just as it does after a complete number. The
        // isfinite test turns away "nan", "inf" and overflowing values such as 1e999.
        if (!textual || v->text.empty() || *end != '\0' || !std::isfinite(n)) {
            // Keeps the first problem only. Reading carries on with the fallback, and parseText
            // reports the failure after the last field.
            if (problem_.empty()) problem_ = std::string("'") + key + "' is not a number: '" + v->text + "'";
            return fallback;
        }
        return static_cast<float>(n);
    }
    // A GL blend factor: a whole number in the 16 bits GL gives its factors, checked before it
    // becomes an int (a float far outside int's range cannot be converted).
    int blendFactor(const char* key, int fallback) {
        float n = number(key, static_cast<float>(fallback));
        // Rejects 1.5 by the floor test, and -1 or 65536 by the range. An absent key arrives here
        // as its fallback and passes. Whole numbers up to 65535 are exact in a float, so the
        // conversion below loses nothing.
        if (!(n >= 0 && n <= kMaxBlendFactor && n == std::floor(n))) {
            if (problem_.empty())
                problem_ = std::string("'") + key + "' is not a blend factor: '" + dict_.getString(key) + "'";
            return fallback;
        }
        return static_cast<int>(n);
    }
    ParticleColor color(const std::string& prefix) {
        return {number((prefix + "Red").c_str()), number((prefix + "Green").c_str()),
                number((prefix + "Blue").c_str()), number((prefix + "Alpha").c_str())};
    }
    std::string text(const char* key) { return dict_.getString(key); }

  private:
    const PlistValue& dict_;
    std::string& problem_;
};

std::optional<ParticleConfig> failWith(std::string* error, const std::string& path,
                                       const std::string& problem) {
    if (error) *error = path + ": " + problem;
    return std::nullopt;
}

}  // namespace

std::optional<ParticleConfig> ParticleConfig::parse(const std::string& path, std::string* error) {
    std::string readError;
    std::optional<std::string> text = FileUtils::getInstance().readAsset(path, &readError);
    if (!text) {
        if (error) *error = readError;
        return std::nullopt;
    }
    // The path goes along because parseText prefixes its messages with it and looks for the
    // texture file beside it.
    return parseText(*text, path, error);
}

std::optional<ParticleConfig> ParticleConfig::parseText(const std::string& xml, const std::string& path,
                                                        std::string* error) {
    std::string plistError;
    std::optional<PlistValue> root = parsePlist(xml, &plistError);
    if (!root) return failWith(error, path, plistError.empty() ? "not a property list" : plistError);
    if (root->type != PlistValue::Type::Dict) return failWith(error, path, "not a plist dictionary");
    std::string problem;
    Values v(*root, problem);
    ParticleConfig c;
    // Held as a float until its range is checked, because converting an out-of-range float to int
    // is undefined.
    float maxParticles = v.number("maxParticles");
    // An absent duration becomes -1, the same endless setting that weather uses.
    c.duration = v.number("duration", -1);
    c.lifespan = v.number("particleLifespan");
    c.lifespanVariance = v.number("particleLifespanVariance");
    c.angle = v.number("angle");
    c.angleVariance = v.number("angleVariance");
    c.sourcePositionX = v.number("sourcePositionx");
    c.sourcePositionY = v.number("sourcePositiony");
    c.sourcePositionVarianceX = v.number("sourcePositionVariancex");
    c.sourcePositionVarianceY = v.number("sourcePositionVariancey");
    c.startSize = v.number("startParticleSize");
    c.startSizeVariance = v.number("startParticleSizeVariance");
    c.finishSize = v.number("finishParticleSize", -1);
    c.finishSizeVariance = v.number("finishParticleSizeVariance");
    c.rotationStart = v.number("rotationStart");
    c.rotationStartVariance = v.number("rotationStartVariance");
    c.rotationEnd = v.number("rotationEnd");
    c.rotationEndVariance = v.number("rotationEndVariance");
    c.startColor = v.color("startColor");
    c.startColorVariance = v.color("startColorVariance");
    c.finishColor = v.color("finishColor");
    c.finishColorVariance = v.color("finishColorVariance");
    c.blendSource = v.blendFactor("blendFuncSource", 1);
    c.blendDestination = v.blendFactor("blendFuncDestination", 0x0303);
    float emitterType = v.number("emitterType");
    c.gravityX = v.number("gravityx");
    c.gravityY = v.number("gravityy");
    c.speed = v.number("speed");
    c.speedVariance = v.number("speedVariance");
    c.radialAcceleration = v.number("radialAcceleration");
    c.radialAccelerationVariance = v.number("radialAccelVariance");
    c.tangentialAcceleration = v.number("tangentialAcceleration");
    c.tangentialAccelerationVariance = v.number("tangentialAccelVariance");
    c.rotationIsDirection = v.number("rotationIsDir") != 0;
    c.maxRadius = v.number("maxRadius");
    c.maxRadiusVariance = v.number("maxRadiusVariance");
    c.minRadius = v.number("minRadius");
    c.minRadiusVariance = v.number("minRadiusVariance");
    c.rotatePerSecond = v.number("rotatePerSecond");
    c.rotatePerSecondVariance = v.number("rotatePerSecondVariance");
    c.yCoordFlipped = v.number("yCoordFlipped") != 0;
    c.textureFileName = v.text("textureFileName");
    // Comes before the range checks, so a malformed maxParticles is reported as not a number; its
    // fallback of 0 would otherwise give a misleading range message.
    if (!problem.empty()) return failWith(error, path, problem);

    // An absent maxParticles reads as 0 and is refused here. A fraction above 1 passes and is cut
    // below: 250.7 becomes 250.
    if (maxParticles < 1 || maxParticles > kMaxParticles)
        return failWith(error, path, "maxParticles must be between 1 and " + std::to_string(kMaxParticles));
    c.maxParticles = static_cast<int>(maxParticles);
    // An absent emitterType reads as 0 and selects Gravity.
    if (emitterType != 0 && emitterType != 1)
        return failWith(error, path, "unknown emitterType " + v.text("emitterType"));
    c.emitterType = emitterType == 0 ? EmitterType::Gravity : EmitterType::Radius;
    if (c.lifespan < 0 || c.lifespanVariance < 0) return failWith(error, path, "negative particle lifespan");
    // Emits at the rate that keeps the emitter full: 500 particles living 2 seconds need 250 per
    // second. A lifespan of zero gives rate 0 instead of a division by zero.
    c.emissionRate = c.lifespan > 0 ? c.maxParticles / c.lifespan : 0;

    FileUtils& files = FileUtils::getInstance();
    if (!c.textureFileName.empty()) {
        std::optional<std::string> resolved = files.resolveBeside(path, c.textureFileName);
        // A named file that cannot be found is not an error yet, since embedded image data may
        // still supply the texture.
        if (resolved && files.isAssetFile(*resolved)) c.texturePath = *resolved;
    }
    std::string embedded = v.text("textureImageData");
    if (!embedded.empty()) {
        std::optional<std::string> bytes = decodeBase64(embedded);
        if (!bytes) return failWith(error, path, "textureImageData is not Base64");
        std::string inflateError;
        // The leading bytes choose the unpacking: gzip, zlib, or none, in which case the decoded
        // bytes are kept as they are. The size test comes first so that short data is not indexed
        // past its end.
        if (bytes->size() >= 2 && static_cast<unsigned char>((*bytes)[0]) == 0x1f &&
            static_cast<unsigned char>((*bytes)[1]) == 0x8b)
            bytes = inflateData(*bytes, CompressedFormat::Gzip, kMaxTextureBytes, &inflateError);
        else if (bytes->size() >= 2 && static_cast<unsigned char>((*bytes)[0]) == 0x78)
            bytes = inflateData(*bytes, CompressedFormat::Zlib, kMaxTextureBytes, &inflateError);
        // The Base64 result was checked above, so an empty optional here means that inflating
        // failed.
        if (!bytes) return failWith(error, path, "textureImageData: " + inflateError);
        c.textureData = std::move(*bytes);
    }
    // One source is enough. When both exist, both are kept in the result, with no preference made
    // here.
    if (c.texturePath.empty() && c.textureData.empty())
        return failWith(
            error, path,
            c.textureFileName.empty() ? "no texture" : "texture '" + c.textureFileName + "' is missing");
    return c;
}

namespace {

// Common ground of the weather emitters: endless, falling from a line through the emitter's
// position as wide as the view.
ParticleConfig weather(float viewWidth) {
    ParticleConfig c;
    c.duration = -1;
    c.emitterType = ParticleConfig::EmitterType::Gravity;
    c.angle = -90;
    c.angleVariance = 5;
    // Half the width, because the variance reaches to both sides of the position: a view 640 wide
    // gives 320 each way.
    c.sourcePositionVarianceX = viewWidth / 2;
    c.radialAccelerationVariance = 1;
    c.tangentialAccelerationVariance = 1;
    c.blendSource = 0x0302;  // straight alpha blending, not additive
    c.blendDestination = 0x0303;
    return c;
}

}  // namespace

ParticleConfig ParticleConfig::rain(float viewWidth) {
    ParticleConfig c = weather(viewWidth);
    c.maxParticles = 1000;
    c.gravityX = 10;
    c.gravityY = -10;
    c.speed = 130;
    c.speedVariance = 30;
    c.lifespan = 4.5f;
    c.startSize = 4;
    c.startSizeVariance = 2;
    // Set by hand and far below the full rate of 1000 / 4.5, about 222. At 20 per second and 4.5
    // seconds of life, some 90 drops exist at once, so the maximum is not reached.
    c.emissionRate = 20;
    c.startColor = {0.7f, 0.8f, 1, 1};
    c.finishColor = {0.7f, 0.8f, 1, 0.5f};
    return c;
}

ParticleConfig ParticleConfig::snow(float viewWidth) {
    ParticleConfig c = weather(viewWidth);
    c.maxParticles = 700;
    c.gravityY = -1;
    c.speed = 5;
    c.speedVariance = 1;
    c.lifespan = 45;
    c.lifespanVariance = 15;
    c.startSize = 10;
    c.startSizeVariance = 5;
    // At 10 per second, flakes living 45 seconds settle at about 450. Even if all lived the
    // longest 60 seconds there would be 600, still under the maximum of 700. Raising the rate or
    // the lifespan needs a new look at that maximum.
    c.emissionRate = 10;
    c.startColor = {1, 1, 1, 1};
    c.finishColor = {1, 1, 1, 0};
    return c;
}

}  // namespace lodestar
