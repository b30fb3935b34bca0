#pragma once

#include <SDL.h>

#include <vector>

#include "platform/Geometry.h"
#include "platform/Texture2D.h"

namespace lodestar {

enum class BlendMode { Normal, Additive, Multiply, None };

// The drawing-command API every node draws through. A node's draw(renderer, transform) receives
// `transform`, which maps the node's own space to target pixels (the drawing camera's view is
// already folded in); the node maps its corner points with it and hands the renderer vertices in
// target pixels. The renderer batches consecutive triangles that share texture and blend mode into
// one SDL_RenderGeometry call, so a subclass (tile maps, particles) draws by calling drawQuad or
// drawTriangles as often as it likes; state changes (clip, render target) flush the batch.
class Renderer {
  public:
    explicit Renderer(SDL_Renderer* renderer);

    SDL_Renderer* getSDLRenderer() const { return renderer_; }

    // Size in pixels of what is drawn into now (the frame or the pushed render target).
    int getTargetWidth() const;
    int getTargetHeight() const;
    // True when a rectangle in target pixels can show anything (used for culling).
    bool isVisibleInTarget(const Rect& pixels) const;

    // Quad corners in the order bottom-left, bottom-right, top-left, top-right. Null texture draws
    // plain colour.
    void drawQuad(Texture2D* texture, const SDL_Vertex quad[4], BlendMode blend = BlendMode::Normal);
    // The same for quads whose texture is turned against the screen (rotated atlas frames, turned
    // map tiles). The software renderer copies two-triangle rectangles as unturned blits and
    // samples triangles a texel off, so there an upright quad turned by a quarter goes as a
    // turned copy of its picture; anything else, and every quad on a GPU, as a fan of triangles.
    void drawTurnedQuad(Texture2D* texture, const SDL_Vertex quad[4], BlendMode blend = BlendMode::Normal);
    void drawTriangles(Texture2D* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend = BlendMode::Normal);
    // Sends the pending batch to SDL.
    void flush();

    // Clipping to an axis-aligned rectangle in target pixels; nested clips intersect.
    void pushClipRect(const Rect& pixels);
    void popClipRect();

    // Redirects drawing into `target` (same pixel size as the frame, so transforms stay valid).
    void pushRenderTarget(Texture2D* target);
    void popRenderTarget();

    // Counters of the current frame, reset by beginFrame (benchmarks and tests read them).
    void beginFrame();
    int getDrawCallCount() const { return drawCalls_; }
    int getQuadCount() const { return quads_; }

  private:
    void applyClip();
    void insetEdges(Texture2D* texture, SDL_Vertex quad[4]) const;
    bool copyQuarterTurned(Texture2D* texture, const SDL_Vertex quad[4], BlendMode blend);
    SDL_Renderer* renderer_;
    bool filtersLinearly_ = false;  // a GPU renderer: linear textures blend neighbouring texels
    bool software_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    std::vector<SDL_Rect> clips_;
    std::vector<Texture2D*> targets_;
    int drawCalls_ = 0;
    int quads_ = 0;
};

// Makes an SDL vertex.
inline SDL_Vertex makeVertex(Vec2 p, SDL_Color color, float u, float v) {
    return SDL_Vertex{SDL_FPoint{p.x, p.y}, color, SDL_FPoint{u, v}};
}

// The colour a node's vertices carry: its draw colour and opacity, or their grey level when drawn in grey.
inline SDL_Color vertexColor(Color3B c, uint8_t alpha, bool gray) {
    if (!gray) return SDL_Color{c.r, c.g, c.b, alpha};
    uint8_t g = grayLevel(c.r, c.g, c.b);
    return SDL_Color{g, g, g, alpha};
}

}  // namespace lodestar
