#pragma once

#include "platform/EventListener.h"
#include "platform/Sprite.h"

namespace lodestar {

// The on-screen stick: a knob that follows the finger inside its base and eases back to the
// centre when let go. The exploration layer reads its direction and deflection every frame.
class JoyStick : public Sprite {
  public:
    static constexpr const char* BaseFrame = "joyStick_bg.png";
    static constexpr const char* KnobFrame = "joyStick.png";

    // The stick with the bottom-left corner of its base at `corner`; null without its frames.
    static Ptr<JoyStick> createWithCenter(Vec2 corner);
    bool init(Vec2 corner);

    // From the centre to where the knob is heading, and that distance.
    Vec2 getDirection() const { return target_ - center_; }
    float getVelocity() const { return getDirection().length(); }
    bool isTouched() const { return touched_; }
    float getTravel() const { return travel_; }
    const Vec2& getCenter() const { return center_; }
    Sprite* getKnob() const { return knob_.get(); }

    void onEnter() override;
    void onExit() override;

  private:
    bool touchBegan(Vec2 location);
    void touchMoved(Vec2 location);
    void touchEnded();
    // Within the travel the knob follows the point, beyond it the rim towards it.
    Vec2 clampToTravel(Vec2 point, bool alwaysRim) const;

    Vec2 center_, target_;
    float knobRadius_ = 0, baseRadius_ = 0, travel_ = 0;
    Ptr<Sprite> knob_, base_;
    bool touched_ = false;
    Ptr<EventListenerTouchOneByOne> listener_;
};

}  // namespace lodestar
