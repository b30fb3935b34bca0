/*
 * Turns a list of styled text runs into positioned Label children. The setters only store their
 * value and mark the layout dirty; formatText then throws away the children and builds them anew,
 * at the latest when visit is about to draw. It works in two passes: the first cuts runs into
 * pieces, giving each its x and line number and each line its height, and the second stacks the
 * lines down from the top of the box. The size asked for stays in boxSize_, apart from the node's
 * content size, which receives the laid-out result.
 */
#include "platform/RichText.h"

#include <algorithm>
#include <cmath>

#include "platform/FontCache.h"
#include "platform/TextLayout.h"

namespace lodestar {

// The fields stay public, but a change made after the element was added does not mark the text
// dirty; it shows only after the next formatText. Only text passed in here goes through
// sanitizeUtf8.
Ptr<RichElementText> RichElementText::create(int tag, const Color3B& color, uint8_t opacity,
                                             const std::string& text, const std::string& fontFile,
                                             float fontSize) {
    Ptr<RichElementText> e = make<RichElementText>();
    e->tag = tag;
    e->color = color;
    e->opacity = opacity;
    e->text = sanitizeUtf8(text);
    e->fontFile = fontFile;
    e->fontSize = fontSize;
    return e;
}

Ptr<RichText> RichText::create() {
    return createWithInit<RichText>();
}

bool RichText::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void RichText::pushBackElement(Ptr<RichElementText> element) {
    if (!element) return;
    elements_.push_back(std::move(element));
    dirty_ = true;
}

// Out-of-range indices are clamped: a negative one inserts at the front, one past the end appends.
void RichText::insertElement(Ptr<RichElementText> element, int index) {
    if (!element) return;
    index = std::clamp(index, 0, int(elements_.size()));
    elements_.insert(elements_.begin() + index, std::move(element));
    dirty_ = true;
}

void RichText::removeElement(int index) {
    if (index < 0 || index >= int(elements_.size())) return;
    elements_.erase(elements_.begin() + index);
    dirty_ = true;
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    dirty_ = true;
}

// Keeps the requested box for wrapping. A width of zero or less means no wrapping, and a height of
// zero or less lets the box grow to the text.
void RichText::setContentSize(const Size& size) {
    boxSize_ = size;
    Node::setContentSize(size);
    dirty_ = true;
}

void RichText::enableShadow(const Color4B& color, const Size& offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    dirty_ = true;
}

void RichText::setVerticalSpace(float space) {
    verticalSpace_ = space;
    dirty_ = true;
}

void RichText::formatText() {
    dirty_ = false;
    removeAllChildren();
    const float width = ignoreSize_ || boxSize_.width <= 0 ? 0 : boxSize_.width;
    struct Piece {
        Ptr<Label> label;
        int line;
    };
    std::vector<Piece> pieces;
    // Starts with one line, so back() is valid before any piece is placed and the gap count below
    // never drops under zero. A line that receives no piece keeps height 0.
    std::vector<float> lineHeights{0};
    float x = 0;
    auto newLine = [&] {
        lineHeights.push_back(0);
        x = 0;
    };
    for (auto& e : elements_) {
        TTF_Font* font = FontCache::getInstance().getFont(e->fontFile, int(std::lround(e->fontSize)));
        if (!font) continue;  // a run with a missing font is left out, the rest still shows
        std::string_view rest = e->text;
        while (!rest.empty()) {
            size_t nl = rest.find('\n');
            std::string_view para = rest.substr(0, nl);
            while (!para.empty()) {
                float room = width > 0 ? width - x : 0;
                // The last argument says the line is still empty. fitPrefix must then take at
                // least one byte, because a 0 answer only opens another empty line and the loop
                // would not end.
                size_t n = fitPrefix(font, para, room, x == 0);
                if (n == 0) {  // nothing fits after what is on this line
                    newLine();
                    continue;
                }
                std::string piece(para.substr(0, n));
                para.remove_prefix(n);
                auto label = Label::createWithTTF(piece, e->fontFile, e->fontSize);
                // Gives up on the rest of this paragraph only; the text after the next newline is
                // still laid out.
                if (!label) break;
                label->setTextColor(Color4B(e->color, 255));
                label->setOpacity(e->opacity);
                if (shadow_) label->enableShadow(shadowColor_, shadowOffset_);
                label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
                label->setPositionX(x);
                x += float(measureText(font, piece));
                // The tallest font on a line sets its height, so mixed sizes share one line
                // without overlapping the line above.
                lineHeights.back() = std::max(lineHeights.back(), float(TTF_FontLineSkip(font)));
                pieces.push_back(Piece{label, int(lineHeights.size()) - 1});
                // Text left over means the piece was cut by the width, so the line wraps here. The
                // spaces at the break are dropped to keep the next line from starting indented.
                if (!para.empty()) {
                    newLine();
                    while (!para.empty() && para.front() == ' ')
                        para.remove_prefix(1);
                }
            }
            if (nl == std::string_view::npos) break;
            rest.remove_prefix(nl + 1);
            newLine();
        }
    }
    float total = 0;
    for (float h : lineHeights)
        total += h;
    // Gaps lie only between lines: three lines of 20 with a space of 4 give 60 + 8 = 68.
    total += verticalSpace_ * float(lineHeights.size() - 1);
    float boxHeight = !ignoreSize_ && boxSize_.height > 0 ? boxSize_.height : total;
    float boxWidth = width;
    if (boxWidth <= 0)
        for (auto& p : pieces)
            boxWidth = std::max(boxWidth, p.label->getPositionX() + p.label->getContentSize().width);
    // Calls the base version on purpose: this class's override would store the measured size as
    // the requested box, wrapping later layouts to it, and would set dirty_ again.
    Node::setContentSize(Size(boxWidth, boxHeight));
    // Lines from the top of the box down; each piece sits on its line's bottom.
    std::vector<float> bottoms(lineHeights.size());
    // With a box height of 68, lines of 20 and a space of 4, the bottoms come out at 48, 24 and 0.
    // In a fixed box that is too low, the last lines get negative positions and hang below it.
    float y = boxHeight;
    for (size_t i = 0; i < lineHeights.size(); ++i) {
        y -= lineHeights[i];
        bottoms[i] = y;
        y -= verticalSpace_;
    }
    for (auto& p : pieces) {
        p.label->setPositionY(bottoms[size_t(p.line)]);
        addChild(p.label);
    }
}

// The layout must come before Node::visit, since it replaces the children that Node::visit is
// about to go through.
void RichText::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                     Color3B parentColor) {
    if (dirty_) formatText();
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
}

}  // namespace lodestar
