/*
 * Turns a texture rectangle into four corners with texture coordinates and draws them. Setters
 * that affect the shape only store values and set quadDirty_; the next draw calls updateQuad once
 * and reuses the result until something changes again. Corners are kept in content space and
 * transformed at draw time, so moving or rotating the node needs no rebuild, and colour, opacity,
 * grey and blend mode are likewise read on each draw. Frames and plain textures both pass through
 * the three-argument setTextureRect, whose callers set offsetFromCenter_ themselves.
 */
#include "platform/Sprite.h"

#include <algorithm>

#include "platform/Director.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

namespace lodestar {

Ptr<Sprite> Sprite::create() {
    return createWithInit<Sprite>();
}

Sprite::Sprite() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Ptr<Sprite> Sprite::create(const std::string& file) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    return cache ? createWithTexture(cache->addImage(file)) : nullptr;
}

Ptr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    return cache ? createWithTexture(cache->addImage(file), rect) : nullptr;
}

Ptr<Sprite> Sprite::createWithTexture(Ptr<Texture2D> texture) {
    if (!texture) return nullptr;
    // The size is read in its own statement because the texture is moved away in the next one.
    Rect r(Vec2::ZERO, texture->getContentSize());
    return createWithTexture(std::move(texture), r);
}

Ptr<Sprite> Sprite::createWithTexture(Ptr<Texture2D> texture, const Rect& rect, bool rotated) {
    Ptr<Sprite> s = make<Sprite>();
    if (!s->initWithTexture(std::move(texture), rect, rotated)) return nullptr;
    return s;
}

Ptr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Ptr<Sprite> s = make<Sprite>();
    if (!s->initWithSpriteFrame(frame)) return nullptr;
    return s;
}

Ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    Ptr<Sprite> s = createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
    // Replaces the frame's own name, set by setSpriteFrame, with the requested one, which may be
    // an alias.
    if (s) s->frameName_ = name;
    return s;
}

bool Sprite::initWithTexture(Ptr<Texture2D> texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    texture_ = std::move(texture);
    offsetFromCenter_ = Vec2::ZERO;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Ptr<Texture2D> texture) {
    if (!texture) return;
    // Must be read before the assignment below. Only a sprite without a texture takes the new
    // picture's full size; others keep their rectangle, rotation and content size, so the new
    // texture is sampled at the same place.
    bool empty = !texture_;
    texture_ = std::move(texture);
    frame_ = nullptr;
    frameName_.clear();
    if (empty) {
        offsetFromCenter_ = Vec2::ZERO;
        setTextureRect(Rect(Vec2::ZERO, texture_->getContentSize()));
    }
    quadDirty_ = true;
}

void Sprite::setTexture(const std::string& file) {
    if (TextureCache* cache = Director::getInstance()->getTextureCache()) setTexture(cache->addImage(file));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_.reset(frame);
    frameName_ = frame->getName();
    texture_ = frame->getTexturePtr();
    offsetFromCenter_ = frame->getOffset();
    // Resets the content size to the frame's original size, so a stretch set earlier through
    // setContentSize is lost and has to be applied again.
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return false;
    setSpriteFrame(frame);
    frameName_ = name;  // an alias stays the name it was asked for by
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    offsetFromCenter_ = Vec2::ZERO;
    setTextureRect(rect, rotated_, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    // naturalSize_ is the unstretched reference. It equals the content size here, giving scale 1,
    // until setContentSize changes the content size alone.
    naturalSize_ = untrimmedSize;
    Node::setContentSize(untrimmedSize);
    quadDirty_ = true;
}

void Sprite::setCropRect(const Rect& rect) {
    crop_ = rect;
    quadDirty_ = true;
}

void Sprite::clearCropRect() {
    crop_.reset();
    quadDirty_ = true;
}

void Sprite::setFlippedX(bool flipped) {
    flipX_ = flipped;
    quadDirty_ = true;
}

void Sprite::setFlippedY(bool flipped) {
    flipY_ = flipped;
    quadDirty_ = true;
}

void Sprite::setStretchEnabled(bool on) {
    stretch_ = on;
    quadDirty_ = true;
}

void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    quadDirty_ = true;
}

void Sprite::updateQuad() {
    quadDirty_ = false;
    // Assumed empty until the end, so every early return below makes draw skip the sprite without
    // recomputing it each frame.
    quadEmpty_ = true;
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    const Size content = getContentSize();
    float sx = 1, sy = 1;
    if (stretch_ && naturalSize_.width > 0 && naturalSize_.height > 0) {
        // A picture 100 wide with content width 50 gets sx = 0.5.
        sx = content.width / naturalSize_.width;
        sy = content.height / naturalSize_.height;
    }
    // fromShown divides by both factors, so a zero scale has to stop here.
    if (sx == 0 || sy == 0) return;
    // The trimmed picture inside the untrimmed area.
    const Rect q((naturalSize_.width - rect_.size.width) / 2 + offsetFromCenter_.x,
                 (naturalSize_.height - rect_.size.height) / 2 + offsetFromCenter_.y, rect_.size.width,
                 rect_.size.height);
    const float w = naturalSize_.width * sx, h = naturalSize_.height * sy;
    // Scales first, then mirrors within the whole untrimmed area, so a trimmed picture changes
    // sides: at x 25 to 85 of 100 it flips to 15 to 75.
    auto toShown = [&](Vec2 p) {
        p = Vec2(p.x * sx, p.y * sy);
        if (flipX_) p.x = w - p.x;
        if (flipY_) p.y = h - p.y;
        return p;
    };
    // Inverse of toShown, so the steps run in reverse order: mirror, then unscale.
    auto fromShown = [&](Vec2 p) {
        if (flipX_) p.x = w - p.x;
        if (flipY_) p.y = h - p.y;
        return Vec2(p.x / sx, p.y / sy);
    };
    Vec2 a = toShown(q.origin), b = toShown(Vec2(q.getMaxX(), q.getMaxY()));
    // Flipping swaps the two corners along an axis; taking minimum and absolute difference
    // restores a positive rectangle for the crop. The mirroring is not lost, since fromShown
    // brings it back into the texture coordinates.
    Rect shown(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    if (crop_) {
        // The crop applies after stretch and flip, so it cuts what is seen on screen, whichever
        // part of the picture that is.
        shown = shown.intersection(*crop_);
        if (shown.size.width <= 0 || shown.size.height <= 0) return;
    }
    const float texW = float(texture_->getPixelsWide()), texH = float(texture_->getPixelsHigh());
    const Vec2 pts[4] = {{shown.getMinX(), shown.getMinY()},
                         {shown.getMaxX(), shown.getMinY()},
                         {shown.getMinX(), shown.getMaxY()},
                         {shown.getMaxX(), shown.getMaxY()}};
    for (int i = 0; i < 4; ++i) {
        corners_[i] = pts[i];
        Vec2 n = fromShown(pts[i]);
        // Fractions of the picture, u from its left and v from its bottom. Cropping a picture 60
        // wide to its left 30 gives u = 0.5 at the right corners, so the picture is cut and not
        // squeezed.
        float u = (n.x - q.getMinX()) / q.size.width, v = (n.y - q.getMinY()) / q.size.height;
        float tx, ty;
        if (rotated_) {  // stored turned clockwise: the picture's x runs down the texture
            // rect_ holds the displayed size, so width and height swap in the texture. A rect at
            // (10, 20) sized 60 x 40 covers x 10 to 50 and y 20 to 80 there; the picture's
            // bottom-left maps to (10, 20) and its bottom-right to (10, 80).
            tx = rect_.origin.x + v * rect_.size.height;
            ty = rect_.origin.y + u * rect_.size.width;
        } else {
            tx = rect_.origin.x + u * rect_.size.width;
            // Content y grows upwards and texture y downwards, hence 1 - v.
            ty = rect_.origin.y + (1 - v) * rect_.size.height;
        }
        uvs_[i] = SDL_FPoint{tx / texW, ty / texH};
    }
    quadEmpty_ = false;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& t) {
    if (quadDirty_) updateQuad();
    if (quadEmpty_) return;
    uint8_t alpha = getDrawOpacity();
    if (alpha == 0) return;
    SDL_Vertex v[4];
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    SDL_Color color = vertexColor(getDrawColor(), alpha, gray_);
    for (int i = 0; i < 4; ++i) {
        Vec2 p = t.apply(corners_[i]);
        v[i] = SDL_Vertex{SDL_FPoint{p.x, p.y}, color, uvs_[i]};
        // Collects the bounds of the transformed corners, so the visibility test also holds for
        // rotated or skewed nodes.
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    if (!renderer.isVisibleInTarget(Rect(x0, y0, x1 - x0, y1 - y0))) return;  // culled by the drawing camera
    Texture2D* tex = gray_ ? texture_->getGrayTexture() : texture_.get();
    // Falls back to the coloured texture when no grey one is available.
    if (!tex) tex = texture_.get();
    if (rotated_)
        renderer.drawTurnedQuad(tex, v, blend_);
    else
        renderer.drawQuad(tex, v, blend_);
}

}  // namespace lodestar
