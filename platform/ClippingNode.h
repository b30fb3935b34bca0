#pragma once

#include <vector>

#include "platform/Node.h"
#include "platform/Renderer.h"
#include "platform/Texture2D.h"

namespace lodestar {

// Draws its children only inside a rectangle of its own space (axis-aligned on screen).
class ClippingRectangleNode : public Node {
  public:
    static Ptr<ClippingRectangleNode> create(const Rect& region);
    static Ptr<ClippingRectangleNode> create() { return create(Rect::ZERO); }
    bool init(const Rect& region);
    void setClippingRegion(const Rect& region) { region_ = region; }
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool on) { enabled_ = on; }
    bool isClippingEnabled() const { return enabled_; }
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;
    // Inside the clip as drawn: the region's bounds on screen.
    bool showsChildrenAt(const Vec2& worldPoint) const override;

  private:
    Rect region_;
    bool enabled_ = true;
};

// Draws its children only where the stencil node draws pixels whose alpha exceeds the threshold,
// or, inverted, only where it does not (a dark layer with a shaped hole). The stencil is drawn in
// this node's space and never shown. The renderer has no stencil buffer: children and stencil are
// recorded, and only over the stencil's bounding box are they drawn into offscreen targets, read
// back and combined; inverted, the children outside that box are drawn straight. While neither
// recording changes from one frame to the next, the combined picture of the last frame is drawn
// again without reading anything back.
class ClippingNode : public Node {
  public:
    static Ptr<ClippingNode> create(Ptr<Node> stencil = nullptr);
    bool init(Ptr<Node> stencil);
    void setStencil(Ptr<Node> stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 0..1; a stencil pixel counts when its alpha is above the threshold (1 counts any pixel drawn).
    void setAlphaThreshold(float threshold) { threshold_ = threshold; }
    float getAlphaThreshold() const { return threshold_; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;
    void onEnter() override;
    void onExit() override;
    // Judged by the boxes of the stencil and its visible children, not by its pixels.
    bool showsChildrenAt(const Vec2& worldPoint) const override;

  private:
    bool ensureTargets(SDL_Renderer* sdl, int w, int h);
    // Draws the children and stencil into the offscreen targets over `box` and combines them.
    void combine(Renderer& renderer, const SDL_Rect& box);
    Ptr<Node> stencil_;
    bool inverted_ = false;
    float threshold_ = 1;
    Ptr<Texture2D> content_, mask_, result_;
    std::vector<uint8_t> contentPixels_, maskPixels_;
    DrawList contentDraws_, stencilDraws_;
    // What the picture in result_ was made from (the last combine).
    DrawList combinedContent_, combinedStencil_;
    SDL_Rect combinedBox_{};
    bool combinedInverted_ = false;
    float combinedThreshold_ = -1;
};

}  // namespace lodestar
