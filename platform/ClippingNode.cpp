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
    if (!node->isVisible()) return false;
    const AffineTransform& t = node->getNodeToParentTransform();
    if (t.a * t.d - t.b * t.c == 0) return false;
    Vec2 p = t.inverse().apply(inParent);
    if (Rect(Vec2::ZERO, node->getContentSize()).containsPoint(p)) return true;
    for (const auto& child : node->getChildren())
        if (covers(child.get(), p)) return true;
    return false;
}
}  // namespace

bool ClippingNode::showsChildrenAt(const Vec2& worldPoint) const {
    return (stencil_ && covers(stencil_.get(), convertToNodeSpace(worldPoint))) != inverted_;
}

bool ClippingNode::ensureTargets(SDL_Renderer* sdl, int w, int h) {
    if (content_ && content_->getPixelsWide() == w && content_->getPixelsHigh() == h) return true;
    content_ = Texture2D::createRenderTarget(sdl, w, h);
    mask_ = Texture2D::createRenderTarget(sdl, w, h);
    result_ = Texture2D::createStreaming(sdl, w, h);
    contentPixels_.assign(size_t(w) * h * 4, 0);
    maskPixels_.assign(size_t(w) * h * 4, 0);
    return content_ && mask_ && result_;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                         Color3B parentColor) {
    if (!isVisible()) return;
    AffineTransform t = beginVisit(parentTransform, parentOpacity, parentColor);
    if (!stencil_) {
        if (inverted_) visitChildrenAndSelf(renderer, t);  // nothing cut out
        return;
    }
    SDL_Renderer* sdl = renderer.getSDLRenderer();
    int w = renderer.getTargetWidth(), h = renderer.getTargetHeight();
    if (!ensureTargets(sdl, w, h)) return;
    auto drawInto = [&](Texture2D* target, std::vector<uint8_t>& pixels, auto&& draw) {
        renderer.pushRenderTarget(target);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
        SDL_RenderClear(sdl);
        draw();
        renderer.flush();
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
        renderer.popRenderTarget();
    };
    drawInto(content_.get(), contentPixels_, [&] { visitChildrenAndSelf(renderer, t); });
    drawInto(mask_.get(), maskPixels_, [&] { stencil_->visit(renderer, t, 255, Color3B::WHITE); });
    const int cut = threshold_ >= 1 ? 0 : int(threshold_ * 255);
    for (size_t i = 0; i < contentPixels_.size(); i += 4) {
        bool inStencil = maskPixels_[i + 3] > cut;
        uint8_t* p = &contentPixels_[i];
        if (inStencil == inverted_) {
            p[3] = 0;
        } else if (p[3] > 0 && p[3] < 255) {
            // Blending into a transparent target darkened the colour by its alpha; undo that.
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::min(255, p[c] * 255 / p[3]));
        }
    }
    result_->updatePixels(contentPixels_.data(), w * 4);
    SDL_Color white{255, 255, 255, 255};
    float fw = float(w), fh = float(h);
    SDL_Vertex q[4] = {makeVertex({0, fh}, white, 0, 1), makeVertex({fw, fh}, white, 1, 1),
                       makeVertex({0, 0}, white, 0, 0), makeVertex({fw, 0}, white, 1, 0)};
    renderer.drawQuad(result_.get(), q);
}

}  // namespace lodestar
