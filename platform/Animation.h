#pragma once

#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/SpriteFrame.h"

namespace lodestar {

class Sprite;

// One frame of a frame animation and how many delay units it shows.
struct AnimationFrame {
    Ptr<SpriteFrame> frame;
    float delayUnits = 1;
};

// Frames with their delays: a reusable description, played by any number of Animate actions.
class Animation : public Ref {
  public:
    static Ptr<Animation> create();
    static Ptr<Animation> createWithSpriteFrames(const std::vector<Ptr<SpriteFrame>>& frames,
                                                 float delayPerUnit, unsigned loops = 1);
    void addSpriteFrame(Ptr<SpriteFrame> frame, float delayUnits = 1);
    // False when no loaded atlas has the frame.
    bool addSpriteFrameWithName(const std::string& name, float delayUnits = 1);

    const std::vector<AnimationFrame>& getFrames() const { return frames_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    float getTotalDelayUnits() const;
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // When set, the sprite shows the frame it had before once the animation stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    // Seconds for one loop.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }

  private:
    std::vector<AnimationFrame> frames_;
    float delayPerUnit_ = 0.1f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Plays an animation on a sprite, forwards or reversed.
class Animate : public ActionInterval {
  public:
    static Ptr<Animate> create(Ptr<Animation> animation, bool reversed = false);
    // The same animation played the other way.
    Ptr<Animate> reverse() const { return create(animation_, !reversed_); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_.get(); }
    int getCurrentFrameIndex() const { return currentFrame_; }

  private:
    Ptr<Animation> animation_;
    bool reversed_ = false;
    std::vector<float> splits_;  // end of each frame as a fraction of one loop
    Ptr<SpriteFrame> original_;
    int currentFrame_ = -1;
    unsigned executedLoops_ = 0;
};

}  // namespace lodestar
