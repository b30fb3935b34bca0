#pragma once

#include <string>

#include "platform/Node.h"
#include "platform/Renderer.h"
#include "platform/SpriteFrame.h"

namespace lodestar {

// A nine-slice sprite: the corners keep their size, the edges stretch along one axis and the
// centre along both. Cap insets name the centre rectangle in the picture, measured from its
// top-left corner (Rect(20, 20, 3, 3): 20-pixel caps on the left and top, the rest beyond the
// 3x3 centre on the right and bottom). Zero insets split the picture in thirds.
class Scale9Sprite : public Node {
  public:
    static Ptr<Scale9Sprite> createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Ptr<Scale9Sprite> createWithSpriteFrameName(const std::string& name,
                                                       const Rect& capInsets = Rect::ZERO);
    static Ptr<Scale9Sprite> create(const std::string& file, const Rect& capInsets = Rect::ZERO);
    bool init(SpriteFrame* frame, const Rect& capInsets);

    void setSpriteFrame(SpriteFrame* frame);
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The size to stretch to (the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getOriginalSize() const { return frame_ ? frame_->getRect().size : Size::ZERO; }
    void setGrayscale(bool gray) { gray_ = gray; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    Ptr<SpriteFrame> frame_;
    Rect capInsets_;
    bool gray_ = false;
};

}  // namespace lodestar
