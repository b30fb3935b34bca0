#pragma once

struct cpSpace;

namespace lodestar {

// The physics world of the game scene, on Chipmunk: the map's collision shapes and the leader's
// foot body live in its space. Set up for a top-down map: no gravity, collision slop 0.5, no
// collision bias, and every step taken in two substeps.
class PhysicsWorld {
  public:
    static constexpr double kCollisionSlop = 0.5;
    static constexpr double kCollisionBias = 0;
    static constexpr int kSubsteps = 2;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    cpSpace* getSpace() const { return space_; }
    int getSubsteps() const { return kSubsteps; }
    // Advances the world by `dt` seconds.
    void step(float dt);

  private:
    cpSpace* space_;
};

}  // namespace lodestar
