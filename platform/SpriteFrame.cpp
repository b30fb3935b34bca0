/*
 * Builds sprite frames, each a texture with the rectangle, rotation, trim offset and untrimmed
 * size a sprite needs to show it; a missing texture or texture cache gives null.
 */
#include "platform/SpriteFrame.h"

#include "platform/Director.h"
#include "platform/TextureCache.h"

namespace lodestar {

Ptr<SpriteFrame> SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache) return nullptr;
    return createWithTexture(cache->addImage(textureFile), rect);
}

Ptr<SpriteFrame> SpriteFrame::createWithTexture(Ptr<Texture2D> texture, const Rect& rect, bool rotated,
                                                const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    Ptr<SpriteFrame> f = make<SpriteFrame>();
    f->texture_ = std::move(texture);
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // Without a usable original size the frame counts as untrimmed: 0 x 0 with a 60 x 40 rect
    // becomes 60 x 40.
    f->originalSize_ = originalSize.width > 0 && originalSize.height > 0 ? originalSize : rect.size;
    return f;
}

}  // namespace lodestar
