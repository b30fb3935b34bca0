#pragma once

#include <optional>
#include <string>

namespace lodestar {

struct ParticleColor {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ParticleColor&) const = default;
};

// The settings of one particle emitter in the common particle-designer .plist format (a <dict>
// of the usual keys). Angles are degrees, sizes and distances pixels, times seconds.
struct ParticleConfig {
    enum class EmitterType { Gravity = 0, Radius = 1 };

    int maxParticles = 0;
    float duration = -1;     // -1: emits for ever
    float emissionRate = 0;  // particles per second: maxParticles / lifespan
    float lifespan = 0, lifespanVariance = 0;
    float angle = 0, angleVariance = 0;
    float sourcePositionX = 0, sourcePositionY = 0;
    float sourcePositionVarianceX = 0, sourcePositionVarianceY = 0;
    float startSize = 0, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;  // -1: keeps the start size
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    ParticleColor startColor, startColorVariance, finishColor, finishColorVariance;
    int blendSource = 1, blendDestination = 0x0303;  // GL blend factors as the file gives them

    EmitterType emitterType = EmitterType::Gravity;
    // Gravity emitters.
    float gravityX = 0, gravityY = 0;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    bool rotationIsDirection = false;
    // Radius emitters.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    // The texture: an asset path resolved beside the .plist when the named file exists, and/or
    // the encoded image embedded in the file (Base64, optionally gzip or zlib), already unpacked.
    // A node prefers the file and falls back to the embedded image.
    std::string textureFileName;  // as written in the file
    std::string texturePath;
    std::string textureData;
    bool yCoordFlipped = false;

    static constexpr int kMaxParticles = 20000;

    // Reads the asset `path`; nothing, with an error naming the file and the problem, when the
    // file is not such a plist, a value is out of range, or it has no usable texture.
    static std::optional<ParticleConfig> parse(const std::string& path, std::string* error = nullptr);
    static std::optional<ParticleConfig> parseText(const std::string& xml, const std::string& path,
                                                   std::string* error = nullptr);

    // Built-in weather emitters for a view of the given width: particles start on a line through
    // the emitter's position as wide as the view (the emitter sits at the top centre of the view)
    // and fall; rain fast and slanted, snow slowly. They have no texture of their own: the node
    // draws them with its soft round dot.
    static ParticleConfig rain(float viewWidth);
    static ParticleConfig snow(float viewWidth);
};

}  // namespace lodestar
