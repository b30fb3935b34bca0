/*
 * Gathers triangles into batches and sends them to SDL, into a DrawList being recorded, or merely
 * to the counters when dropsHere() holds. Quads reach drawTriangles(), which appends to vertices_
 * and indices_ while texture and blend mode stay the same; flush() turns the gathered run into one
 * draw. Some quarter-turned quads go through sendTurnedCopy() instead. Changes of clip, render
 * target or recording flush first, because gathered triangles belong to the state they were added
 * under. replay() feeds a recorded list through the same two exits, so it can also end up in
 * another recording.
 */
#include "platform/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lodestar {

namespace {
SDL_BlendMode toSDL(BlendMode mode) {
    switch (mode) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply:
            return SDL_BLENDMODE_MOD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Normal:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}
}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {
    vertices_.reserve(4096);
    indices_.reserve(6144);
    // The software renderer samples geometry nearest whatever the texture asks for.
    SDL_RendererInfo info{};
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // Without a renderer both flags stay false, which turns off the inset and the quarter-turn
    // copy.
    filtersLinearly_ = renderer && !software_;
}

// Linear filtering blends in the texels around each sample: at the edge of a frame inside an atlas
// (or a tile inside a tileset) half of them belong to the neighbour, which shows as seams of its
// colour between map tiles. Edges inside the texture are pulled half a texel in; edges on the
// texture's border are clamped by the GPU already.
void Renderer::insetEdges(Texture2D* texture, SDL_Vertex quad[4]) const {
    if (!filtersLinearly_ || !texture || texture->getFilter() != Texture2D::Filter::Linear) return;
    float u0 = quad[0].tex_coord.x, u1 = u0, v0 = quad[0].tex_coord.y, v1 = v0;
    for (int i = 1; i < 4; ++i) {
        u0 = std::min(u0, quad[i].tex_coord.x);
        u1 = std::max(u1, quad[i].tex_coord.x);
        v0 = std::min(v0, quad[i].tex_coord.y);
        v1 = std::max(v1, quad[i].tex_coord.y);
    }
    // Half a texel, but at most half the quad's own span, so opposite edges can meet and never
    // cross. In a texture 64 pixels wide, a frame from u 0.25 to 0.5 moves in by 0.0078 to about
    // 0.2578 and 0.4922.
    const float du = std::min(0.5f / float(texture->getPixelsWide()), (u1 - u0) / 2);
    const float dv = std::min(0.5f / float(texture->getPixelsHigh()), (v1 - v0) / 2);
    for (int i = 0; i < 4; ++i) {
        SDL_FPoint& t = quad[i].tex_coord;
        if (t.x == u0 && u0 > 0)
            t.x += du;
        else if (t.x == u1 && u1 < 1)
            t.x -= du;
        if (t.y == v0 && v0 > 0)
            t.y += dv;
        else if (t.y == v1 && v1 < 1)
            t.y -= dv;
    }
}

int Renderer::getTargetWidth() const {
    // The innermost pushed target decides the size; the renderer's output counts only when none is
    // pushed.
    if (!targets_.empty()) return targets_.back()->getPixelsWide();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::getTargetHeight() const {
    if (!targets_.empty()) return targets_.back()->getPixelsHigh();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

bool Renderer::isVisibleInTarget(const Rect& r) const {
    Rect bounds(0, 0, float(getTargetWidth()), float(getTargetHeight()));
    // The top clip alone is enough, since pushClipRect() has already cut it to the clips below.
    // Rectangles that merely touch the bounds count as visible.
    if (!clips_.empty()) {
        const SDL_Rect& c = clips_.back();
        bounds = Rect(float(c.x), float(c.y), float(c.w), float(c.h));
    }
    return r.getMaxX() >= bounds.getMinX() && r.getMinX() <= bounds.getMaxX() &&
           r.getMaxY() >= bounds.getMinY() && r.getMinY() <= bounds.getMaxY();
}

void Renderer::drawQuad(Texture2D* texture, const SDL_Vertex quad[4], BlendMode blend) {
    // Corners 0-1 form one edge and 2-3 the opposite one in the same direction; the two triangles
    // share the diagonal 1-2.
    static const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    // An upright quad gets whole-pixel edges: neighbours (map tiles) then share their edges
    // exactly at any scale, and the software renderer, which copies upright quads as rectangles,
    // rounds nothing apart.
    if (dropsHere()) {
        drawTriangles(texture, quad, 4, kQuadIndices, 6, blend);
        ++quads_;
        return;
    }
    SDL_Vertex v[4] = {quad[0], quad[1], quad[2], quad[3]};
    insetEdges(texture, v);
    const SDL_FPoint &a = v[0].position, &b = v[1].position, &c = v[2].position, &d = v[3].position;
    // Two tiles meeting at x 20.6 both round that edge to 21, leaving neither gap nor overlap.
    // Slanted quads keep their fractions, as rounding their corners would bend them.
    if (a.y == b.y && c.y == d.y && a.x == c.x && b.x == d.x) {
        for (auto& p : v)
            p.position = SDL_FPoint{std::round(p.position.x), std::round(p.position.y)};
    }
    drawTriangles(texture, v, 4, kQuadIndices, 6, blend);
    ++quads_;
}

void Renderer::drawTurnedQuad(Texture2D* texture, const SDL_Vertex quad[4], BlendMode blend) {
    // The exact copy is tried first on the software renderer; a false answer means the quad does
    // not qualify and is drawn as a fan of four triangles round its centre.
    if (software_ && copyQuarterTurned(texture, quad, blend)) {
        ++quads_;
        return;
    }
    static const int kFanIndices[12] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};
    // The fifth vertex starts as a copy of corner 0, so the centre takes that corner's colour;
    // position and texture coordinates are replaced below.
    SDL_Vertex v[5] = {quad[0], quad[1], quad[2], quad[3], quad[0]};
    // Runs before the centre is worked out, so its texture coordinates are the mean of the inset
    // corners.
    insetEdges(texture, v);
    auto mid = [](float a, float b, float c, float d) { return (a + b + c + d) / 4; };
    v[4].position = {mid(quad[0].position.x, quad[1].position.x, quad[2].position.x, quad[3].position.x),
                     mid(quad[0].position.y, quad[1].position.y, quad[2].position.y, quad[3].position.y)};
    v[4].tex_coord = {mid(v[0].tex_coord.x, v[1].tex_coord.x, v[2].tex_coord.x, v[3].tex_coord.x),
                      mid(v[0].tex_coord.y, v[1].tex_coord.y, v[2].tex_coord.y, v[3].tex_coord.y)};
    drawTriangles(texture, v, 5, kFanIndices, 12, blend);
    ++quads_;
}

// An upright quad whose texture coordinates run across it (u follows the screen's y, v its x) is
// the texture rectangle mirrored as need be and turned a quarter: SDL copies that exactly.
bool Renderer::copyQuarterTurned(Texture2D* texture, const SDL_Vertex q[4], BlendMode blend) {
    SDL_Texture* tex = texture ? texture->getSDLTexture() : nullptr;
    const SDL_FPoint &a = q[0].position, &b = q[1].position, &c = q[2].position, &d = q[3].position;
    // False hands the quad back to the caller to draw as triangles; true means it is dealt with,
    // even if nothing was visible.
    if (!tex || a.y != b.y || c.y != d.y || a.x != c.x || b.x != d.x) return false;
    // For a quarter turn u must be constant along each horizontal screen edge and v along each
    // vertical one.
    if (q[0].tex_coord.x != q[1].tex_coord.x || q[2].tex_coord.x != q[3].tex_coord.x ||
        q[0].tex_coord.y != q[2].tex_coord.y || q[1].tex_coord.y != q[3].tex_coord.y)
        return false;
    // A copy has a single colour modulation, so corners of differing colours cannot be drawn this
    // way.
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&q[i].color, &q[0].color, sizeof(SDL_Color)) != 0) return false;
    const float x0 = std::round(std::min(a.x, b.x)), x1 = std::round(std::max(a.x, b.x));
    const float y0 = std::round(std::min(a.y, c.y)), y1 = std::round(std::max(a.y, c.y));
    const float u0 = std::min(q[0].tex_coord.x, q[2].tex_coord.x),
                u1 = std::max(q[0].tex_coord.x, q[2].tex_coord.x);
    const float v0 = std::min(q[0].tex_coord.y, q[1].tex_coord.y),
                v1 = std::max(q[0].tex_coord.y, q[1].tex_coord.y);
    // The screen's top-left corner tells the mirroring: turned a quarter clockwise, the copy shows
    // the source's bottom-left corner there unless mirrored.
    const SDL_Vertex& topLeft = q[(a.y < c.y ? 0 : 2) + (a.x < b.x ? 0 : 1)];
    // If the screen's top-left corner carries u1 and v0, both flips are set: a clockwise quarter
    // turn plus a half turn, which is a counter-clockwise quarter turn.
    int flip = SDL_FLIP_NONE;
    if (topLeft.tex_coord.x == u1) flip |= SDL_FLIP_HORIZONTAL;
    if (topLeft.tex_coord.y == v0) flip |= SDL_FLIP_VERTICAL;
    const float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
    SDL_Rect src{int(std::lround(u0 * w)), int(std::lround(v0 * h)), 0, 0};
    // The size comes from the rounded ends rather than a rounded length, so neighbouring frames
    // agree on their common texel edge.
    src.w = int(std::lround(u1 * w)) - src.x;
    src.h = int(std::lround(v1 * h)) - src.y;
    // The rectangle before the turn: as wide as the screen's rectangle is high, same centre.
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, sw = x1 - x0, sh = y1 - y0;
    // A screen area of x 10 to 30 and y 40 to 100 has its centre at (20, 70), sw 20 and sh 60,
    // giving dst {-10, 60, 60, 20}. Turned a quarter about its centre, that covers the area again.
    SDL_FRect dst{cx - sh / 2, cy - sw / 2, sh, sw};
    if (src.w <= 0 || src.h <= 0 || sw <= 0 || sh <= 0) return true;  // nothing to show
    // Triangles gathered earlier must go out first, or the copy would be painted beneath them.
    flush();
    DrawList::Batch copy;
    copy.texture = texture;
    copy.blend = blend;
    copy.turned = true;
    copy.src = src;
    copy.dst = dst;
    copy.flip = flip;
    copy.color = q[0].color;
    sendTurnedCopy(copy);
    return true;
}

bool Renderer::isRecordingHere() const {
    // A recording belongs to the target depth at which it began. Drawing into a target pushed
    // during the recording bypasses the list until that target is popped.
    return !recordings_.empty() && recordings_.back().targetDepth == targets_.size();
}

void Renderer::sendTurnedCopy(DrawList::Batch copy) {
    if (isRecordingHere()) {
        DrawList& list = *recordings_.back().list;
        // The revision is stored so that comparing two lists also tells apart different states of
        // the same texture.
        copy.revision = copy.texture->getRevision();
        copy.clipped = !clips_.empty();
        if (copy.clipped) copy.clip = clips_.back();
        // The copy adds no vertices or indices; repeating the current ends keeps the next batch's
        // start right.
        copy.vertexEnd = int(list.vertices_.size());
        copy.indexEnd = int(list.indices_.size());
        list.batches_.push_back(copy);
        return;
    }
    SDL_Texture* tex = copy.texture->getSDLTexture();
    if (!tex) return;
    if (dropsHere()) {
        ++drawCalls_;
        return;
    }
    Uint8 r, g, b, a;
    // The tint is state of the shared texture, so it is saved and put back after the copy. The
    // blend mode is not, because both drawing paths set it before each use.
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    SDL_SetTextureColorMod(tex, copy.color.r, copy.color.g, copy.color.b);
    SDL_SetTextureAlphaMod(tex, copy.color.a);
    SDL_SetTextureBlendMode(tex, toSDL(copy.blend));
    // SDL turns clockwise for positive angles, and a null centre means the middle of dst, which is
    // what dst was laid out for.
    SDL_RenderCopyExF(renderer_, tex, &copy.src, &copy.dst, 90.0, nullptr,
                      static_cast<SDL_RendererFlip>(copy.flip));
    SDL_SetTextureColorMod(tex, r, g, b);
    SDL_SetTextureAlphaMod(tex, a);
    ++drawCalls_;
}

void Renderer::drawTriangles(Texture2D* texture, const SDL_Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount, BlendMode blend) {
    // Its renderer is gone: draw nothing rather than a solid shape.
    if (texture && !texture->getSDLTexture()) return;
    if (dropsHere()) {
        // Counted as the batch it would join; nothing is kept.
        if (droppedBatch_ && (texture != batchTexture_ || blend != batchBlend_)) ++drawCalls_;
        batchTexture_ = texture;
        batchBlend_ = blend;
        droppedBatch_ = true;
        return;
    }
    // A change of texture or blend mode ends the batch, so the order of drawing is kept and
    // batches grow only from consecutive calls.
    if (!vertices_.empty() && (texture != batchTexture_ || blend != batchBlend_)) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    // The caller's indices start at 0 and are shifted past the vertices already gathered: a second
    // quad has base 4, so 0, 1, 2, 2, 1, 3 becomes 4, 5, 6, 6, 5, 7.
    int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i)
        indices_.push_back(base + indices[i]);
}

void Renderer::flush() {
    // A run of dropped triangles left no vertices behind, so the flag alone makes it count as one
    // draw call.
    if (droppedBatch_) {
        ++drawCalls_;
        droppedBatch_ = false;
    }
    if (vertices_.empty()) return;
    if (isRecordingHere()) {
        DrawList& list = *recordings_.back().list;
        DrawList::Batch b;
        b.texture = batchTexture_;
        b.revision = batchTexture_ ? batchTexture_->getRevision() : 0;
        b.blend = batchBlend_;
        b.clipped = !clips_.empty();
        if (b.clipped) b.clip = clips_.back();
        // Indices count from the batch's first vertex, in the list as here.
        list.vertices_.insert(list.vertices_.end(), vertices_.begin(), vertices_.end());
        list.indices_.insert(list.indices_.end(), indices_.begin(), indices_.end());
        // Batches store only where they end; each one starts where the previous one ended, so
        // their order in the list matters.
        b.vertexEnd = int(list.vertices_.size());
        b.indexEnd = int(list.indices_.size());
        list.batches_.push_back(b);
    } else if (dropsHere()) {
        ++drawCalls_;
    } else {
        SDL_Texture* tex = batchTexture_ ? batchTexture_->getSDLTexture() : nullptr;
        // SDL_RenderGeometry takes the blend mode from the texture, or from the renderer's draw
        // state when there is no texture.
        if (tex)
            SDL_SetTextureBlendMode(tex, toSDL(batchBlend_));
        else
            SDL_SetRenderDrawBlendMode(renderer_, toSDL(batchBlend_));
        SDL_RenderGeometry(renderer_, tex, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size()));
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
}

void Renderer::beginRecording(DrawList* list) {
    // Geometry gathered before the recording goes to its old destination and stays out of the
    // list. The list is held by pointer and must stay alive until endRecording().
    flush();
    list->clear();
    recordings_.push_back({list, targets_.size()});
}

void Renderer::endRecording() {
    // Must come before the pop, while the list is still the destination, or the last batch would
    // miss it.
    flush();
    if (!recordings_.empty()) recordings_.pop_back();
}

void Renderer::replay(const DrawList& list, SDL_Point origin, const SDL_Rect* clip) {
    flush();
    // The current clip stack is set aside and does not limit the replay; the recorded clips and
    // the clip argument do. It is put back at the end.
    std::vector<SDL_Rect> saved = clips_;
    int vertexStart = 0, indexStart = 0;
    for (const DrawList::Batch& b : list.batches_) {
        bool clipped = b.clipped || clip;
        SDL_Rect c{};
        // With origin (100, 50), a recorded clip {120, 60, 40, 40} becomes {20, 10, 40, 40}; a
        // clip argument of {0, 0, 30, 30} then cuts it to {20, 10, 10, 20}.
        if (b.clipped) c = SDL_Rect{b.clip.x - origin.x, b.clip.y - origin.y, b.clip.w, b.clip.h};
        if (clip && b.clipped && !SDL_IntersectRect(&c, clip, &c)) c = SDL_Rect{};
        if (clip && !b.clipped) c = *clip;
        // A batch clipped to nothing is skipped, but the start offsets below still advance past
        // it.
        if (!clipped || (c.w > 0 && c.h > 0)) {
            clips_.clear();
            if (clipped) clips_.push_back(c);
            applyClip();
            if (b.turned) {
                DrawList::Batch copy = b;
                copy.dst.x -= float(origin.x);
                copy.dst.y -= float(origin.y);
                sendTurnedCopy(copy);
            } else {
                // The opening flush() and the one after each batch leave vertices_ empty, so
                // assigning loses nothing. Recorded indices are relative to their batch and are
                // copied unshifted.
                vertices_.assign(list.vertices_.begin() + vertexStart, list.vertices_.begin() + b.vertexEnd);
                for (SDL_Vertex& v : vertices_) {
                    v.position.x -= float(origin.x);
                    v.position.y -= float(origin.y);
                }
                indices_.assign(list.indices_.begin() + indexStart, list.indices_.begin() + b.indexEnd);
                batchTexture_ = b.texture;
                batchBlend_ = b.blend;
                // Each batch is sent by itself, since the next may need another clip. The call
                // also records it again if a recording is active here.
                flush();
            }
        }
        vertexStart = b.vertexEnd;
        indexStart = b.indexEnd;
    }
    clips_ = std::move(saved);
    applyClip();
}

void Renderer::pushClipRect(const Rect& r) {
    flush();
    // Rounds outwards so partly covered pixels stay drawable: x from 10.3 to 20.2 becomes 10 to
    // 21, a width of 11.
    SDL_Rect c{int(std::floor(r.getMinX())), int(std::floor(r.getMinY())), 0, 0};
    c.w = std::max(0, int(std::ceil(r.getMaxX())) - c.x);
    c.h = std::max(0, int(std::ceil(r.getMaxY())) - c.y);
    if (!clips_.empty()) {
        SDL_Rect out;
        // No overlap is kept as a zero-sized clip, not dropped, so applyClip() hides everything
        // and clips nested inside stay empty too.
        if (!SDL_IntersectRect(&clips_.back(), &c, &out)) out = SDL_Rect{c.x, c.y, 0, 0};
        c = out;
    }
    clips_.push_back(c);
    applyClip();
}

void Renderer::popClipRect() {
    // The gathered triangles were added under the clip about to go, so they are drawn before it is
    // popped.
    flush();
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else if (clips_.back().w == 0 || clips_.back().h == 0) {
        // SDL treats an empty rectangle as "no clipping"; a 1x1 rect outside the target clips all.
        SDL_Rect nothing{-2, -2, 1, 1};
        SDL_RenderSetClipRect(renderer_, &nothing);
    } else {
        SDL_RenderSetClipRect(renderer_, &clips_.back());
    }
}

void Renderer::pushRenderTarget(Texture2D* target) {
    // Pending triangles belong to the previous target and must be drawn before the switch.
    flush();
    target->markChanged();
    targets_.push_back(target);
    SDL_SetRenderTarget(renderer_, target->getSDLTexture());
    // SDL keeps a clip rectangle per target, so the top of the stack has to be set again after
    // switching.
    applyClip();
}

void Renderer::popRenderTarget() {
    flush();
    if (!targets_.empty()) targets_.pop_back();
    // Goes back to the enclosing target, or to the renderer's default one when the stack is empty.
    SDL_SetRenderTarget(renderer_, targets_.empty() ? nullptr : targets_.back()->getSDLTexture());
    applyClip();
}

bool Renderer::readPixels(const SDL_Rect* rect, void* rgba, int pitch) {
    // SDL reads what has been drawn, so pending triangles must be submitted first.
    flush();
    // Counts the pixels requested, a null rect meaning the whole target, and does so even if the
    // read fails.
    readPixels_ += rect ? long(rect->w) * rect->h : long(getTargetWidth()) * getTargetHeight();
    return SDL_RenderReadPixels(renderer_, rect, SDL_PIXELFORMAT_RGBA32, rgba, pitch) == 0;
}

void Renderer::beginFrame() {
    drawCalls_ = 0;
    quads_ = 0;
    readPixels_ = 0;
}

void DrawList::clear() {
    batches_.clear();
    vertices_.clear();
    indices_.clear();
}

// Joins the pixel bounds of the batches, each rounded outwards and cut to its recorded clip. A
// zero width in the result means that nothing would show.
SDL_Rect DrawList::getBounds() const {
    SDL_Rect all{};
    int vertexStart = 0;
    for (const Batch& b : batches_) {
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        if (b.turned) {  // the copy turned a quarter about its centre
            // Width and height swap about the centre: dst {-10, 60, 60, 20} has its centre at (20,
            // 70) and covers x 10 to 30, y 40 to 100. The vertex loop below adds nothing for such
            // a batch, as its range is empty.
            float cx = b.dst.x + b.dst.w / 2, cy = b.dst.y + b.dst.h / 2;
            x0 = cx - b.dst.h / 2;
            x1 = cx + b.dst.h / 2;
            y0 = cy - b.dst.w / 2;
            y1 = cy + b.dst.w / 2;
        }
        for (int i = vertexStart; i < b.vertexEnd; ++i) {
            const SDL_FPoint& p = vertices_[size_t(i)].position;
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // Advanced before the skips below, so a batch without area does not shift the range of the
        // next one.
        vertexStart = b.vertexEnd;
        // Written as a negated test so that it rejects untouched infinities and NaN as well as
        // flat extents.
        if (!(x0 < x1 && y0 < y1)) continue;
        SDL_Rect r{int(std::floor(x0)), int(std::floor(y0)), 0, 0};
        r.w = int(std::ceil(x1)) - r.x;
        r.h = int(std::ceil(y1)) - r.y;
        if (b.clipped && !SDL_IntersectRect(&r, &b.clip, &r)) continue;
        // Each r that gets here has a positive width, so a zero width marks that nothing has been
        // joined yet.
        if (all.w == 0)
            all = r;
        else
            SDL_UnionRect(&all, &r, &all);
    }
    return all;
}

bool DrawList::Batch::operator==(const Batch& o) const {
    // Fields of a turned copy are compared only for turned batches, and the clip only for clipped
    // ones; otherwise they have no effect on the drawing.
    if (turned != o.turned) return false;
    if (turned && !(SDL_RectEquals(&src, &o.src) && std::memcmp(&dst, &o.dst, sizeof dst) == 0 &&
                    flip == o.flip && std::memcmp(&color, &o.color, sizeof color) == 0))
        return false;
    return texture == o.texture && revision == o.revision && blend == o.blend && clipped == o.clipped &&
           (!clipped || SDL_RectEquals(&clip, &o.clip)) && vertexEnd == o.vertexEnd && indexEnd == o.indexEnd;
}

bool DrawList::operator==(const DrawList& o) const {
    // The sizes are compared before memcmp, which would otherwise read past the shorter list.
    // Vertices must match bit for bit, so 0.0 and -0.0 count as different.
    return batches_ == o.batches_ && indices_ == o.indices_ && vertices_.size() == o.vertices_.size() &&
           std::memcmp(vertices_.data(), o.vertices_.data(), vertices_.size() * sizeof(SDL_Vertex)) == 0;
}

}  // namespace lodestar
