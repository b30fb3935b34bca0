#pragma once

#include "platform/Node.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"

namespace lodestar {

// The sky over a map under the open sky once the blood moon has risen (state/BloodMoon): a red
// wash over the view and the moon in its halo near the top. It watches the game from frame to
// frame, so on the map where the rite completes the moon comes out slowly; on a map entered
// later it is there from the start.
class BloodMoonSky : public Node {
  public:
    static constexpr const char* MoonFrame = "map_blood_moon.png";
    static constexpr const char* HaloFrame = "map_blood_moon_halo.png";
    static constexpr uint8_t WashOpacity = 64;
    static constexpr float RisingSeconds = 2.5f;

    // Covers a view of that size (the map camera's).
    static Ptr<BloodMoonSky> create(const Size& view);
    bool init(const Size& view);
    void update(float dt) override;
    // How far the moon is out: 0 not at all, 1 fully.
    float getStrength() const { return strength_; }

  private:
    void show();
    Ptr<LayerColor> wash_;
    Ptr<Sprite> halo_, moon_;
    float strength_ = 0;
};

}  // namespace lodestar
