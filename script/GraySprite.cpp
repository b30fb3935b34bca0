/*
 * Creates sprites from frames and switches their grey drawing on or off, with gray_ remembering
 * the current state.
 */
#include "script/GraySprite.h"

#include "platform/SpriteFrameCache.h"

namespace lodestar {

Ptr<GraySprite> GraySprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrameName(name, true);
}

Ptr<GraySprite> GraySprite::createWithSpriteFrameName(const std::string& name, bool gray) {
    Ptr<GraySprite> sprite = make<GraySprite>();
    // Without its frame the half-made sprite is dropped and the caller gets null.
    if (!sprite->setSpriteFrame(name)) return nullptr;
    sprite->setGray(gray);
    return sprite;
}

Ptr<GraySprite> GraySprite::createWithSpriteFrame(SpriteFrame* frame, bool gray) {
    if (!frame) return nullptr;
    Ptr<GraySprite> sprite = make<GraySprite>();
    if (!sprite->initWithSpriteFrame(frame)) return nullptr;
    sprite->setGray(gray);
    return sprite;
}

void GraySprite::setGray(bool gray) {
    // gray_ starts false, so asking a new sprite for colour changes nothing.
    if (gray == gray_) return;
    gray_ = gray;
    setGrayscale(gray);
}

}  // namespace lodestar
