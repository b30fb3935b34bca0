#pragma once

#include <string>

#include "platform/Label.h"
#include "platform/Node.h"

namespace lodestar {

// Lines of a panel stacked from the top down: each piece is put with its top-left corner at the
// column's left edge and the current height, and the height moves below it.
class TextColumn {
  public:
    static constexpr float Gap = 4;

    TextColumn(Node* parent, float left, float top) : parent_(parent), left_(left), y_(top) {}

    // A label in the system font; with a width it wraps at that width.
    Label* add(const std::string& text, float size, const Color4B& colour, float wrapWidth = 0, int tag = -1);
    // Any node, `height` tall, anchored at its top-left corner.
    Node* add(Ptr<Node> node, float height, int tag = -1);
    void skip(float height) { y_ -= height; }
    float top() const { return y_; }

  private:
    Node* parent_;
    float left_;
    float y_;
};

}  // namespace lodestar
