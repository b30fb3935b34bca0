/*
 * Limits where children appear, either to a rectangle pushed as a clip on the renderer or to the
 * pixels a stencil node draws. In the stencil case `visit` records children and stencil as draw
 * lists, works out the stencil's box, and has `combine` rasterize both lists there and merge them
 * on the CPU into `result_`, which is then drawn as one quad. The `combined...` fields remember
 * what `result_` was made from, so unchanged input skips that costly step. The stencil is not a
 * child, so enter and exit calls are forwarded to it by hand.
 */
#include "platform/ClippingNode.h"

#include <algorithm>

#include "platform/Renderer.h"

namespace lodestar {

Ptr<ClippingRectangleNode> ClippingRectangleNode::create(const Rect& region) {
    return createWithInit<ClippingRectangleNode>(region);
}

bool ClippingRectangleNode::init(const Rect& region) {
    region_ = region;
    return true;
}

void ClippingRectangleNode::visit(Renderer& renderer, const AffineTransform& parentTransform,
                                  uint8_t parentOpacity, Color3B parentColor) {
    if (!isVisible()) return;
    AffineTransform t = beginVisit(parentTransform, parentOpacity, parentColor);
    // Returns before the push, so `pushClipRect` and `popClipRect` stay paired on either path.
    if (!enabled_) return visitChildrenAndSelf(renderer, t);
    renderer.pushClipRect(t.applyToRect(region_));
    visitChildrenAndSelf(renderer, t);
    renderer.popClipRect();
}

bool ClippingRectangleNode::showsChildrenAt(const Vec2& worldPoint) const {
    return !enabled_ || getNodeToWorldTransform().applyToRect(region_).containsPoint(worldPoint);
}

Ptr<ClippingNode> ClippingNode::create(Ptr<Node> stencil) {
    return createWithInit<ClippingNode>(std::move(stencil));
}

bool ClippingNode::init(Ptr<Node> stencil) {
    setStencil(std::move(stencil));
    return true;
}

// A running node must switch stencils with the full exit and enter calls, or the old one would
// stay active and the new one never start. While the node is not running nothing is sent;
// `onEnter` does it later.
void ClippingNode::setStencil(Ptr<Node> stencil) {
    if (stencil_ && isRunning()) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    stencil_ = std::move(stencil);
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

// The stencil runs its actions like a child would (a moving hole).
void ClippingNode::onEnter() {
    // The stencil enters after the base class and leaves before it in `onExit`, so the two nest.
    // It gets both enter calls at once, without waiting for a scene fade to end.
    Node::onEnter();
    if (stencil_) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onExit() {
    if (stencil_) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    Node::onExit();
}

namespace {
// Whether the node (or a visible child of it) covers a point of its parent's space.
bool covers(const Node* node, Vec2 inParent) {
    // A hidden node hides its whole subtree, so its children are not tried.
    if (!node->isVisible()) return false;
    const AffineTransform& t = node->getNodeToParentTransform();
    // A node scaled to zero on an axis has determinant 0 and no inverse; it covers nothing.
    if (t.a * t.d - t.b * t.c == 0) return false;
    Vec2 p = t.inverse().apply(inParent);
    if (Rect(Vec2::ZERO, node->getContentSize()).containsPoint(p)) return true;
    // Children may stick out of their parent's box, so they are tested even when that box misses.
    // `p` is already in this node's space, which is the parent space the recursive call expects.
    for (const auto& child : node->getChildren())
        if (covers(child.get(), p)) return true;
    return false;
}
}  // namespace

bool ClippingNode::showsChildrenAt(const Vec2& worldPoint) const {
    // `!=` flips the answer when inverted. Without a stencil the left side is false, so everything
    // shows when inverted and nothing otherwise, as in `visit`.
    return (stencil_ && covers(stencil_.get(), convertToNodeSpace(worldPoint))) != inverted_;
}

// The targets only grow (a turning stencil changes its box every frame), in steps of 64 pixels.
bool ClippingNode::ensureTargets(SDL_Renderer* sdl, int w, int h) {
    if (content_ && content_->getPixelsWide() >= w && content_->getPixelsHigh() >= h) return true;
    // Rounds up to a multiple of 64 and never goes below the present size: 100 becomes 163 / 64 *
    // 64 = 128, while a 256 wide target stays 256 when only its height must grow.
    auto room = [](int have, int need) { return std::max(have, (need + 63) / 64 * 64); };
    if (content_) {
        w = room(content_->getPixelsWide(), w);
        h = room(content_->getPixelsHigh(), h);
    } else {
        w = room(0, w);
        h = room(0, h);
    }
    content_ = Texture2D::createRenderTarget(sdl, w, h);
    mask_ = Texture2D::createRenderTarget(sdl, w, h);
    result_ = Texture2D::createStreaming(sdl, w, h);
    // -1 lies outside the threshold's 0..1, so the comparison in `visit` fails and the new
    // `result_` gets filled before it is drawn.
    combinedThreshold_ = -1;  // nothing combined in the new targets yet
    return content_ && mask_ && result_;
}

void ClippingNode::combine(Renderer& renderer, const SDL_Rect& box) {
    SDL_Renderer* sdl = renderer.getSDLRenderer();
    // Replaying with this origin puts the box's top left corner at (0, 0) of the targets, which
    // may be larger than the box; `area` keeps drawing and reading to the part in use.
    const SDL_Point origin{box.x, box.y};
    const SDL_Rect area{0, 0, box.w, box.h};
    const size_t count = size_t(box.w) * size_t(box.h) * 4;
    contentPixels_.resize(count);
    maskPixels_.resize(count);
    auto drawInto = [&](Texture2D* target, std::vector<uint8_t>& pixels, const DrawList& draws) {
        renderer.pushRenderTarget(target);
        // Cleared to transparent, since pixels left from an earlier combine would count as
        // children or stencil.
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
        SDL_RenderClear(sdl);
        renderer.replay(draws, origin, &area);
        renderer.readPixels(&area, pixels.data(), box.w * 4);
        renderer.popRenderTarget();
    };
    drawInto(content_.get(), contentPixels_, contentDraws_);
    drawInto(mask_.get(), maskPixels_, stencilDraws_);
    // A threshold of 0.5 gives 127, so alpha 128 and up counts. At 1 the cut drops to 0, because
    // no alpha could exceed 255.
    const int cut = threshold_ >= 1 ? 0 : int(threshold_ * 255);
    for (size_t i = 0; i < count; i += 4) {
        bool inStencil = maskPixels_[i + 3] > cut;
        uint8_t* p = &contentPixels_[i];
        // Equal means hidden: inside the stencil when inverted, outside it when not.
        if (inStencil == inverted_) {
            p[3] = 0;
        } else if (p[3] > 0 && p[3] < 255) {
            // Blending into a transparent target darkened the colour by its alpha; undo that.
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::min(255, p[c] * 255 / p[3]));
        }
    }
    result_->updatePixels(contentPixels_.data(), box.w * 4, &area);
    // Swapping avoids copying the lists, but leaves the previous combine's lists in
    // `contentDraws_` and `stencilDraws_`, so they must not be read again this frame.
    std::swap(combinedContent_, contentDraws_);
    std::swap(combinedStencil_, stencilDraws_);
    combinedBox_ = box;
    combinedInverted_ = inverted_;
    combinedThreshold_ = threshold_;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                         Color3B parentColor) {
    if (!isVisible()) return;
    AffineTransform t = beginVisit(parentTransform, parentOpacity, parentColor);
    if (!stencil_) {
        if (inverted_) visitChildrenAndSelf(renderer, t);  // nothing cut out
        return;
    }
    renderer.beginRecording(&contentDraws_);
    visitChildrenAndSelf(renderer, t);
    renderer.endRecording();
    renderer.beginRecording(&stencilDraws_);
    // Full opacity and white keep this node's own fade or tint out of the alpha test: fading the
    // children does not change the shape of the hole.
    stencil_->visit(renderer, t, 255, Color3B::WHITE);
    renderer.endRecording();

    // Only where the stencil draws can the picture differ from "all" (inverted) or "nothing".
    SDL_Rect box = stencilDraws_.getBounds();
    const SDL_Rect frame{0, 0, renderer.getTargetWidth(), renderer.getTargetHeight()};
    // Zeroed when the stencil misses the frame, so the tests for an empty box below hold.
    if (!SDL_IntersectRect(&box, &frame, &box)) box = SDL_Rect{};
    if (inverted_) {
        // Outside the box the children show as they are: four bands around it.
        const SDL_Rect bands[4] = {{0, 0, frame.w, box.y},
                                   {0, box.y + box.h, frame.w, frame.h - box.y - box.h},
                                   {0, box.y, box.x, box.h},
                                   {box.x + box.w, box.y, frame.w - box.x - box.w, box.h}};
        if (box.w == 0 || box.h == 0)
            renderer.replay(contentDraws_);
        else
            for (const SDL_Rect& band : bands)
                if (band.w > 0 && band.h > 0) renderer.replay(contentDraws_, {0, 0}, &band);
    }
    if (box.w == 0 || box.h == 0 || contentDraws_.empty()) return;
    if (!ensureTargets(renderer.getSDLRenderer(), box.w, box.h)) return;
    bool same = threshold_ == combinedThreshold_ && inverted_ == combinedInverted_ &&
                SDL_RectEquals(&box, &combinedBox_) && contentDraws_ == combinedContent_ &&
                stencilDraws_ == combinedStencil_;
    if (!same) combine(renderer, box);
    SDL_Color white{255, 255, 255, 255};
    float x0 = float(box.x), y0 = float(box.y), x1 = float(box.x + box.w), y1 = float(box.y + box.h);
    // The targets are usually larger than the box, so only the used part is sampled: a box 100
    // wide in a 128 wide texture ends at u = 0.78125.
    float u = float(box.w) / float(result_->getPixelsWide()),
          v = float(box.h) / float(result_->getPixelsHigh());
    SDL_Vertex q[4] = {makeVertex({x0, y1}, white, 0, v), makeVertex({x1, y1}, white, u, v),
                       makeVertex({x0, y0}, white, 0, 0), makeVertex({x1, y0}, white, u, 0)};
    renderer.drawQuad(result_.get(), q);
}

}  // namespace lodestar
