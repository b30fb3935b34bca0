#pragma once

#include <optional>
#include <string>

#include "platform/Node.h"
#include "platform/Renderer.h"
#include "platform/SpriteFrame.h"

namespace lodestar {

// A textured quad: a whole picture, a rectangle of it, or an atlas frame (rotated and trimmed
// frames included). The sprite holds its texture, so it keeps drawing after its atlas is unloaded.
// An empty sprite (create()) draws nothing until it gets a frame or texture.
class Sprite : public Node {
  public:
    static Ptr<Sprite> create();
    static Ptr<Sprite> create(const std::string& file);
    static Ptr<Sprite> create(const std::string& file, const Rect& rect);
    static Ptr<Sprite> createWithTexture(Ptr<Texture2D> texture);
    static Ptr<Sprite> createWithTexture(Ptr<Texture2D> texture, const Rect& rect, bool rotated = false);
    // Null when the frame is missing.
    static Ptr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static Ptr<Sprite> createWithSpriteFrameName(const std::string& name);

    Sprite();
    bool init() override { return true; }
    bool initWithTexture(Ptr<Texture2D> texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setTexture(Ptr<Texture2D> texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return texture_.get(); }
    // Shows another frame; the content size becomes the frame's original size.
    void setSpriteFrame(SpriteFrame* frame);
    // False (nothing changes) when no loaded atlas has the frame.
    bool setSpriteFrame(const std::string& name);
    // The frame shown now (null when the sprite shows a plain texture rectangle).
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == frame_.get(); }
    // The name of the frame shown now: the one it was asked for by, else the frame cache's name
    // for it; empty when the sprite shows a plain texture or a frame the cache never named.
    const std::string& getSpriteFrameName() const { return frameName_; }

    // The texture rectangle in pixels at its displayed size; a rotated rectangle keeps the
    // sprite's rotation flag. Making it narrower crops the picture (bars that show part of their
    // width) for rotated frames too; `untrimmedSize` becomes the content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    // Shows only the part inside `rect` (content space, points). Works for trimmed and rotated
    // frames alike: the simplest way to draw a bar at a fraction of its width.
    void setCropRect(const Rect& rect);
    void clearCropRect();

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    // Draws in grey (luminance 0.299 R + 0.587 G + 0.114 B).
    void setGrayscale(bool gray) { gray_ = gray; }
    bool isGrayscale() const { return gray_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }
    // When on (the default), a content size other than the picture's stretches the picture.
    void setStretchEnabled(bool on);
    void setContentSize(const Size& size) override;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    void updateQuad();
    Ptr<Texture2D> texture_;
    Ptr<SpriteFrame> frame_;
    std::string frameName_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offsetFromCenter_;
    Size naturalSize_;
    std::optional<Rect> crop_;
    bool flipX_ = false, flipY_ = false;
    bool gray_ = false;
    bool stretch_ = true;
    BlendMode blend_ = BlendMode::Normal;
    bool quadDirty_ = true;
    bool quadEmpty_ = true;
    Vec2 corners_[4];  // bottom-left, bottom-right, top-left, top-right in content space
    SDL_FPoint uvs_[4];
};

}  // namespace lodestar
