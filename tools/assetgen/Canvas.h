#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <string>
#include <vector>

namespace lodestar::assetgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    Rgba withAlpha(float alpha) const { return {r, g, b, alpha}; }
    Rgba mix(const Rgba& o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    Rgba scaled(float k) const { return {r * k, g * k, b * k, a}; }
};

// A floating-point RGBA picture drawn with signed-distance shapes, so every edge is anti-aliased
// the same way whatever the size. Pixels are stored straight (not premultiplied).
class Canvas {
  public:
    using Sdf = std::function<float(float x, float y)>;
    using Paint = std::function<Rgba(float x, float y)>;

    Canvas() = default;
    Canvas(int w, int h);

    int width() const { return w_; }
    int height() const { return h_; }
    Rgba at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

    // Blends `paint` wherever `sdf` is negative (half-pixel soft edge), limited to the box.
    void fill(const Sdf& sdf, const Paint& paint, float x0, float y0, float x1, float y1);
    void fill(const Sdf& sdf, const Paint& paint) { fill(sdf, paint, 0, 0, float(w_), float(h_)); }
    void fill(const Sdf& sdf, Rgba colour) {
        fill(sdf, [colour](float, float) { return colour; });
    }
    void fill(const Sdf& sdf, Rgba colour, float x0, float y0, float x1, float y1) {
        fill(
            sdf, [colour](float, float) { return colour; }, x0, y0, x1, y1);
    }
    // Outline of width `stroke` along the zero line of `sdf`.
    void stroke(const Sdf& sdf, float stroke, Rgba colour);
    void blend(int x, int y, Rgba c, float coverage);
    // Draws `src` with its top-left corner at (x, y), optionally tinted.
    void draw(const Canvas& src, int x, int y, float opacity = 1.0f);
    // Resamples into a picture fitting inside maxW x maxH (box filter, keeps the aspect).
    Canvas fitted(int maxW, int maxH) const;

    // UTF-8 text centred on (cx, cy), shrunk until it fits maxW x maxH; an outline when outlineWidth > 0.
    void text(TTF_Font* font, const std::string& utf8, float cx, float cy, float maxW, float maxH,
              Rgba colour, Rgba outline = {}, float outlineWidth = 0, Rgba shadow = {},
              float shadowOffset = 0);

    // RGBA bytes, rounded; fully transparent pixels are written as zero so output never depends on
    // leftover colour.
    SDL_Surface* toSurface() const;

  private:
    int w_ = 0, h_ = 0;
    std::vector<Rgba> px_;
};

// Shape helpers (distance in pixels, negative inside).
float sdRoundRect(float x, float y, float cx, float cy, float hw, float hh, float r);
float sdCircle(float x, float y, float cx, float cy, float r);
float sdEllipse(float x, float y, float cx, float cy, float rx, float ry);
float sdSegment(float x, float y, float ax, float ay, float bx, float by, float r);
float sdPolygon(float x, float y, const std::vector<float>& xy);

// Deterministic noise for paper grain, ink and clouds.
float hashNoise(int x, int y, unsigned seed);
float valueNoise(float x, float y, unsigned seed);
float fbm(float x, float y, unsigned seed, int octaves);

// Small deterministic generator (xorshift) so every recipe is reproducible from its seed.
class Rng {
  public:
    explicit Rng(unsigned seed) : s_(seed * 2654435761u + 0x9e3779b9u) {
        if (s_ == 0) s_ = 1;
    }
    unsigned next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float uniform() { return float(next() & 0xffffff) / float(0x1000000); }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return int(next() % unsigned(n)); }

  private:
    unsigned s_;
};

// A stable hash (FNV-1a), so that a name always picks the same variation.
unsigned hashName(const std::string& s);

}  // namespace lodestar::assetgen
