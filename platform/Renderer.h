#pragma once

#include <SDL.h>

#include <vector>

#include "platform/Geometry.h"
#include "platform/Texture2D.h"

namespace lodestar {

enum class BlendMode { Normal, Additive, Multiply, None };

// Draws recorded instead of sent to SDL (Renderer::beginRecording), in target pixels, to be
// replayed later, moved and clipped, as often as needed. Two lists that compare equal draw the
// same picture: the same triangles from the same texture revisions with the same blending and clips.
class DrawList {
  public:
    bool empty() const { return batches_.empty(); }
    void clear();
    // The pixels the draws may touch (whole pixels, inside each draw's clip); empty when none.
    SDL_Rect getBounds() const;
    bool operator==(const DrawList& other) const;

  private:
    friend class Renderer;
    struct Batch {
        Texture2D* texture = nullptr;  // compared by revision only: never touched after the frame
        unsigned long revision = 0;
        BlendMode blend = BlendMode::Normal;
        bool clipped = false;
        SDL_Rect clip{};
        int vertexEnd = 0, indexEnd = 0;  // the batch's vertices and indices end here
        // A copy turned a quarter (the software renderer's turned quads) instead of triangles.
        bool turned = false;
        SDL_Rect src{};
        SDL_FRect dst{};
        int flip = 0;
        SDL_Color color{};
        bool operator==(const Batch& o) const;
    };
    std::vector<Batch> batches_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;  // counted from the batch's first vertex
};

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

    // Until endRecording, what is drawn into the current target goes into `list` (emptied first)
    // instead; draws into render targets pushed meanwhile still happen. Recordings nest.
    void beginRecording(DrawList* list);
    void endRecording();
    // Draws a recorded list shifted by -`origin` (to draw into a target that starts there), clipped
    // to `clip` (in the shifted pixels; null: only the recorded clips). Replaying into a recording
    // records the draws again.
    void replay(const DrawList& list, SDL_Point origin = {0, 0}, const SDL_Rect* clip = nullptr);

    // Reads RGBA pixels of the target drawn into now (`rect` in target pixels, null: all of it).
    bool readPixels(const SDL_Rect* rect, void* rgba, int pitch);

    // While set, what is drawn into the frame itself is batched and counted as ever but dropped
    // instead of rasterized: a frame nobody looks at costs no pixels. Draws into pushed render
    // targets and recordings still happen, so the caches built from them stay true.
    void setDiscardingFrame(bool discarding) { discarding_ = discarding; }
    bool isDiscardingFrame() const { return discarding_; }
    // Counters of the current frame, reset by beginFrame (benchmarks and tests read them).
    void beginFrame();
    int getDrawCallCount() const { return drawCalls_; }
    int getQuadCount() const { return quads_; }
    long getReadPixelCount() const { return readPixels_; }

  private:
    void applyClip();
    void insetEdges(Texture2D* texture, SDL_Vertex quad[4]) const;
    bool copyQuarterTurned(Texture2D* texture, const SDL_Vertex quad[4], BlendMode blend);
    void sendTurnedCopy(DrawList::Batch copy);
    bool isRecordingHere() const;  // draws into the current target are being recorded
    bool dropsHere() const { return discarding_ && targets_.empty() && recordings_.empty(); }
    SDL_Renderer* renderer_;
    bool filtersLinearly_ = false;  // a GPU renderer: linear textures blend neighbouring texels
    bool software_ = false;
    bool discarding_ = false;
    bool droppedBatch_ = false;  // a batch of dropped draws is open (counted when it closes)
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    Texture2D* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    struct Recording {
        DrawList* list;
        size_t targetDepth;  // draws into this target are recorded
    };
    std::vector<Recording> recordings_;
    std::vector<SDL_Rect> clips_;
    std::vector<Texture2D*> targets_;
    int drawCalls_ = 0;
    int quads_ = 0;
    long readPixels_ = 0;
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
