#pragma once

#include <string>

#include "platform/Sprite.h"

namespace lodestar {

// A sprite that can draw itself in grey, for locked or unavailable buttons and icons.
class GraySprite : public Sprite {
  public:
    // Grey from the start.
    static Ptr<GraySprite> createWithSpriteFrameName(const std::string& name);
    // None when the frame is not loaded.
    static Ptr<GraySprite> createWithSpriteFrameName(const std::string& name, bool gray);
    static Ptr<GraySprite> createWithSpriteFrame(SpriteFrame* frame, bool gray);

    void setGray(bool gray);
    bool isGray() const { return gray_; }

  private:
    bool gray_ = false;
};

}  // namespace lodestar
