/*
 * Draws a string as a row of equal cells cut from one texture. init loads the picture and stores
 * the cell size before it calls setString, which derives the content size from them. On a visit,
 * draw turns each byte of the text into a cell index and hands the renderer one quad per byte that
 * has a cell.
 */
#include "platform/LabelAtlas.h"

#include "platform/Director.h"
#include "platform/TextureCache.h"

namespace lodestar {

Ptr<LabelAtlas> LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                   int itemHeight, char startChar) {
    return createWithInit<LabelAtlas>(text, charMapFile, itemWidth, itemHeight, startChar);
}

bool LabelAtlas::init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                      char startChar) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache || itemWidth <= 0 || itemHeight <= 0) return false;
    texture_ = cache->addImage(charMapFile);
    // A picture at least one cell wide and high keeps columns in draw at 1 or more, so the modulo
    // and division by it cannot hit zero.
    if (!texture_ || texture_->getPixelsWide() < itemWidth || texture_->getPixelsHigh() < itemHeight)
        return false;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = static_cast<unsigned char>(startChar);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    // Counts bytes, including those without a cell: "1 2" in 28 x 40 cells measures 84 x 40.
    setContentSize(Size(float(itemWidth_ * text_.size()), float(itemHeight_)));
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& t) {
    uint8_t opacity = getDrawOpacity();
    if (!texture_ || opacity == 0) return;
    const int columns = texture_->getPixelsWide() / itemWidth_;
    const int cells = columns * (texture_->getPixelsHigh() / itemHeight_);
    const float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    Color3B c = getDrawColor();
    SDL_Color color{c.r, c.g, c.b, opacity};
    const float w = float(itemWidth_), h = float(itemHeight_);
    for (size_t i = 0; i < text_.size(); ++i) {
        int cell = int(static_cast<unsigned char>(text_[i])) - int(startChar_);
        if (cell < 0 || cell >= cells) continue;
        // With startChar '0' and a picture 140 pixels wide in 28-pixel cells, '7' is cell 7:
        // column 2, row 1, so u0 is 56 / 140 = 0.4.
        float u0 = float(cell % columns * itemWidth_) / tw, v0 = float(cell / columns * itemHeight_) / th;
        float u1 = u0 + w / tw, v1 = v0 + h / th;
        float x = w * float(i);
        // Corners at y = 0 take v1, the cell's lower edge in the picture, since v runs down while
        // node space runs up.
        SDL_Vertex q[4] = {
            makeVertex(t.apply({x, 0}), color, u0, v1), makeVertex(t.apply({x + w, 0}), color, u1, v1),
            makeVertex(t.apply({x, h}), color, u0, v0), makeVertex(t.apply({x + w, h}), color, u1, v0)};
        renderer.drawQuad(texture_.get(), q);
    }
}

}  // namespace lodestar
