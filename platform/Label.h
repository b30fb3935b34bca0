#pragma once

#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/Renderer.h"
#include "platform/Texture2D.h"

namespace lodestar {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// TrueType text (.ttf or .ttc, from an asset path or any absolute path). The layout is worked out
// as soon as the text or a setting changes, so the content size can be read at once; the glyphs
// are rendered to a texture only when something changed, so drawing an unchanged label renders no
// text. Wraps at a width limit (between any two Chinese characters, or at spaces), honours
// explicit line breaks, and accepts text cut in the middle of a UTF-8 character.
class Label : public Node {
  public:
    static Ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                    const Size& dimensions = Size::ZERO,
                                    TextHAlignment hAlignment = TextHAlignment::LEFT,
                                    TextVAlignment vAlignment = TextVAlignment::TOP);
    bool init(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
              TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // False (nothing changes) when the file is not a usable font.
    bool setFontFile(const std::string& fontFile);
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // Multiplies the node colour; white by default.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2));
    void enableOutline(const Color4B& color, int size);
    void disableEffects();

    // A fixed box (0 in a direction: as large as the text). Text outside the box is cut.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    // Wraps at this width without fixing the box.
    void setMaxLineWidth(float width);
    void setWidth(float width) { setMaxLineWidth(width); }
    void setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
    // Extra pixels between lines.
    void setLineSpacing(float spacing);
    const std::vector<std::string>& getLines() const { return lines_; }
    int getStringNumLines() const { return int(lines_.size()); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    // How often any label rendered its glyphs (tests and benchmarks watch the cache with it).
    static unsigned long getRenderCount() { return renderCount_; }

  private:
    void layout();
    void render();
    void drawTexture(Renderer& renderer, const AffineTransform& t, Texture2D* tex, Vec2 offset,
                     Color4B color);
    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    Size dimensions_;
    float maxLineWidth_ = 0;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    float lineSpacing_ = 0;
    Color4B textColor_ = Color4B::WHITE;
    bool shadow_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    int outline_ = 0;
    Color4B outlineColor_;
    std::vector<std::string> lines_;
    bool textureDirty_ = true;
    float renderScale_ = 0;   // screen pixels per unit asked for
    float textureScale_ = 1;  // texture pixels per unit of the current texture
    Ptr<Texture2D> texture_, outlineTexture_;
    static inline unsigned long renderCount_ = 0;
};

}  // namespace lodestar
