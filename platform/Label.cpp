/*
 * Turns text into wrapped lines, lines into textures and textures into tinted quads. Changes that
 * affect measurements go through layout(), which fills lines_, sets the content size and marks the
 * textures stale. draw() calls render() when they are stale or the on-screen scale has moved too
 * far, then draws shadow, outline and text in that order. Layout works in unscaled units; render()
 * multiplies by a scale that it keeps in textureScale_, and drawTexture() divides by it again.
 */
#include "platform/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/Director.h"
#include "platform/FontCache.h"
#include "platform/TextLayout.h"

namespace lodestar {

Ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions, TextHAlignment hAlignment,
                                TextVAlignment vAlignment) {
    return createWithInit<Label>(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    fontSize_ = std::max(1.0f, fontSize);
    // Fonts are looked up by whole size: 12.4 uses the size 12 font, while getFontSize() still
    // returns 12.4.
    if (!FontCache::getInstance().getFont(fontFile, int(std::lround(fontSize_)))) return false;
    fontFile_ = fontFile;
    dimensions_ = dimensions;
    hAlign_ = hAlignment;
    vAlign_ = vAlignment;
    text_ = sanitizeUtf8(text);
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    std::string clean = sanitizeUtf8(text);
    // Compares the cleaned text, so setting the same string every frame costs no layout.
    if (clean == text_) return;
    text_ = std::move(clean);
    layout();
}

bool Label::setFontFile(const std::string& fontFile) {
    // The font is tried before anything is stored, so a failure leaves the label as it was.
    if (!FontCache::getInstance().getFont(fontFile, int(std::lround(fontSize_)))) return false;
    fontFile_ = fontFile;
    layout();
    return true;
}

void Label::setFontSize(float size) {
    size = std::max(1.0f, size);
    if (size == fontSize_ || !FontCache::getInstance().getFont(fontFile_, int(std::lround(size)))) return;
    fontSize_ = size;
    layout();
}

void Label::setTextColor(const Color4B& color) {
    textColor_ = color;
}

void Label::enableShadow(const Color4B& color, const Size& offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Label::enableOutline(const Color4B& color, int size) {
    outlineColor_ = color;
    // Only the width affects wrapping and size; the colour is applied in draw().
    if (size != outline_) {
        outline_ = std::max(0, size);
        layout();
    }
}

void Label::disableEffects() {
    shadow_ = false;
    if (outline_ != 0) {
        outline_ = 0;
        layout();
    }
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    layout();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.0f, width);
    layout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    // Alignment moves lines within the box but changes neither wrapping nor size, so only the
    // textures are redone.
    textureDirty_ = true;
}

void Label::setLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    layout();
}

void Label::layout() {
    TTF_Font* font = FontCache::getInstance().getFont(fontFile_, int(std::lround(fontSize_)));
    // A fixed box width wins over the maximum line width. The outline takes room on both sides:
    // with width 100 and outline 2, text wraps at 96.
    float wrap = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    lines_ =
        font ? wrapText(font, text_, std::max(0.0f, wrap - 2.0f * outline_)) : std::vector<std::string>{};
    if (text_.empty()) lines_.clear();
    float widest = 0;
    for (auto& l : lines_)
        widest = std::max(widest, float(measureText(font, l)));
    float lineHeight = font ? float(TTF_FontLineSkip(font)) : 0;
    // Spacing counts only between lines: three lines of 20 with spacing 4 give 20 * 3 + 4 * 2 =
    // 68.
    float height = lines_.empty() ? 0 : lineHeight * lines_.size() + lineSpacing_ * (lines_.size() - 1);
    Size size(std::ceil(widest) + 2.0f * outline_, std::ceil(height) + 2.0f * outline_);
    if (dimensions_.width > 0) size.width = dimensions_.width;
    if (dimensions_.height > 0) size.height = dimensions_.height;
    setContentSize(size);
    textureDirty_ = true;
}

void Label::render() {
    // Cleared before the early returns below, so a label with nothing to show is not tried again
    // each frame; draw() stops at the null texture.
    textureDirty_ = false;
    texture_ = nullptr;
    outlineTexture_ = nullptr;
    Renderer* renderer = Director::getInstance()->getRenderer();
    TTF_Font* base = FontCache::getInstance().getFont(fontFile_, int(std::lround(fontSize_)));
    // Glyphs are rendered at the size they appear on screen, so scaled screens stay sharp; the
    // layout stays that of the unscaled font.
    float scale = std::max(1.0f, renderScale_);
    TTF_Font* font =
        scale == 1 ? base : FontCache::getInstance().getFont(fontFile_, int(std::lround(fontSize_ * scale)));
    // Without a font at the larger size the base font is used, and the scale must go back to 1 so
    // that drawTexture() gets the right size.
    if (!font) {
        font = base;
        scale = 1;
    }
    textureScale_ = scale;
    Size size = getContentSize();
    int w = int(std::ceil(size.width * scale)), h = int(std::ceil(size.height * scale));
    if (!renderer || !font || lines_.empty() || w <= 0 || h <= 0) return;
    ++renderCount_;
    // Taken from the base font and scaled, because the larger font's own line skip may round
    // differently and lines would drift from the layout.
    const float lineHeight = float(TTF_FontLineSkip(base)) * scale;
    const float spacing = lineSpacing_ * scale, pad = outline_ * scale;
    float textHeight = lineHeight * lines_.size() + spacing * (lines_.size() - 1) + 2.0f * pad;
    // For a canvas 100 high and text 60 high, top is 0, 20 or 40. Text 120 high gives -10 when
    // centred, so it is cut equally at both ends.
    float top = vAlign_ == TextVAlignment::TOP      ? 0
                : vAlign_ == TextVAlignment::CENTER ? (h - textHeight) / 2
                                                    : h - textHeight;
    // Glyphs in white; colour is applied when drawing, so colour changes cost no rendering.
    auto compose = [&](bool outlined) -> Ptr<Texture2D> {
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!canvas) return nullptr;
        SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
        const int outline = outlined ? std::max(1, int(std::lround(pad))) : 0;
        // The outline is a setting of the font itself, so it is put back to 0 after the loop;
        // otherwise later measuring and rendering with this font would include it.
        TTF_SetFontOutline(font, outline);
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].empty()) continue;
            SDL_Surface* line =
                TTF_RenderUTF8_Blended(font, lines_[i].c_str(), SDL_Color{255, 255, 255, 255});
            if (!line) continue;
            // An outlined line is wider by the outline on each side. Placing the inner width and
            // then stepping back by the outline keeps both textures in register: a surface 106
            // wide with outline 3 has inner width 100, so on a canvas of 200 it starts at 50 - 3 =
            // 47.
            int inner = line->w - 2 * outline;
            float x = hAlign_ == TextHAlignment::LEFT     ? pad
                      : hAlign_ == TextHAlignment::CENTER ? (w - inner) / 2.0f
                                                          : w - pad - inner;
            SDL_Rect dst{int(std::lround(x)) - outline,
                         int(std::lround(top + pad + i * (lineHeight + spacing))) - outline, line->w,
                         line->h};
            // Copies the pixels with their alpha unchanged instead of blending them into the
            // canvas. The blit clips at the canvas edge, which cuts text outside a fixed box.
            SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
            SDL_Rect src{0, 0, line->w, line->h};
            SDL_BlitSurface(line, &src, canvas, &dst);
            SDL_FreeSurface(line);
        }
        TTF_SetFontOutline(font, 0);
        Ptr<Texture2D> tex = Texture2D::createWithSurface(renderer->getSDLRenderer(), canvas);
        SDL_FreeSurface(canvas);
        return tex;
    };
    texture_ = compose(false);
    if (outline_ > 0) outlineTexture_ = compose(true);
}

void Label::drawTexture(Renderer& renderer, const AffineTransform& t, Texture2D* tex, Vec2 offset,
                        Color4B color) {
    Size s = getContentSize();
    // Rounding up to whole pixels can make the texture slightly larger than the content: height
    // 20.3 at scale 2 gives 41 pixels, or 20.5 units, and the extra 0.2 hangs below the bottom
    // edge.
    float w = float(tex->getPixelsWide()) / textureScale_, h = float(tex->getPixelsHigh()) / textureScale_;
    // The texture's top edge lies on the content's top edge.
    float y0 = s.height - h + offset.y, x0 = offset.x;
    SDL_Color c{color.r, color.g, color.b, color.a};
    SDL_Vertex q[4] = {makeVertex(t.apply({x0, y0}), c, 0, 1), makeVertex(t.apply({x0 + w, y0}), c, 1, 1),
                       makeVertex(t.apply({x0, y0 + h}), c, 0, 0),
                       makeVertex(t.apply({x0 + w, y0 + h}), c, 1, 0)};
    // The transform may rotate the quad, so the visibility test uses the box around all four
    // corners.
    float minX = std::min({q[0].position.x, q[1].position.x, q[2].position.x, q[3].position.x});
    float maxX = std::max({q[0].position.x, q[1].position.x, q[2].position.x, q[3].position.x});
    float minY = std::min({q[0].position.y, q[1].position.y, q[2].position.y, q[3].position.y});
    float maxY = std::max({q[0].position.y, q[1].position.y, q[2].position.y, q[3].position.y});
    if (!renderer.isVisibleInTarget(Rect(minX, minY, maxX - minX, maxY - minY))) return;
    renderer.drawQuad(tex, q);
}

void Label::draw(Renderer& renderer, const AffineTransform& t) {
    // Pixels per unit on screen, in quarter steps: growing past the rendered size or shrinking
    // below half of it renders again; a button swelling to 1.1 costs one rendering, not one a frame.
    float onScreen = std::sqrt(std::abs(t.a * t.d - t.b * t.c));
    // The root of the determinant is the average scale of both axes. A scale of 1.1 gives
    // ceil(4.4) / 4 = 1.25, which then serves up to 1.25. renderScale_ starts at 0, so the first
    // draw always sets it.
    float wanted = std::clamp(std::ceil(onScreen * 4) / 4, 1.0f, 4.0f);
    if (wanted > renderScale_ + 1e-3f || wanted < renderScale_ / 2) {
        renderScale_ = wanted;
        textureDirty_ = true;
    }
    if (textureDirty_) render();
    if (!texture_) return;
    uint8_t opacity = getDrawOpacity();
    if (opacity == 0) return;
    Color3B node = getDrawColor();
    // Multiplies channels in the range 0 to 255: 200 with a node value of 128 gives 200 * 128 /
    // 255 = 100.
    auto tint = [&](const Color4B& c) {
        return Color4B(uint8_t(c.r * node.r / 255), uint8_t(c.g * node.g / 255), uint8_t(c.b * node.b / 255),
                       uint8_t(c.a * opacity / 255));
    };
    // The shadow follows the node's opacity but not its colour, and takes the outlined shape when
    // there is one so that it is as broad as the text above it.
    if (shadow_) {
        Color4B sc(shadowColor_.r, shadowColor_.g, shadowColor_.b, uint8_t(shadowColor_.a * opacity / 255));
        Texture2D* shape = outlineTexture_ ? outlineTexture_.get() : texture_.get();
        drawTexture(renderer, t, shape, Vec2(shadowOffset_.width, shadowOffset_.height), sc);
    }
    if (outlineTexture_) drawTexture(renderer, t, outlineTexture_.get(), Vec2::ZERO, tint(outlineColor_));
    drawTexture(renderer, t, texture_.get(), Vec2::ZERO, tint(textColor_));
}

}  // namespace lodestar
