#pragma once

#include <string>

#include "platform/Geometry.h"
#include "platform/Ref.h"
#include "platform/Texture2D.h"

namespace lodestar {

// A picture inside a texture. `rect` is in texture pixels with the picture's own (unrotated)
// size; a rotated frame is stored turned 90 degrees clockwise in the texture. A trimmed frame
// keeps its original size, and `offset` is how far the trimmed part's centre lies from the
// original centre (y upwards).
class SpriteFrame : public Ref {
  public:
    static Ptr<SpriteFrame> create(const std::string& textureFile, const Rect& rect);
    static Ptr<SpriteFrame> createWithTexture(Ptr<Texture2D> texture, const Rect& rect, bool rotated = false,
                                              const Vec2& offset = Vec2::ZERO,
                                              const Size& originalSize = Size::ZERO);

    Texture2D* getTexture() const { return texture_.get(); }
    const Ptr<Texture2D>& getTexturePtr() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The name the frame cache first knew it by (empty for frames made outside the cache).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

  private:
    Ptr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace lodestar
