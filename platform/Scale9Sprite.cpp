/*
 * Draws one picture frame as up to nine quads stretched to the node's content size. The frame, the
 * cap insets and the grey flag are only stored by the setters; draw works out the slices from them
 * each time, so a change needs no rebuild. It cuts the picture and the box at matching columns and
 * rows, then maps each cell's corners to the target through the transform and to the texture
 * through the frame's place in it.
 */
#include "platform/Scale9Sprite.h"

#include <algorithm>

#include "platform/Director.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

namespace lodestar {

Ptr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return createWithInit<Scale9Sprite>(frame, capInsets);
}

Ptr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

Ptr<Scale9Sprite> Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Ptr<Texture2D> tex = cache ? cache->addImage(file) : nullptr;
    if (!tex) return nullptr;
    auto frame = SpriteFrame::createWithTexture(tex, Rect(Vec2::ZERO, tex->getContentSize()));
    return createWithSpriteFrame(frame.get(), capInsets);
}

bool Scale9Sprite::init(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    capInsets_ = capInsets;
    setSpriteFrame(frame);
    return true;
}

// Also resets the content size to the picture's size, so a preferred size has to be set again
// after changing the frame. Null keeps the current frame.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_.reset(frame);
    setContentSize(frame->getRect().size);
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& t) {
    if (!frame_ || getDrawOpacity() == 0) return;
    const Rect& r = frame_->getRect();
    const float W = r.size.width, H = r.size.height;
    float left = W / 3, right = W / 3, top = H / 3, bottom = H / 3;
    if (capInsets_.size.width > 0 || capInsets_.size.height > 0 || capInsets_.origin != Vec2::ZERO) {
        // In a picture 50 wide, an inset x of 20 and width of 3 give left 20 and right 50 - 20 - 3
        // = 27. Insets that reach past the picture end in caps of 0, not negative ones.
        left = std::clamp(capInsets_.origin.x, 0.0f, W);
        top = std::clamp(capInsets_.origin.y, 0.0f, H);
        right = std::max(0.0f, W - left - capInsets_.size.width);
        bottom = std::max(0.0f, H - top - capInsets_.size.height);
    }
    const Size size = getContentSize();
    // Caps shrink together when the box is smaller than they are.
    float kx = left + right > size.width && left + right > 0 ? size.width / (left + right) : 1;
    // Caps of 20 and 20 in a box 30 high give 0.75: each takes 15 and the middle row vanishes.
    float ky = top + bottom > size.height && top + bottom > 0 ? size.height / (top + bottom) : 1;
    // Columns and rows in picture space (y up from the bottom) and in content space.
    const float srcX[4] = {0, left, W - right, W};
    // Rows count from the bottom, so the bottom cap comes first although the insets are measured
    // from the top.
    const float srcY[4] = {0, bottom, H - top, H};
    const float dstX[4] = {0, left * kx, size.width - right * kx, size.width};
    const float dstY[4] = {0, bottom * ky, size.height - top * ky, size.height};

    Texture2D* tex = frame_->getTexture();
    if (gray_ && tex->getGrayTexture()) tex = tex->getGrayTexture();
    const float texW = float(tex->getPixelsWide()), texH = float(tex->getPixelsHigh());
    // Texture y runs down, so an upright frame flips py. A rotated frame lies turned in its
    // texture: picture x runs along texture y and picture y along texture x, covering H across and
    // W down from the origin.
    auto uv = [&](float px, float py) {  // picture point (y up) to texture coordinates
        float tx, ty;
        if (frame_->isRotated()) {
            tx = r.origin.x + py;
            ty = r.origin.y + px;
        } else {
            tx = r.origin.x + px;
            ty = r.origin.y + (H - py);
        }
        return SDL_FPoint{tx / texW, ty / texH};
    };
    SDL_Color color = vertexColor(getDrawColor(), getDrawOpacity(), gray_);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (dstX[col + 1] <= dstX[col] || dstY[row + 1] <= dstY[row]) continue;
            // A slice without picture pixels is left out even where the box has room for it, for
            // instance a centre of zero width.
            if (srcX[col + 1] <= srcX[col] || srcY[row + 1] <= srcY[row]) continue;
            SDL_Vertex q[4];
            // Corner order is bottom-left, bottom-right, top-left, top-right, as the renderer
            // expects.
            const int xs[4] = {col, col + 1, col, col + 1}, ys[4] = {row, row, row + 1, row + 1};
            for (int i = 0; i < 4; ++i) {
                Vec2 p = t.apply(Vec2(dstX[xs[i]], dstY[ys[i]]));
                q[i] = SDL_Vertex{SDL_FPoint{p.x, p.y}, color, uv(srcX[xs[i]], srcY[ys[i]])};
            }
            if (frame_->isRotated())
                renderer.drawTurnedQuad(tex, q);
            else
                renderer.drawQuad(tex, q);
        }
    }
}

}  // namespace lodestar
