#pragma once

#include <string>
#include <vector>

#include "platform/Label.h"
#include "platform/Node.h"

namespace lodestar {

// One run of a rich text: its own colour, opacity, font and size.
class RichElementText : public Ref {
  public:
    static Ptr<RichElementText> create(int tag, const Color3B& color, uint8_t opacity,
                                       const std::string& text, const std::string& fontFile, float fontSize);
    int tag = 0;
    Color3B color;
    uint8_t opacity = 255;
    std::string text;
    std::string fontFile;
    float fontSize = 12;
};

// Runs laid out one after another, wrapping inside a fixed width (the content size's width, unless
// ignoreContentAdaptWithSize(true) lets lines run on), top to bottom. Each piece of a run is a
// label child, so shadows and opacity apply to all of them.
class RichText : public Node {
  public:
    static Ptr<RichText> create();
    bool init() override;
    void pushBackElement(Ptr<RichElementText> element);
    void insertElement(Ptr<RichElementText> element, int index);
    void removeElement(int index);
    size_t getElementCount() const { return elements_.size(); }
    void ignoreContentAdaptWithSize(bool ignore);
    void setContentSize(const Size& size) override;
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2));
    void setVerticalSpace(float space);
    // Lays the runs out now (also done before drawing when something changed).
    void formatText();
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;

  private:
    std::vector<Ptr<RichElementText>> elements_;
    bool ignoreSize_ = false;
    Size boxSize_;
    bool shadow_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    float verticalSpace_ = 0;
    bool dirty_ = true;
};

}  // namespace lodestar
