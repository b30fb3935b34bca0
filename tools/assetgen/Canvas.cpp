/*
 * Paints anti-aliased shapes, pictures and text into float pixels and turns the result into an SDL
 * surface. Shapes arrive as distance functions: fill turns distance into coverage and hands it to
 * blend, the clipping and compositing step that stroke, draw and text also end in. Text becomes a
 * white mask, which fitted shrinks before it is stamped in colour. The noise and hash functions
 * depend on their arguments alone, so equal inputs give equal pictures.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace lodestar::assetgen {

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0}) {}

// Source-over on straight colours, so the weighted sum is divided by the new alpha. White at
// coverage 0.5 over opaque black gives outA = 0.5 + 1 * 0.5 = 1 and a grey of 0.5; over a clear
// pixel the colour stays white and alpha becomes 0.5. Points outside the picture are dropped here,
// so callers need not clip.
void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
    float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Canvas::fill(const Sdf& sdf, const Paint& paint, float x0, float y0, float x1, float y1) {
    // The box is widened by a pixel for the soft edge, then cut to the picture: 10 to 20 scans
    // columns 9 to 20.
    int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    int ix1 = std::min(w_, int(std::ceil(x1)) + 1), iy1 = std::min(h_, int(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = sdf(px, py);
            // At the pixel centre, distance 0 counts as half covered, -0.5 or less as full, 0.5 or
            // more as nothing.
            float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cov > 0) blend(x, y, paint(px, py), cov);
        }
    }
}

void Canvas::stroke(const Sdf& sdf, float width, Rgba colour) {
    fill([&](float x, float y) { return std::fabs(sdf(x, y)) - width / 2; }, colour);
}

void Canvas::draw(const Canvas& src, int ox, int oy, float opacity) {
    for (int y = 0; y < src.h_; ++y)
        for (int x = 0; x < src.w_; ++x) {
            Rgba c = src.at(x, y);
            if (c.a > 0) blend(ox + x, oy + y, c, opacity);
        }
}

Canvas Canvas::fitted(int maxW, int maxH) const {
    // Capped at 1, so a small picture is not enlarged. 200 x 100 into 50 x 50 gives k = 0.25 and a
    // 50 x 25 result, each pixel averaging a 4 x 4 block.
    float k = std::min({1.0f, float(maxW) / w_, float(maxH) / h_});
    int nw = std::max(1, int(w_ * k)), nh = std::max(1, int(h_ * k));
    Canvas out(nw, nh);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            int sx0 = int(x / k), sy0 = int(y / k);
            int sx1 = std::max(sx0 + 1, std::min(w_, int((x + 1) / k)));
            int sy1 = std::max(sy0 + 1, std::min(h_, int((y + 1) / k)));
            Rgba acc{0, 0, 0, 0};
            float wsum = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    Rgba c = at(std::min(sx, w_ - 1), std::min(sy, h_ - 1));
                    // Weighting by alpha keeps clear pixels from tinting the edges: one opaque red
                    // and three clear samples give pure red at alpha 0.25.
                    acc.r += c.r * c.a;
                    acc.g += c.g * c.a;
                    acc.b += c.b * c.a;
                    acc.a += c.a;
                    wsum += 1;
                }
            if (acc.a > 0)
                out.px_[static_cast<size_t>(y) * nw + x] = {acc.r / acc.a, acc.g / acc.a, acc.b / acc.a,
                                                            acc.a / wsum};
        }
    return out;
}

void Canvas::text(TTF_Font* font, const std::string& utf8, float cx, float cy, float maxW, float maxH,
                  Rgba colour, Rgba outline, float outlineWidth, Rgba shadow, float shadowOffset) {
    if (!font || utf8.empty()) return;
    // Render once large, then scale the coverage mask down to fit. Pictures are drawn on several
    // threads, each with faces of its own, but SDL_ttf opens every face from one FreeType library,
    // whose glyph rendering is not safe to run at once: unguarded, a busy machine now and then got a
    // different picture from the same recipe.
    static std::mutex freetype;
    SDL_Surface* raw = nullptr;
    {
        std::lock_guard<std::mutex> lock(freetype);
        raw = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    }
    if (!raw) return;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return;
    Canvas mask(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, which may exceed the pixels' width; alpha is the top byte of
        // each 32-bit value.
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            mask.px_[static_cast<size_t>(y) * s->w + x] = {1, 1, 1, ((row[x] >> 24) & 0xff) / 255.0f};
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    // The outline takes its room from both sides: maxW 100 with an outline of 3 leaves 94 for the
    // letters.
    float pad = outlineWidth * 2;
    Canvas m = mask.fitted(std::max(1, int(maxW - pad)), std::max(1, int(maxH - pad)));
    int ox = int(std::lround(cx - m.w_ / 2.0f)), oy = int(std::lround(cy - m.h_ / 2.0f));
    auto stamp = [&](int dx, int dy, Rgba c) {
        for (int y = 0; y < m.h_; ++y)
            for (int x = 0; x < m.w_; ++x) {
                float a = m.px_[static_cast<size_t>(y) * m.w_ + x].a;
                if (a > 0) blend(ox + x + dx, oy + y + dy, c, a);
            }
    };
    if (shadowOffset > 0) stamp(int(shadowOffset), int(shadowOffset), shadow);
    if (outlineWidth > 0) {
        int r = int(std::ceil(outlineWidth));
        // The outline is the mask repeated at each offset in a disc, under the letters stamped
        // last. Every copy has 45 percent of the outline's alpha and overlaps build up: for an
        // opaque outline two give about 0.70, three about 0.83.
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r && (dx || dy))
                    stamp(dx, dy, outline.withAlpha(outline.a * 0.45f));
    }
    stamp(0, 0, colour);
}

// The caller owns the surface and must free it; null means SDL could not create it.
SDL_Surface* Canvas::toSurface() const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < h_; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w_; ++x) {
            Rgba c = px_[static_cast<size_t>(y) * w_ + x];
            auto q = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            Uint8 a = q(c.a);
            row[x * 4 + 0] = a ? q(c.r) : 0;
            row[x * 4 + 1] = a ? q(c.g) : 0;
            row[x * 4 + 2] = a ? q(c.b) : 0;
            row[x * 4 + 3] = a;
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

// Measures to an inner box shrunk by r, then subtracts r. At the centre of a 20 x 10 box with r =
// 2, qx = -8 and qy = -3, giving -3 - 2 = -5.
float sdRoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
    r = std::min({r, hw, hh});
    float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float sdCircle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    // Scaled circle distance: exact enough for soft edges at these sizes.
    float k = std::min(rx, ry);
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * k;
}

float sdSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
    float len2 = vx * vx + vy * vy;
    float h = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(px - vx * h, py - vy * h) - r;
}

// Takes x, y pairs and joins the last point to the first. The sign flips at each edge a sideways
// ray crosses, so either winding works; pairing >= with < counts a shared corner once.
float sdPolygon(float x, float y, const std::vector<float>& v) {
    size_t n = v.size() / 2;
    float d = 1e9f, s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        float ex = v[2 * j] - v[2 * i], ey = v[2 * j + 1] - v[2 * i + 1];
        float wx = x - v[2 * i], wy = y - v[2 * i + 1];
        float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        bool c1 = y >= v[2 * i + 1], c2 = y<v[2 * j + 1], c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float hashNoise(int x, int y, unsigned seed) {
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffff) / 65535.0f;
}

float valueNoise(float x, float y, unsigned seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = hashNoise(ix, iy, seed), b = hashNoise(ix + 1, iy, seed);
    float c = hashNoise(ix, iy + 1, seed), d = hashNoise(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float fbm(float x, float y, unsigned seed, int octaves) {
    // Dividing by the summed weights keeps the result in 0 to 1: three octaves weigh 0.5 + 0.25 +
    // 0.125 = 0.875. Zero octaves would divide 0 by 0.
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + unsigned(i) * 101u);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Bytes are read as unsigned, so UTF-8 names hash alike whether or not char is signed.
unsigned hashName(const std::string& s) {
    unsigned h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace lodestar::assetgen
