#pragma once

#include <random>
#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/ParticleConfig.h"
#include "platform/Texture2D.h"

namespace lodestar {

// A particle emitter node: a particle-designer file or a built-in weather system, simulated every
// frame while on screen and drawn through cameras like any node. Particles live in the node's own
// space (emitted at the source position of the settings), so moving the node moves the whole
// system: weather hung on a camera covers the view wherever the camera goes.
class ParticleSystem : public Node {
  public:
    // From a .plist asset; null when the file or its texture cannot be used.
    static Ptr<ParticleSystem> create(const std::string& plistPath, std::string* error = nullptr);
    static Ptr<ParticleSystem> createWithConfig(const ParticleConfig& config, Ptr<Texture2D> texture);
    // Rain and snow as wide as the visible area, placed at its top centre.
    static Ptr<ParticleSystem> createRain();
    static Ptr<ParticleSystem> createSnow();

    const ParticleConfig& getConfig() const { return config_; }
    Texture2D* getTexture() const { return texture_.get(); }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    bool isActive() const { return active_; }
    void stopSystem() { active_ = false; }
    void resetSystem();

    // Advances the simulation; the node schedules it every frame while it is on screen.
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    void onEnter() override;
    void onExit() override;

  private:
    struct Particle {
        Vec2 pos, start;
        Vec2 dir;  // gravity mode: velocity
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
        float r, g, b, a, dr, dg, db, da;
        float size, deltaSize, rotation, deltaRotation;
        float timeToLive;
    };
    void emit();
    float random(float base, float variance);  // base ± variance, uniform

    ParticleConfig config_;
    Ptr<Texture2D> texture_;
    std::vector<Particle> particles_;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    std::minstd_rand rng_;  // its own stream: effects never consume the game's rolls
};

}  // namespace lodestar
