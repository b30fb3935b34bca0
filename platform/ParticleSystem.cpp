/*
 * Runs particle emitters as nodes: settings become live particles, and live particles become
 * textured quads. A factory method pairs a configuration with a texture, falling back to a
 * generated dot when none is given. While the node is on screen, update() emits, ages and moves
 * the particles, and draw() reads the same vector without changing it. Positions stay in the
 * node's own space until draw() applies the transform.
 */
#include "platform/ParticleSystem.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/Director.h"
#include "platform/Entropy.h"
#include "platform/Renderer.h"
#include "platform/TextureCache.h"

namespace lodestar {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRadians = kPi / 180;
constexpr const char* kDotKey = "__particleDot";

SDL_Renderer* sdlRenderer() {
    Renderer* r = Director::getInstance()->getRenderer();
    return r ? r->getSDLRenderer() : nullptr;
}

// A soft white dot, the texture of the built-in systems: full in the middle, fading to the rim.
Ptr<Texture2D> dotTexture() {
    // The dot is generated once and then served from the cache. Without a cache it is built anew
    // on each call, and without a renderer or surface the result is null.
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (cache)
        if (Ptr<Texture2D> t = cache->getTextureForKey(kDotKey)) return t;
    SDL_Renderer* renderer = sdlRenderer();
    if (!renderer) return nullptr;
    const int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped to the range -1 to 1: x = 0 gives -0.96875 and x = 31 gives
            // 0.96875, so the dot is symmetric.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // Rows are stepped by pitch, not by n * 4, because SDL may pad them.
            Uint8* p = px + y * s->pitch + x * 4;
            p[0] = p[1] = p[2] = 255;
            // In the corners d reaches about 1.37, so 1 - d is negative and has to be clamped
            // before the conversion to an unsigned byte.
            p[3] = static_cast<Uint8>(std::clamp(1 - d, 0.0f, 1.0f) * 255);
        }
    Ptr<Texture2D> t = Texture2D::createWithSurface(renderer, s);
    SDL_FreeSurface(s);
    if (t && cache) cache->addTexture(kDotKey, t);
    return t;
}

// Tries the texture file first and the embedded image second. The error is written only when
// neither yields a texture, so a failed file followed by a good embedded image reports nothing.
Ptr<Texture2D> textureFor(const ParticleConfig& c, const std::string& plistPath, std::string* error) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache) {
        if (error) *error = plistPath + ": no renderer to load the particle texture with";
        return nullptr;
    }
    if (!c.texturePath.empty())
        if (Ptr<Texture2D> t = cache->addImage(c.texturePath)) return t;
    if (!c.textureData.empty()) {
        // Keyed by the .plist path, so further emitters from the same file reuse the decoded
        // image.
        std::string key = plistPath + "#textureImageData";
        if (Ptr<Texture2D> t = cache->getTextureForKey(key)) return t;
        // The stream reads textureData in place, so the config must stay alive until the image is
        // decoded. The 1 passed to IMG_Load_RW makes it close the stream, even when loading fails.
        SDL_RWops* rw = SDL_RWFromConstMem(c.textureData.data(), static_cast<int>(c.textureData.size()));
        SDL_Surface* s = IMG_Load_RW(rw, 1);
        if (s) {
            Ptr<Texture2D> t = Texture2D::createWithSurface(sdlRenderer(), s);
            SDL_FreeSurface(s);
            if (t) {
                cache->addTexture(key, t);
                return t;
            }
        }
    }
    if (error) *error = plistPath + ": the particle texture cannot be loaded";
    return nullptr;
}

}  // namespace

Ptr<ParticleSystem> ParticleSystem::create(const std::string& plistPath, std::string* error) {
    std::optional<ParticleConfig> config = ParticleConfig::parse(plistPath, error);
    if (!config) return nullptr;
    Ptr<Texture2D> texture = textureFor(*config, plistPath, error);
    if (!texture) return nullptr;
    return createWithConfig(*config, texture);
}

// When even the dot cannot be made, texture_ stays null: the system still simulates, but draw()
// shows nothing.
Ptr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config, Ptr<Texture2D> texture) {
    Ptr<ParticleSystem> p = make<ParticleSystem>();
    p->config_ = config;
    p->texture_ = texture ? texture : dotTexture();
    p->rng_.seed(platformEntropy32());
    // update() never lets the count pass maxParticles, so emit() appends without reallocating.
    p->particles_.reserve(config.maxParticles);
    return p;
}

namespace {

// The settings span the visible width and the node sits in the middle of the top edge: a 960 by
// 640 view puts it at (480, 640).
Ptr<ParticleSystem> weather(ParticleConfig (*make)(float)) {
    Size visible = Director::getInstance()->getVisibleSize();
    Ptr<ParticleSystem> p = ParticleSystem::createWithConfig(make(visible.width), nullptr);
    p->setPosition(visible.width / 2, visible.height);
    return p;
}

}  // namespace

Ptr<ParticleSystem> ParticleSystem::createRain() {
    return weather(&ParticleConfig::rain);
}
Ptr<ParticleSystem> ParticleSystem::createSnow() {
    return weather(&ParticleConfig::snow);
}

// Live particles vanish at once, unlike stopSystem(), which only ends emission and lets them live
// out their time. It also restarts a system that has stopped.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Only the updates end here. Particles and elapsed time are kept, so a node that enters again
// carries on where it left off.
void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// A base of 5 with a variance of 2 gives values from 3 to 7. A variance of 0 gives the base but
// still advances the generator.
float ParticleSystem::random(float base, float variance) {
    std::uniform_real_distribution<float> d(-1, 1);
    return base + variance * d(rng_);
}

// Draws both the start and end values of a particle now and stores the difference as a rate per
// second, so update() needs only additions to arrive at the end values when the life runs out.
void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p{};
    // A lifespan drawn below zero becomes zero. The divisions below guard against it, and the
    // update() that emitted the particle removes it again.
    p.timeToLive = std::max(0.0f, random(c.lifespan, c.lifespanVariance));
    p.pos = {random(c.sourcePositionX, c.sourcePositionVarianceX),
             random(c.sourcePositionY, c.sourcePositionVarianceY)};
    // The centre without its variance: radial acceleration points away from it, and radius mode
    // circles around it.
    p.start = {c.sourcePositionX, c.sourcePositionY};
    // Both ends are clamped before the rate is taken. Going from 1 to 0 over 2 seconds gives a
    // delta of -0.5.
    auto channel = [&](float from, float fromVar, float to, float toVar, float& value, float& delta) {
        value = std::clamp(random(from, fromVar), 0.0f, 1.0f);
        float end = std::clamp(random(to, toVar), 0.0f, 1.0f);
        delta = p.timeToLive > 0 ? (end - value) / p.timeToLive : 0;
    };
    channel(c.startColor.r, c.startColorVariance.r, c.finishColor.r, c.finishColorVariance.r, p.r, p.dr);
    channel(c.startColor.g, c.startColorVariance.g, c.finishColor.g, c.finishColorVariance.g, p.g, p.dg);
    channel(c.startColor.b, c.startColorVariance.b, c.finishColor.b, c.finishColorVariance.b, p.b, p.db);
    channel(c.startColor.a, c.startColorVariance.a, c.finishColor.a, c.finishColorVariance.a, p.a, p.da);
    p.size = std::max(0.0f, random(c.startSize, c.startSizeVariance));
    float endSize = c.finishSize < 0 ? p.size : std::max(0.0f, random(c.finishSize, c.finishSizeVariance));
    p.deltaSize = p.timeToLive > 0 ? (endSize - p.size) / p.timeToLive : 0;
    p.rotation = random(c.rotationStart, c.rotationStartVariance);
    float endRotation = random(c.rotationEnd, c.rotationEndVariance);
    p.deltaRotation = p.timeToLive > 0 ? (endRotation - p.rotation) / p.timeToLive : 0;
    float angle = random(c.angle, c.angleVariance) * kRadians;
    if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
        float speed = random(c.speed, c.speedVariance);
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = random(c.radialAcceleration, c.radialAccelerationVariance);
        p.tangentialAccel = random(c.tangentialAcceleration, c.tangentialAccelerationVariance);
        // The angle runs counterclockwise in radians and the rotation clockwise in degrees, so a
        // direction of 30 degrees becomes a rotation of -30.
        if (c.rotationIsDirection) p.rotation = -angle / kRadians;
    } else {
        float startRadius = random(c.maxRadius, c.maxRadiusVariance);
        float endRadius = random(c.minRadius, c.minRadiusVariance);
        p.radius = startRadius;
        // From a radius of 100 to 20 over 4 seconds the rate is -20 per second.
        p.deltaRadius = p.timeToLive > 0 ? (endRadius - startRadius) / p.timeToLive : 0;
        p.angle = angle;
        // Holds radians per second despite its name, so that update() can add it straight to the
        // angle.
        p.degreesPerSecond = random(c.rotatePerSecond, c.rotatePerSecondVariance) * kRadians;
        // Replaces the scattered position set above, so the source position variance has no effect
        // in radius mode.
        p.pos = p.start + Vec2(std::cos(angle), std::sin(angle)) * p.radius;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    const ParticleConfig& c = config_;
    if (active_ && c.emissionRate > 0) {
        // Seconds per particle. At 50 per second this is 0.02, so a dt of 0.05 emits two particles
        // and carries about 0.01 over to the next frame.
        float rate = 1 / c.emissionRate;
        emitCounter_ += dt;
        while (static_cast<int>(particles_.size()) < c.maxParticles && emitCounter_ > rate) {
            emit();
            emitCounter_ -= rate;
        }
        // Time spent at the limit is dropped; if it piled up, dying particles would be replaced in
        // a burst.
        if (static_cast<int>(particles_.size()) >= c.maxParticles) emitCounter_ = 0;
        elapsed_ += dt;
        // A negative duration never stops the system. Stopping ends emission only; the loop below
        // still moves the remaining particles.
        if (c.duration >= 0 && elapsed_ > c.duration) stopSystem();
    }
    const Vec2 gravity(c.gravityX, c.gravityY);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            particles_[i] = particles_.back();  // order does not matter for additive or soft dots
            particles_.pop_back();
            // The index stays put, because the particle moved into this slot has not been advanced
            // yet.
            continue;
        }
        if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
            Vec2 radial = (p.pos - p.start).getNormalized();
            // The radial direction turned 90 degrees counterclockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
            // The velocity changes before the position, so this frame's acceleration already
            // counts in this frame's movement.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = p.start + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.r += p.dr * dt;
        p.g += p.dg * dt;
        p.b += p.db * dt;
        p.a += p.da * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    if (particles_.empty() || !texture_) return;
    const float opacity = getDrawOpacity() / 255.0f;
    // A destination factor of 1 selects additive blending, and every other value normal blending.
    // The source factor is not consulted.
    const BlendMode blend = config_.blendDestination == 1 ? BlendMode::Additive : BlendMode::Normal;
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (const Particle& p : particles_) {
        float half = p.size / 2;
        float rad = -p.rotation * kRadians;  // rotation is clockwise in degrees
        float cs = std::cos(rad), sn = std::sin(rad);
        // Turns a corner about the particle's centre, moves it to the particle's position and only
        // then applies the node's transform, so scaling the node scales its particles too.
        auto corner = [&](float x, float y) {
            return transform.apply({p.pos.x + x * cs - y * sn, p.pos.y + x * sn + y * cs});
        };
        // Node opacity scales alpha alone. Clamping in channel() absorbs the small overshoot that
        // summed colour steps can leave.
        SDL_Color color{channel(p.r), channel(p.g), channel(p.b), channel(p.a * opacity)};
        SDL_Vertex quad[4] = {
            makeVertex(corner(-half, -half), color, 0, 1), makeVertex(corner(half, -half), color, 1, 1),
            makeVertex(corner(-half, half), color, 0, 0), makeVertex(corner(half, half), color, 1, 0)};
        renderer.drawQuad(texture_.get(), quad, blend);
    }
}

}  // namespace lodestar
