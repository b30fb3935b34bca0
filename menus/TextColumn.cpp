/*
 * Places each piece at the current height and then lowers that height by the piece's own height
 * plus Gap: a piece 20 tall at 168 leaves the next at 144. A null piece takes no room.
 */
#include "menus/TextColumn.h"

#include "menus/MenuWidgets.h"

namespace lodestar {

Label* TextColumn::add(const std::string& text, float size, const Color4B& colour, float wrapWidth, int tag) {
    Ptr<Label> label = menu::label(text, size, colour, Vec2(left_, y_), Vec2::ANCHOR_TOP_LEFT);
    if (!label) return nullptr;
    // The wrap must be set before the height is measured, or the following lines would overlap.
    if (wrapWidth > 0) label->setMaxLineWidth(wrapWidth);
    return static_cast<Label*>(add(label, label->getContentSize().height, tag));
}

Node* TextColumn::add(Ptr<Node> node, float height, int tag) {
    if (!node) return nullptr;
    node->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
    node->setPosition(left_, y_);
    y_ -= height + Gap;
    Node* added = node.get();
    parent_->addChild(std::move(node), 1, tag);
    return added;
}

}  // namespace lodestar
