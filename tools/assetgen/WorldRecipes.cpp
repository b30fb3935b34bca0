/*
 * Paints the map's picture sheets: strips of ground tiles and grids of named pictures such as
 * fences, houses, trees and furniture. terrain and tilesheet read a manifest entry, check that the
 * sheet has room and report trouble through the error string and a false result. terrain has
 * ground paint sixteen tiles per row, while tilesheet offers each name to the picture functions in
 * turn until one knows it. Each tile or picture is first painted on a small canvas of its own,
 * mostly through Brush, and place then copies it into the sheet with its edge pixels repeated
 * around it. Noise and random numbers are seeded from names or positions, not from a clock.
 */
#include "tools/assetgen/WorldRecipes.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace lodestar::assetgen {

namespace {

// Side of a ground tile in pixels. The wrapping noise, the joints and the masks are laid out for
// it, and tilesheet also uses it to recognise cells meant for piece.
constexpr float kTile = 32;
constexpr float kTau = 6.2831853f;

// Value noise on a lattice that wraps every tile, so a texture continues across any tile edge.
float tileNoise(float x, float y, unsigned seed, int octaves = 3) {
    // Three octaves have lattice cells of 8, 4 and 2 pixels with weights 0.5, 0.25 and 0.125.
    // Dividing by the weight sum (0.875) keeps the result in the range of hashNoise for any octave
    // count above zero.
    float sum = 0, amp = 0.5f, norm = 0;
    int cells = 4;
    for (int o = 0; o < octaves; ++o, cells *= 2, amp *= 0.5f) {
        float size = kTile / float(cells), gx = x / size, gy = y / size;
        int ix = int(std::floor(gx)), iy = int(std::floor(gy));
        float fx = gx - float(ix), fy = gy - float(iy);
        // Easing the fractions gives the noise zero slope at the lattice points, which hides the
        // grid.
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        auto at = [&](int i, int j) {
            // The double remainder also wraps negative indices: with 4 cells, 4 becomes 0 and -1
            // becomes 3. Because cells times size is one tile in each octave, the left and right
            // edges read the same lattice values. Adding the octave to the seed keeps the layers
            // from repeating each other.
            return hashNoise(((i % cells) + cells) % cells, ((j % cells) + cells) % cells,
                             seed + unsigned(o));
        };
        float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
        float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
        sum += amp * (top + (bottom - top) * fy);
        norm += amp;
    }
    return sum / norm;
}

// Bounded drawing helpers: shapes filled in a colour or paint and outlined in ink.
class Brush {
  public:
    // Holds the canvas and palette by reference, so a Brush must not outlive them. The ink is
    // looked up once and is slightly transparent, which lets a little of the fill show through the
    // outlines.
    Brush(Canvas& c, const Palette& pal) : c_(c), pal_(pal), ink_(pal("ink").withAlpha(0.85f)) {}

    Rgba operator()(const char* name) const { return pal_(name); }
    Canvas& canvas() { return c_; }

    // Common path of the filled helpers: fill, then outline over it. The box must enclose the
    // shape, since painting is limited to it; the extra 2 and 3 pixels leave room for soft edges
    // and for the outer half of the line. A line of 0 means no outline.
    template <class Sdf, class Paint>
    void shape(Sdf sdf, Paint paint, float x0, float y0, float x1, float y1, float line) {
        c_.fill(sdf, paint, x0 - 2, y0 - 2, x1 + 2, y1 + 2);
        // The absolute distance to the edge minus half the width is the distance to a band lying
        // along the edge.
        if (line > 0)
            c_.fill([&](float x, float y) { return std::fabs(sdf(x, y)) - line / 2; }, ink_, x0 - 3, y0 - 3,
                    x1 + 3, y1 + 3);
    }
    // A wash of `col` darkening downwards with a paper grain.
    static auto wash(Rgba col, float y0, float y1, unsigned seed, float depth = 0.25f) {
        // The brightness falls from 1.05 at y0 to 0.80 at y1 with the default depth, with fbm
        // adding grain around that. The max avoids dividing by zero for a shape without height,
        // and the alpha is put back after scaling. The lambda copies what it needs because it is
        // returned. The deduced return type is why this stands above its callers.
        return [=](float x, float y) {
            float t = std::clamp((y - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
            return col.scaled(1.05f - depth * t + 0.12f * (fbm(x / 6, y / 6, seed, 2) - 0.5f))
                .withAlpha(col.a);
        };
    }
    void rect(float x0, float y0, float x1, float y1, Rgba col, float line = 1.2f, float r = 0) {
        auto sdf = [=](float x, float y) {
            return sdRoundRect(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, r);
        };
        // The grain's seed comes from the corner position, so the same rectangle gets the same
        // grain on each run.
        shape(sdf, wash(col, y0, y1, unsigned(x0 * 7 + y0)), x0, y0, x1, y1, line);
    }
    // Plain colour without grain or outline, for bands and trims that lie on something already
    // painted.
    void flat(float x0, float y0, float x1, float y1, Rgba col) {
        c_.fill(
            [=](float x, float y) {
                return sdRoundRect(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 0);
            },
            col, x0 - 1, y0 - 1, x1 + 1, y1 + 1);
    }
    void poly(const std::vector<float>& p, Rgba col, float line = 1.2f) {
        // The box around the points serves both as the paint limit and as the range of the wash.
        // Points are a flat list of x, y pairs; the loop condition leaves out an odd last value
        // and is false at once for an empty list.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (size_t i = 0; i + 1 < p.size(); i += 2)
            x0 = std::min(x0, p[i]), x1 = std::max(x1, p[i]), y0 = std::min(y0, p[i + 1]),
            y1 = std::max(y1, p[i + 1]);
        shape([&](float x, float y) { return sdPolygon(x, y, p); }, wash(col, y0, y1, unsigned(x0 + y1)), x0,
              y0, x1, y1, line);
    }
    void ellipse(float cx, float cy, float rx, float ry, Rgba col, float line = 1.2f) {
        shape([=](float x, float y) { return sdEllipse(x, y, cx, cy, rx, ry); },
              wash(col, cy - ry, cy + ry, unsigned(cx * 3 + cy)), cx - rx, cy - ry, cx + rx, cy + ry, line);
    }
    // w is the full width, halved here because sdSegment takes the distance from the centre line.
    // The box grows by the whole w, enough for the round ends.
    void line(float ax, float ay, float bx, float by, float w, Rgba col) {
        c_.fill([=](float x, float y) { return sdSegment(x, y, ax, ay, bx, by, w / 2); }, col,
                std::min(ax, bx) - w, std::min(ay, by) - w, std::max(ax, bx) + w, std::max(ay, by) + w);
    }
    void inkLine(float ax, float ay, float bx, float by, float w = 1.2f) { line(ax, ay, bx, by, w, ink_); }
    // Callers paint the shadow first, so that whatever stands on the ground covers its middle.
    void shadow(float cx, float cy, float rx, float ry) {
        c_.fill([=](float x, float y) { return sdEllipse(x, y, cx, cy, rx, ry); },
                pal_("ink").withAlpha(0.28f), cx - rx, cy - ry, cx + rx, cy + ry);
    }
    // A clump of leaves: a ragged disc lit from the upper left, with a broken ink rim.
    void foliage(float cx, float cy, float r, Rgba col, unsigned seed) {
        auto sdf = [=](float x, float y) {
            float a = std::atan2(y - cy, x - cx);
            // Seven lobes, turned by the seed, plus noise make the rim ragged. The noise is
            // centred on zero, so a clump keeps roughly the radius r, and the 1.5 r boxes below
            // leave room for the bulges.
            float rag = 0.16f * r * std::sin(a * 7 + float(seed % 7)) +
                        0.22f * r * (fbm(x / 7, y / 7, seed, 3) - 0.5f);
            return sdCircle(x, y, cx, cy, r) + rag;
        };
        Rgba dark = col.mix(pal_("ink"), 0.45f), light = col.mix(pal_("goldLight"), 0.25f);
        c_.fill(
            sdf,
            [=](float x, float y) {
                // lit is 0.5 in the middle, 1 at the upper left rim and 0 at the lower right.
                // Below that the colour goes from dark to plain, and only above 0.6 does the
                // golden light join in.
                float lit = std::clamp(((cx - x) + (cy - y)) / (2.2f * r) + 0.5f, 0.0f, 1.0f);
                float n = fbm(x / 4, y / 4, seed + 9, 2);
                return dark.mix(col, lit).mix(light, std::max(0.0f, lit - 0.6f) * 1.5f * n).withAlpha(1);
            },
            cx - 1.5f * r, cy - 1.5f * r, cx + 1.5f * r, cy + 1.5f * r);
        c_.fill(
            [&](float x, float y) {
                // Adding 9 to the distance pushes a stretch of rim far outside, so no ink lands
                // there. Where the noise is above 0.45 the line stays, which breaks the outline
                // into strokes.
                float broken = fbm(x / 5, y / 5, seed + 3, 2) > 0.45f ? 0.0f : 9.0f;
                return std::fabs(sdf(x, y)) - 0.6f + broken;
            },
            ink_.withAlpha(0.6f), cx - 1.5f * r, cy - 1.5f * r, cx + 1.5f * r, cy + 1.5f * r);
    }
    // A tiled roof with upturned eaves from x0 to x1; ridge at yr, eave at ye.
    void roof(float x0, float x1, float yr, float ye, Rgba col, bool thatch = false) {
        // The ridge is shorter than the eaves by 12% on each side. For a roof from 0 to 100 it
        // runs from 12 to 88 and the eave tips reach -6 and 106, so callers must leave 6 pixels
        // beyond x0 and x1. Tiled tips turn up by 7, thatch by only 2.
        float inset = (x1 - x0) * 0.12f, lift = thatch ? 2 : 7;
        std::vector<float> p{x0 + inset, yr, x1 - inset, yr, x1 + 6, ye - lift,
                             x1 - 2,     ye, x0 + 2,     ye, x0 - 6, ye - lift};
        auto sdf = [&](float x, float y) { return sdPolygon(x, y, p); };
        Rgba dark = col.scaled(0.65f);
        shape(
            sdf,
            [=](float x, float y) {
                float t = (y - yr) / std::max(1.0f, ye - yr);
                Rgba base = col.scaled(1.1f - 0.3f * t);
                // The noise is stretched downwards, nine pixels against two, so it reads as straw.
                if (thatch) return base.mix(dark, fbm(x / 2, y / 9, 5, 2) * 0.6f).withAlpha(1);
                // Upright seams every 7 pixels and rows every 6. The 100 keeps the argument of
                // fmod positive left of x0, where the eave hangs over; otherwise the remainder
                // would be negative and the strip would count as seam.
                bool seam = std::fmod(x - x0 + 100, 7.0f) < 1.3f;
                bool row = std::fmod(y - yr, 6.0f) < 1.0f;
                return (seam ? dark : row ? base.scaled(0.85f) : base).withAlpha(1);
            },
            x0 - 6, yr, x1 + 6, ye, 1.4f);
        // ridge beam with curled ends, eave board
        line(x0 + inset - 4, yr, x1 - inset + 4, yr, thatch ? 4 : 5, pal_("ink"));
        // Only tiled roofs get the upturned ends on the ridge beam; they rise 6 pixels above yr.
        if (!thatch) {
            line(x0 + inset - 4, yr, x0 + inset - 9, yr - 6, 3, pal_("ink"));
            line(x1 - inset + 4, yr, x1 - inset + 9, yr - 6, 3, pal_("ink"));
        }
        line(x0 + 2, ye, x1 - 2, ye, 2.5f, dark.scaled(0.7f));
    }
    // Plaster wall with a timber frame between x0..x1, y0 (top) .. y1 (ground).
    void wall(float x0, float x1, float y0, float y1, Rgba plaster, Rgba timber) {
        // The lowest 6 pixels become a stone footing and the posts stop above it. Doors are
        // therefore usually set at the ground line minus 6.
        rect(x0, y0, x1, y1, plaster, 1.2f);
        flat(x0, y1 - 6, x1, y1, pal_("rockDark"));
        // The posts divide the wall evenly into bays of about 40 pixels: a wall of 144 gives
        // round(3.6) = 4 bays of 36 and five posts. The max keeps a narrow wall at one bay instead
        // of dividing by zero, and the extra 0.5 lets rounding errors through so the last post is
        // not lost.
        for (float x = x0; x <= x1 + 0.5f; x += (x1 - x0) / std::max(1.0f, std::round((x1 - x0) / 40)))
            line(x, y0, x, y1 - 6, 3, timber);
        line(x0, y0 + 2, x1, y0 + 2, 3, timber);
    }
    void door(float cx, float y1, float w, float h, bool open = false) {
        // y1 is the sill and w by h the opening; the frame adds 3 pixels at the sides and top. An
        // open door is just a dark hole, while a closed one gets a middle line and two gold knobs.
        rect(cx - w / 2 - 3, y1 - h - 3, cx + w / 2 + 3, y1, pal_("timber"), 1.2f);
        rect(cx - w / 2, y1 - h, cx + w / 2, y1, open ? pal_("ink") : pal_("lacquerLight"), 1.0f);
        if (!open) {
            inkLine(cx, y1 - h, cx, y1, 1);
            for (float k : {-0.25f, 0.25f})
                c_.fill([=](float x, float y) { return sdCircle(x, y, cx + k * w * 0.6f, y1 - h / 2, 1.6f); },
                        pal_("gold"), cx - w, y1 - h, cx + w, y1);
        }
    }
    void window(float cx, float cy, float w, float h) {
        rect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, pal_("paperLight"), 1.4f);
        // Three bars each way divide the paper into a lattice of four by four.
        for (float k = 1; k < 4; ++k) {
            inkLine(cx - w / 2 + k * w / 4, cy - h / 2, cx - w / 2 + k * w / 4, cy + h / 2, 0.8f);
            inkLine(cx - w / 2, cy - h / 2 + k * h / 4, cx + w / 2, cy - h / 2 + k * h / 4, 0.8f);
        }
    }
    // A lacquered signboard with gold characters, written across or (tall boards) downwards.
    void sign(TTF_Font* font, const std::string& text, float cx, float cy, float w, float h, bool vertical) {
        rect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, pal_("lacquerDark"), 1.4f, 2);
        rect(cx - w / 2 + 2, cy - h / 2 + 2, cx + w / 2 - 2, cy + h / 2 - 2, pal_("lacquerLight"), 0, 1);
        // A missing font is allowed: the board is painted and left blank.
        if (!font) return;
        if (!vertical) {
            c_.text(font, text, cx, cy, w - 6, h - 4, pal_("goldLight"), pal_("ink"), 1);
            return;
        }
        // one character per cell down the board (UTF-8: three bytes per Chinese character)
        size_t n = text.size() / 3;
        // Each character sits in the middle of its share of the board: with h = 60 and three
        // characters the centres are at -20, 0 and +20 from cy.
        for (size_t i = 0; i < n; ++i)
            c_.text(font, text.substr(i * 3, 3), cx, cy - h / 2 + (float(i) + 0.5f) * h / float(n), w - 4,
                    h / float(n) - 2, pal_("goldLight"), pal_("ink"), 1);
    }
    void lantern(float cx, float cy) {
        // cy is the middle of the paper body; the cord reaches 10 pixels above it.
        inkLine(cx, cy - 10, cx, cy - 6, 1);
        ellipse(cx, cy, 5, 6.5f, pal_("sealLight"), 1);
        flat(cx - 3, cy - 7, cx + 3, cy - 5.5f, pal_("ink"));
        flat(cx - 3, cy + 5.5f, cx + 3, cy + 7, pal_("ink"));
    }

  private:
    Canvas& c_;
    const Palette& pal_;
    Rgba ink_;
};

// Puts a picture into its cell of a sheet whose cells are `pad` points apart from each other and
// from the sheet's edge, repeating the picture's edge pixels into the gap around it: a scaled,
// smoothed map then samples the tile's own edge instead of its neighbour in the sheet.
void place(Canvas& sheet, const Canvas& one, int column, int row, int pad) {
    // A cell takes up the picture plus the gap on both sides. For 32 pixels and a pad of 2 the
    // pitch is 36, so the picture in column 1 starts at x = 38.
    int pitchX = one.width() + 2 * pad, pitchY = one.height() + 2 * pad;
    for (int y = -pad; y < one.height() + pad; ++y)
        for (int x = -pad; x < one.width() + pad; ++x) {
            // Clamping makes positions in the gap read the nearest edge pixel, and the corner
            // pixel in the corners.
            Rgba px = one.at(std::clamp(x, 0, one.width() - 1), std::clamp(y, 0, one.height() - 1));
            // Pixels are blended in, not written over, so the cell should still be empty; anything
            // already there would show through soft edges.
            if (px.a > 0) sheet.blend(column * pitchX + pad + x, row * pitchY + pad + y, px, 1);
        }
}

int padOf(const rapidjson::Value& e) {
    // A missing or non-integer value means no gap, and a negative one is raised to zero, so
    // callers can use the result in their size sums unchecked.
    auto it = e.FindMember("extrude");
    return it != e.MemberEnd() && it->value.IsInt() ? std::max(0, it->value.GetInt()) : 0;
}

}  // namespace

// --- grounds

bool WorldRecipes::terrain(Canvas& c, const rapidjson::Value& e, std::string& error) const {
    // The entry has to be a JSON object, as FindMember asserts that.
    auto rows = e.FindMember("terrains");
    if (rows == e.MemberEnd() || !rows->value.IsArray()) {
        error = "a terrain sheet needs \"terrains\"";
        return false;
    }
    int row = 0;
    for (auto& r : rows->value.GetArray()) {
        // A list entry that is not a string becomes an empty name, which ground rejects, so it
        // ends in the same error as a misspelt one.
        std::string name = r.IsString() ? r.GetString() : "";
        int pad = padOf(e);
        // Checked before each row is painted. With a pad of 2 a row needs 16 * 36 = 576 pixels
        // across and 36 down. Rows finished before an error stay on the sheet.
        if ((row + 1) * (kTile + 2 * pad) > float(c.height()) || c.width() < 16 * int(kTile + 2 * pad)) {
            error = "the terrain sheet is too small for its rows";
            return false;
        }
        if (!ground(c, name, row, pad)) {
            error = "unknown terrain \"" + name + "\"";
            return false;
        }
        ++row;
    }
    return true;
}

bool WorldRecipes::ground(Canvas& sheet, const std::string& name, int row, int pad) const {
    // The name is the seed, so renaming a terrain also changes its pattern.
    unsigned seed = hashName(name);
    Rgba ink = pal_("ink");
    // Water frames share one texture with the ripples moved on by a third of a period.
    int frame = name == "water2" ? 1 : name == "water3" ? 2 : 0;
    // Tests only the start of the name, so anything beginning with "water" is painted as water,
    // and names other than water2 and water3 get frame 0. The frames must share one seed, or the
    // bed would change under the moving ripples.
    bool water = name.rfind("water", 0) == 0;
    if (water) seed = hashName("water");
    // Each branch only chooses the paint for a position inside one tile. The mask loop further
    // down applies it, so a new terrain needs no more than another branch here.
    Canvas::Paint texture;
    if (name == "grass" || name == "meadow" || name == "forest") {
        Rgba base = pal_(name == "forest" ? "foliageDark" : name == "meadow" ? "meadow" : "grass");
        Rgba dark = name == "forest" ? pal_("earthDark").scaled(0.7f) : pal_("grassDark");
        texture = [=](float x, float y) {
            float n = tileNoise(x, y, seed);
            // short blades: fine streaks, too small to show the tile's repeat
            float blade = hashNoise(int(x / 2), int(y / 4), seed + 7) > 0.85f ? 0.2f : 0.0f;
            // Noise below 0.35 leaves the base colour alone. At n = 0.5 the dark share is about
            // 0.17, and a blade adds 0.2 to that.
            return base.mix(dark, std::clamp((n - 0.35f) * 1.1f + blade, 0.0f, 1.0f)).withAlpha(1);
        };
    } else if (name == "dirt") {
        Rgba base = pal_("earth"), dark = pal_("earthDark");
        texture = [=, this](float x, float y) {
            float n = tileNoise(x, y, seed);
            Rgba col = base.mix(dark, std::clamp((n - 0.4f) * 1.2f, 0.0f, 0.7f));
            // About one three-pixel square in sixteen turns into a pale pebble, if hashNoise is
            // even between 0 and 1.
            if (hashNoise(int(x / 3) % 11, int(y / 3) % 11, seed) > 0.94f) col = col.mix(pal_("mist"), 0.4f);
            return col.withAlpha(1);
        };
    } else if (name == "paving" || name == "stone") {
        bool paving = name == "paving";
        Rgba base = paving ? pal_("mist").mix(pal_("rock"), 0.55f) : pal_("rockDark").mix(pal_("rock"), 0.4f);
        texture = [=](float x, float y) {
            // Courses are half as high as the stones are long: 16 by 8 for paving and 32 by 16 for
            // stone. Both sizes divide 32, so the joints meet across tile edges. Odd courses are
            // shifted by half a stone.
            float size = paving ? 16 : 32;
            int r = int(std::floor(y / (size / 2)));
            float sx = std::fmod(x + (r % 2) * size / 2, size);
            float sy = std::fmod(y, size / 2);
            // Gives the pixels of one stone a common number, so that each stone gets its own
            // shade.
            int stone = int(std::floor((x + (r % 2) * size / 2) / size)) + r * 3;
            Rgba col = base.scaled(0.92f + 0.12f * hashNoise(stone & 7, r & 3, seed) +
                                   0.1f * (tileNoise(x, y, seed) - 0.5f));
            if (sx < 1.2f || sy < 1.2f) col = col.mix(ink, 0.45f);
            return col.withAlpha(1);
        };
    } else if (water) {
        Rgba base = pal_("water"), deep = pal_("waterDeep"), white = pal_("white");
        texture = [=](float x, float y) {
            float n = tileNoise(x, y, seed);
            // One whole wave across and two down per tile, so the ripples meet at the edges. The
            // noise bends them, and only crests above 0.9 turn white, which leaves thin lines.
            float ph = kTau * (x / kTile + 2 * y / kTile) + kTau * float(frame) / 3 + 3 * n;
            float ripple = std::sin(ph) > 0.9f ? 0.35f : 0.0f;
            return deep.mix(base, n).mix(white, ripple).withAlpha(1);
        };
    } else if (name == "darkstone") {
        // the stronghold's basalt flags: large, near black, with rust-red seams
        Rgba base = pal_("ink").mix(pal_("rockDark"), 0.55f), seam = pal_("sealDark");
        texture = [=](float x, float y) {
            int r = int(std::floor(y / 16));
            // Odd courses are shifted by half a slab, 12 of 24 pixels.
            float sx = std::fmod(x + (r % 2) * 12, 24.0f), sy = std::fmod(y, 16.0f);
            int slab = int(std::floor((x + (r % 2) * 12) / 24)) + r * 5;
            Rgba col = base.scaled(0.88f + 0.2f * hashNoise(slab & 7, r & 3, seed) +
                                   0.12f * (tileNoise(x, y, seed) - 0.5f));
            if (sx < 1.2f || sy < 1.2f) col = col.mix(seam, 0.6f);
            return col.withAlpha(1);
        };
    } else if (name == "blood") {
        // the stronghold's pools: thick, dark red, with a slow sheen instead of ripples
        Rgba base = pal_("seal"), deep = pal_("lacquerRim"), sheen = pal_("sealLight");
        texture = [=](float x, float y) {
            float n = tileNoise(x, y, seed);
            // One wave in each direction and no frame term, so the sheen stands still; the high
            // threshold of 0.95 keeps the glints narrow.
            float glint = std::sin(kTau * (x / kTile + y / kTile) + 4 * n) > 0.95f ? 0.3f : 0.0f;
            return deep.mix(base, n * 0.8f).mix(sheen, glint).withAlpha(1);
        };
    } else if (name == "wood") {
        Rgba base = pal_("floorWood");
        texture = [=](float x, float y) {
            int plank = int(y / 8);
            // Four planks of 8 pixels make a tile. Multiplying by 13 staggers their end joints,
            // which fall at x = 0, 19, 6 and 25.
            float seam = std::fmod(x + float((plank * 13) % 32), kTile);
            Rgba col = base.scaled(0.9f + 0.15f * hashNoise(plank & 3, 0, seed) +
                                   0.1f * (tileNoise(x * 0.25f, y * 2, seed) - 0.5f));
            if (std::fmod(y, 8.0f) < 1 || seam < 1) col = col.mix(ink, 0.5f);
            return col.withAlpha(1);
        };
    } else {
        // Leaves before any tile is placed, so an unknown name does not touch the sheet.
        return false;
    }
    // The column is a mask of the corners this terrain covers: bit 0 top left, bit 1 top right,
    // bit 2 bottom left, bit 3 bottom right. Mask 5, for example, covers the left side. Mask 0
    // would be an empty tile, so its column holds a second full tile instead.
    for (int m = 0; m < 16; ++m) {
        Canvas c{int(kTile), int(kTile)};
        const float x0 = 0, y0 = 0;
        float tl = m & 1, tr = (m >> 1) & 1, bl = (m >> 2) & 1, br = (m >> 3) & 1;
        if (m == 0) tl = tr = bl = br = 1;
        auto cover = [=](float x, float y) {
            float u = x / kTile, v = y / kTile;
            // Blends the four corner values across the tile. Along an edge only the two corners
            // there count, and a neighbour has the same two, so the outlines of adjoining tiles
            // meet.
            float top = tl + (tr - tl) * u, bottom = bl + (br - bl) * u;
            float f = top + (bottom - top) * v;
            // The ragged part is strongest where f is 0.5 and vanishes at 0 and 1, so covered and
            // empty corners stay clean. The wrapping noise gives both sides of a tile edge the
            // same wobble.
            return f + 0.35f * (tileNoise(x, y, seed + 100, 2) - 0.5f) * 4 * std::max(0.0f, f * (1 - f));
        };
        // Turns cover into a rough pixel distance, negative where more than half covered: 0.75
        // gives -6. The ramp of one over 32 pixels times 24 keeps the slope near 1.
        c.fill([&](float x, float y) { return (0.5f - cover(x - x0, y - y0)) * 24; },
               [&](float x, float y) {
                   float lx = x - x0, ly = y - y0, f = cover(lx, ly);
                   Rgba col = texture(lx, ly);
                   if (m == 0 || m == 15) {
                       // the two full tiles differ inside (the maps mix them) and agree along their
                       // edges, so a field of them does not show a grid
                       float inside = std::sin(3.14159f * lx / kTile) * std::sin(3.14159f * ly / kTile);
                       float wobble = fbm(lx / 6, ly / 6, seed + (m == 0 ? 500u : 600u), 2) - 0.5f;
                       col = col.scaled(1 + 0.22f * wobble * inside).withAlpha(col.a);
                   }
                   // The blend starts at 0 where f is 0.5 and reaches about 0.48 at 0.62. Full
                   // tiles have f = 1 throughout and so never get a rim.
                   if (f < 0.62f) {  // the rim: a bank of earth at the water, a darker edge elsewhere
                       col = water             ? pal_("earthDark").mix(col, (f - 0.5f) * 4)
                             : name == "blood" ? pal_("ink").mix(col, (f - 0.5f) * 4)
                                               : col.scaled(0.85f);
                       // The outermost sliver becomes the ink outline of the ground.
                       if (f < 0.53f) col = col.mix(ink, 0.5f);
                   }
                   return col;
               },
               x0, y0, x0 + kTile, y0 + kTile);
        // Only one of the two full tiles gets the dots, so maps can mix it with the plain one.
        // With centres from 6 to 26 and radii up to 2.2 no dot reaches an edge, where it would be
        // cut off.
        if (m == 0 && !water && name != "blood") {  // the full tile with details, kept off the edges
            Rng rng(seed + 300);
            for (int k = 0; k < 5; ++k) {
                float px = x0 + rng.range(6, 26), py = y0 + rng.range(6, 26), pr = rng.range(1, 2.2f);
                Rgba dot = name == "grass" || name == "meadow" ? (k % 2 ? pal_("goldLight") : pal_("white"))
                                                               : ink.withAlpha(0.3f);
                c.fill([=](float x, float y) { return sdCircle(x, y, px, py, pr); }, dot, px - 3, py - 3,
                       px + 3, py + 3);
            }
        }
        place(sheet, c, m, row, pad);
    }
    return true;
}

// --- named pictures in cells

bool WorldRecipes::tilesheet(Canvas& c, const rapidjson::Value& e, std::string& error) const {
    // The shape of both members is tested here in one go, because the RapidJSON getters below
    // assert the type instead of returning an error.
    auto cell = e.FindMember("cell");
    auto tiles = e.FindMember("tiles");
    if (cell == e.MemberEnd() || !cell->value.IsArray() || cell->value.Size() != 2 ||
        !cell->value[0].IsInt() || !cell->value[1].IsInt() || tiles == e.MemberEnd() ||
        !tiles->value.IsArray()) {
        error = "a tile sheet needs \"cell\" [w, h] and \"tiles\"";
        return false;
    }
    int cw = cell->value[0].GetInt(), ch = cell->value[1].GetInt(), pad = padOf(e);
    // Testing cw first avoids a zero divisor. A sheet narrower than one cell gives zero columns,
    // which the loop reports as lack of room.
    int cols = cw > 0 ? c.width() / (cw + 2 * pad) : 0;
    int index = 0;
    for (auto& t : tiles->value.GetArray()) {
        std::string name = t.IsString() ? t.GetString() : "";
        // Pictures fill the sheet row by row. On a sheet 256 wide with cells of 128 x 160 and no
        // gap, index 5 goes to column 1 of row 2, so the sheet must be at least 480 high.
        if (cols <= 0 || (index / cols + 1) * (ch + 2 * pad) > c.height()) {
            error = "the sheet has no room for \"" + name + "\"";
            return false;
        }
        Canvas one(cw, ch);
        // The cell size decides who is asked: 32 x 32 goes to piece alone, so a tree name there is
        // an error. Other sizes try the functions from left to right and stop at the first that
        // knows the name. A function that does not know it paints nothing, so the same canvas can
        // be passed on. If two shared a name, the earlier one would win.
        bool known = cw == int(kTile) && ch == int(kTile)
                         ? piece(one, name)
                         : building(one, name) || nature(one, name) || furniture(one, name) ||
                               waterTown(one, name) || stronghold(one, name);
        if (!known) {
            error = "unknown map picture \"" + name + "\"";
            return false;
        }
        place(c, one, index % cols, index / cols, pad);
        ++index;
    }
    return true;
}

// Tile-sized pieces of fences, palisades, cliffs, stairs, bridges, inner walls and ground details.
bool WorldRecipes::piece(Canvas& c, const std::string& n) const {
    // Unlike the larger pictures, these are laid out in fixed coordinates from 0 to 32. Parts
    // meant to continue in the next tile run right up to the edge.
    Brush b(c, pal_);
    Rgba wood = pal_("bronze"), timber = pal_("timber"), rock = pal_("rock"), rockDark = pal_("rockDark");
    unsigned seed = hashName(n);
    auto rockFace = [&](float y0, float y1) {
        // A distance of -1 everywhere means that only the box limits the fill; the same trick
        // serves the other full-tile paints below.
        b.canvas().fill([](float, float) { return -1.0f; },
                        [=, this](float x, float y) {
                            // The rock darkens downwards: from y0 on, 32 rows add about 0.53 to
                            // the dark share, with the noise shifting it either way.
                            float k = tileNoise(x, y * 0.5f, seed) - 0.5f;
                            Rgba col = rock.mix(rockDark, std::clamp(0.4f + k + (y - y0) / 60, 0.0f, 1.0f));
                            // strata lines that continue into the next tile
                            if (std::fabs(std::fmod(y + 4 * std::sin(kTau * x / kTile), 11.0f)) < 1.0f)
                                col = col.mix(pal_("ink"), 0.5f);
                            return col.withAlpha(1);
                        },
                        0, y0, kTile, y1);
    };
    // The posts go first and the rails over them. The rails span the whole tile, so neighbouring
    // pieces join into one fence.
    if (n == "fence_h") {
        for (float x : {4.0f, 20.0f})
            b.rect(x, 10, x + 5, 30, wood, 1);
        b.rect(0, 13, 32, 16, wood, 1);
        b.rect(0, 21, 32, 24, wood, 1);
    } else if (n == "fence_v") {
        b.rect(13, 0, 19, 32, wood, 1);
        b.rect(12, 6, 20, 11, wood.scaled(0.85f), 1);
        b.rect(12, 22, 20, 27, wood.scaled(0.85f), 1);
    } else if (n == "fence_gate") {
        // an open gate: the posts of the gap and the leaf swung back against the fence
        for (float x : {1.0f, 26.0f})
            b.rect(x, 4, x + 5, 30, timber, 1, 1);
        b.poly({6, 12, 14, 16, 14, 28, 6, 26}, wood, 1);
        b.inkLine(6, 19, 14, 22, 1);
    } else if (n == "fence_post") {
        b.shadow(16, 29, 7, 2);
        b.rect(12, 6, 20, 30, wood, 1, 1);
    } else if (n == "palisade_top" || n == "palisade_base") {
        // Four stakes on a pitch of 8. The top piece reaches its lower edge and the base starts at
        // its upper one, so the two stack into one tall wall; the base ends at 28 to leave a strip
        // of shadow.
        bool top = n == "palisade_top";
        for (int k = 0; k < 4; ++k) {
            float x0 = float(k) * 8 + 0.5f, x1 = x0 + 7;
            if (top)
                b.poly({x0, 32, x0, 8, (x0 + x1) / 2, 1, x1, 8, x1, 32}, timber.mix(wood, 0.4f), 1);
            else
                b.rect(x0, 0, x1, 28, timber.mix(wood, 0.4f), 1);
        }
        if (!top) {
            b.rect(0, 6, 32, 10, timber, 1);
            b.flat(0, 28, 32, 32, pal_("ink").withAlpha(0.3f));
        }
    } else if (n == "palisade_side") {
        // Three log ends centred at 5, 16 and 27 with a half height of 5 fill the tile from top to
        // bottom, so pieces can be stacked.
        for (int k = 0; k < 3; ++k)
            b.ellipse(16, 5.0f + k * 11, 7, 5, timber.mix(wood, 0.5f), 1);
    } else if (n == "cliff_top") {
        rockFace(12, 32);
        // Grass covers everything above a wavy lip between y = 12 and 15. The noise is read at a
        // fixed y and depends on x alone, so the lip wraps and meets the next tile.
        b.canvas().fill(
            [=](float x, float y) { return y - 12 - 3 * tileNoise(x, 0, seed, 2); },
            [&](float x, float y) { return pal_("grass").mix(pal_("grassDark"), tileNoise(x, y, seed)); }, 0,
            0, 32, 20);
        // The ink repeats the lip's formula; change both together or the line leaves the edge.
        b.canvas().fill(
            [=](float x, float y) { return std::fabs(y - 12 - 3 * tileNoise(x, 0, seed, 2)) - 0.8f; },
            pal_("ink").withAlpha(0.8f), 0, 0, 32, 20);
    } else if (n == "cliff_face") {
        rockFace(0, 32);
    } else if (n == "cliff_base") {
        rockFace(0, 22);
        // The shadow starts at the wavy line around y = 22, where the rock stops, and runs to the
        // bottom of the tile.
        b.canvas().fill([](float x, float y) { return 22 - y + 2 * std::sin(kTau * x / kTile); },
                        [&](float, float) { return pal_("ink").withAlpha(0.3f); }, 0, 16, 32, 32);
    } else if (n == "cliff_left" || n == "cliff_right") {
        bool left = n == "cliff_left";
        b.canvas().fill(
            [=](float x, float y) {
                // cliff_left keeps the rock right of about x = 14 and cliff_right left of about x
                // = 18; the rest stays transparent so the ground shows. The outline below repeats
                // this formula.
                return left ? 14 - x + 3 * std::sin(y / 5) : x - 18 + 3 * std::sin(y / 5);
            },
            [=](float x, float y) {
                return rock.mix(rockDark, std::clamp(0.5f + tileNoise(x, y, seed) - 0.5f, 0.0f, 1.0f));
            },
            0, 0, 32, 32);
        b.canvas().fill(
            [=](float x, float y) {
                return std::fabs(left ? 14 - x + 3 * std::sin(y / 5) : x - 18 + 3 * std::sin(y / 5)) - 0.8f;
            },
            pal_("ink").withAlpha(0.8f), 0, 0, 32, 32);
    } else if (n == "stairs" || n == "stairs_top" || n == "stairs_base") {
        // Three names give one picture here, apart from the rock grain, which is seeded by name.
        // The steps come every 8 pixels, which divides 32, so pieces stack without a jump.
        rockFace(0, 32);
        b.rect(3, 0, 29, 32, pal_("mist").mix(rock, 0.5f), 1);
        for (float y = 4; y < 32; y += 8) {
            b.flat(4, y, 28, y + 2.5f, pal_("rockDark"));
            b.inkLine(4, y + 2.5f, 28, y + 2.5f, 0.8f);
        }
    } else if (n == "slope") {
        b.canvas().fill([](float, float) { return -1.0f; },
                        [&](float x, float y) {
                            // The stripes go through two periods across the tile and one down it,
                            // so they continue into the neighbours on all sides.
                            float stripe = std::sin((x + y * 0.5f) * kTau / 16) * 0.5f + 0.5f;
                            return pal_("grass").mix(pal_("grassDark"), 0.25f + 0.35f * stripe).withAlpha(1);
                        },
                        0, 0, 32, 32);
        for (float x : {6.0f, 19.0f})
            b.inkLine(x, 6, x + 6, 14, 0.8f), b.inkLine(x + 3, 20, x + 9, 28, 0.8f);
    } else if (n == "bridge_l" || n == "bridge_m" || n == "bridge_r") {
        // deck crossing a river that runs across the map: planks across, rails along
        b.canvas().fill([](float, float) { return -1.0f; },
                        [&](float x, float y) {
                            Rgba col = wood.scaled(0.9f + 0.1f * tileNoise(x * 0.3f, y, seed));
                            return (std::fmod(y, 8.0f) < 1 ? col.mix(pal_("ink"), 0.5f) : col).withAlpha(1);
                        },
                        0, 0, 32, 32);
        // The middle piece has no rail. The left and right pieces add one at their outer side, so
        // a bridge can be widened with middle pieces.
        if (n != "bridge_m") {
            float x = n == "bridge_l" ? 3 : 29;
            b.rect(x - 3, 0, x + 3, 32, timber, 1);
            b.rect(x - 4, 12, x + 4, 20, timber.scaled(0.8f), 1);
        }
    } else if (n == "bridge_t" || n == "bridge_c" || n == "bridge_b") {
        b.canvas().fill([](float, float) { return -1.0f; },
                        [&](float x, float y) {
                            Rgba col = wood.scaled(0.9f + 0.1f * tileNoise(x, y * 0.3f, seed));
                            // The same deck turned by a quarter: seams now follow x, and the rails
                            // lie along the top and bottom pieces.
                            return (std::fmod(x, 8.0f) < 1 ? col.mix(pal_("ink"), 0.5f) : col).withAlpha(1);
                        },
                        0, 0, 32, 32);
        if (n != "bridge_c") {
            float y = n == "bridge_t" ? 4 : 28;
            b.rect(0, y - 3, 32, y + 3, timber, 1);
            b.rect(12, y - 5, 20, y + 4, timber.scaled(0.8f), 1);
        }
    } else if (n == "wall_upper" || n == "wall_lower" || n == "window_upper" || n == "tools_upper" ||
               n == "scroll_upper") {
        // Upper and lower halves of an inner wall. The lower is darker, with panel lines, a rail
        // and a skirting; the upper has a beam and a post in the middle.
        bool lower = n == "wall_lower";
        b.flat(0, 0, 32, 32, pal_("plaster").scaled(lower ? 0.85f : 1.0f));
        b.canvas().fill([](float, float) { return -1.0f; },
                        [&](float x, float y) {
                            return pal_("plaster")
                                .scaled((lower ? 0.8f : 0.95f) + 0.08f * tileNoise(x, y, seed))
                                .withAlpha(1);
                        },
                        0, 0, 32, 32);
        if (lower) {
            for (float x = 0; x < 32; x += 8)
                b.inkLine(x, 4, x, 32, 0.6f);
            b.flat(0, 0, 32, 4, timber);
            b.flat(0, 28, 32, 32, pal_("timber").scaled(0.7f));
        } else {
            b.flat(0, 0, 32, 5, timber);
            b.flat(14, 5, 18, 32, timber.scaled(0.9f));
        }
        // Windows, tools and scrolls are added last, over the finished upper wall and its middle
        // post.
        if (n == "window_upper") b.window(16, 18, 20, 18);
        if (n == "tools_upper") {
            b.line(7, 8, 7, 28, 2, pal_("bronzeDark"));
            b.rect(3, 8, 11, 13, pal_("inkSoft"), 1);
            b.line(23, 8, 23, 26, 2, pal_("bronzeDark"));
            b.poly({19, 24, 27, 24, 25, 30, 21, 30}, pal_("inkWash"), 1);
        }
        if (n == "scroll_upper") {
            b.rect(8, 7, 24, 29, pal_("paperLight"), 1);
            b.line(8, 7, 24, 7, 2.5f, timber);
            b.line(8, 29, 24, 29, 2.5f, timber);
            b.inkLine(13, 12, 19, 22, 1.6f);
            b.inkLine(19, 13, 12, 24, 1.2f);
        }
    } else if (n == "wall_top") {
        b.flat(0, 0, 32, 32, timber.scaled(0.55f));
        b.canvas().fill(
            [](float x, float y) { return std::min(std::fabs(x - 16), std::fabs(y - 16)) - 0.6f; },
            pal_("ink").withAlpha(0.4f), 0, 0, 32, 32);
    } else if (n == "door_upper" || n == "door_lower") {
        bool upper = n == "door_upper";
        // A dark opening with a post on each side. Only the upper piece has the lintel and only
        // the lower the threshold, so the two stack into one doorway.
        b.flat(0, 0, 32, 32, pal_("ink").mix(timber, 0.3f));
        b.flat(0, 0, 4, 32, timber);
        b.flat(28, 0, 32, 32, timber);
        if (upper) b.flat(0, 0, 32, 6, timber);
        if (!upper) b.flat(4, 26, 28, 32, pal_("earthDark"));
    } else if (n == "stone_upper" || n == "stone_lower") {
        b.canvas().fill([](float, float) { return -1.0f; },
                        [&](float x, float y) {
                            // Courses of 10 pixels with blocks of 16, odd courses shifted by half
                            // a block. The lower piece is darkened below y = 26, where the wall
                            // meets the floor.
                            int r = int(y / 10);
                            float sx = std::fmod(x + (r % 2) * 8, 16.0f);
                            Rgba col = rockDark.mix(rock, 0.4f + 0.3f * tileNoise(x, y, seed));
                            if (sx < 1.2f || std::fmod(y, 10.0f) < 1.2f) col = col.mix(pal_("ink"), 0.6f);
                            if (n == "stone_lower" && y > 26) col = col.scaled(0.7f);
                            return col.withAlpha(1);
                        },
                        0, 0, 32, 32);
    } else if (n == "rug_l" || n == "rug_m" || n == "rug_r") {
        // The end pieces stop 4 pixels short on their free side and the middle one fills the tile.
        // The border strip is inset only at free ends, so the pieces join into one rug.
        float x0 = n == "rug_l" ? 4 : 0, x1 = n == "rug_r" ? 28 : 32;
        b.flat(x0, 3, x1, 29, pal_("lacquerLight"));
        b.flat(x0 + (x0 > 0 ? 3 : 0), 6, x1 - (x1 < 32 ? 3 : 0), 26, pal_("seal"));
        // Diagonal lines where x + y leaves a remainder of 6, that is every 12 pixels, kept clear
        // of the border by the box.
        b.canvas().fill([](float x, float y) { return std::fabs(std::fmod(x + y, 12.0f) - 6) - 0.6f; },
                        pal_("gold").withAlpha(0.5f), x0 + 4, 8, x1 - 4, 24);
    } else {
        // ground details, transparent around them
        Rng rng(seed);
        Rgba ink = pal_("ink");
        if (n == "flowers") {
            for (int k = 0; k < 6; ++k) {
                float x = rng.range(5, 27), y = rng.range(8, 27);
                b.line(x, y, x, y + 4, 1, pal_("grassDark"));
                b.ellipse(x, y, 2.2f, 2.2f, k % 2 ? pal_("sealLight") : pal_("goldLight"), 0.6f);
            }
        } else if (n == "pebbles") {
            for (int k = 0; k < 5; ++k)
                b.ellipse(rng.range(6, 26), rng.range(8, 26), rng.range(1.5f, 3.5f), rng.range(1.2f, 2.5f),
                          pal_("mist").mix(rock, 0.5f), 0.7f);
        } else if (n == "tuft" || n == "reeds") {
            bool reeds = n == "reeds";
            for (int k = 0; k < (reeds ? 7 : 9); ++k) {
                // Reeds are 7 stalks reaching up to between y = 4 and 10; a tuft is 9 blades
                // ending between 14 and 20. The base stays in place and only the tip leans.
                float x = 8 + k * (reeds ? 2.6f : 2.0f), lean = rng.range(-4, 4);
                b.line(x, 28, x + lean, reeds ? 4 + rng.range(0, 6) : 14 + rng.range(0, 6),
                       reeds ? 1.4f : 1.2f,
                       reeds ? pal_("bronzeLight").mix(pal_("grassDark"), 0.5f) : pal_("grassDark"));
                // Every third reed (k = 0, 3 and 6) carries a seed head.
                if (reeds && k % 3 == 0)
                    b.ellipse(x + lean, 6 + rng.range(0, 4), 1.6f, 3.5f, pal_("bronzeDark"), 0.5f);
            }
        } else if (n == "leaves") {
            for (int k = 0; k < 7; ++k) {
                float x = rng.range(5, 27), y = rng.range(5, 27), a = rng.range(0, 3);
                // A leaf is a stroke 4 pixels long and 2.4 wide, turned by a random angle about
                // its middle.
                b.line(x - 2 * std::cos(a), y - 2 * std::sin(a), x + 2 * std::cos(a), y + 2 * std::sin(a),
                       2.4f, k % 2 ? pal_("bronzeLight") : pal_("seal").mix(pal_("bronze"), 0.5f));
            }
        } else if (n == "roots") {
            for (int k = 0; k < 3; ++k) {
                // Each root enters and leaves at the same height and sags by 4 in the middle, so
                // tiles placed side by side form one long root.
                float y = 8.0f + k * 8;
                b.line(0, y, 16, y + 4, 3, timber);
                b.line(16, y + 4, 32, y, 3, timber);
            }
        } else if (n == "puddle") {
            b.ellipse(16, 18, 12, 6, pal_("water").mix(pal_("mist"), 0.3f), 0.8f);
        } else if (n == "mushrooms") {
            for (int k = 0; k < 3; ++k) {
                float x = 9.0f + k * 7, y = 22.0f - (k % 2) * 5;
                // The stem comes before the cap, which hides its upper end.
                b.line(x, y, x, y + 5, 2, pal_("paperLight"));
                b.ellipse(x, y, 4, 2.5f, pal_("seal"), 0.8f);
            }
        } else if (n == "bones") {
            b.line(7, 20, 24, 14, 2.5f, pal_("paperLight"));
            b.ellipse(22, 24, 4, 3, pal_("paperLight"), 0.8f);
            b.inkLine(7, 20, 24, 14, 0.5f);
        } else if (n == "ruts") {
            for (float x : {9.0f, 23.0f})
                b.line(x, 0, x, 32, 2.5f, ink.withAlpha(0.18f));
        } else if (n == "lilies") {
            for (int k = 0; k < 3; ++k)
                b.ellipse(rng.range(8, 24), rng.range(8, 24), 4.5f, 3, pal_("jade"), 0.7f);
            b.ellipse(17, 15, 2, 2, pal_("sealLight"), 0.5f);
        } else if (n == "moss") {
            for (int k = 0; k < 4; ++k)
                b.foliage(rng.range(8, 24), rng.range(10, 24), rng.range(3, 5),
                          pal_("jade").mix(pal_("grassDark"), 0.5f), seed + unsigned(k));
        } else {
            // No branch above has painted by now, so the caller can report the name with the
            // canvas still empty.
            return false;
        }
    }
    return true;
}

// Houses stand on the bottom edge of their cell, centred across it.
bool WorldRecipes::building(Canvas& c, const std::string& n) const {
    Brush b(c, pal_);
    // g is the ground line, 4 pixels above the cell's bottom edge; heights are measured upwards
    // from it. Sizes are in pixels and do not follow the cell, so the cell must be large enough:
    // house_tile spans 164 pixels with its eaves.
    float W = float(c.width()), H = float(c.height()), cx = W / 2, g = H - 4;
    Rgba plaster = pal_("plaster"), timber = pal_("timber"), tiles = pal_("tileRoof"),
         thatch = pal_("thatch");
    // Shadow, wall, then roof: the eave comes down 6 pixels over the top of the wall and hides the
    // join. For wallH 56 and roofH 62 the wall top is at g - 56, the eave at g - 50 and the ridge
    // at g - 118. Returns the wall's two edges for placing windows and extras.
    auto house = [&](float w, float wallH, float roofH, Rgba roofCol, bool isThatch) {
        float x0 = cx - w / 2, x1 = cx + w / 2;
        b.shadow(cx, g, w / 2 + 8, 6);
        b.wall(x0, x1, g - wallH, g, plaster, timber);
        b.roof(x0 - 4, x1 + 4, g - wallH - roofH, g - wallH + 6, roofCol, isThatch);
        return std::pair{x0, x1};
    };
    if (n == "house_tile" || n == "house_thatch") {
        bool th = n == "house_thatch";
        auto [x0, x1] = house(144, 56, 62, th ? thatch : tiles, th);
        // The sill stands at g - 6, on top of the wall's stone footing.
        b.door(cx, g - 6, 24, 34);
        b.window(x0 + 28, g - 32, 22, 18);
        b.window(x1 - 28, g - 32, 22, 18);
    } else if (n == "smithy") {
        auto [x0, x1] = house(160, 60, 60, tiles, false);
        // Painted after the house, so the chimney covers the roof and rises 30 pixels above the
        // ridge.
        b.rect(x1 - 40, g - 150, x1 - 22, g - 100, pal_("brick"), 1.2f);  // chimney
        for (int k = 0; k < 4; ++k) {                                     // soft puffs of smoke drifting off
            // Each puff lies 7 pixels further right and 16 higher than the last, is 2.5 wider in
            // radius and a little fainter. Adding noise to the distance frays its edge.
            float px = x1 - 31 + k * 7.0f, py = g - 158 - k * 16.0f, pr = 7 + k * 2.5f;
            b.canvas().fill(
                [=](float x, float y) { return sdCircle(x, y, px, py, pr) + 2 * fbm(x / 5, y / 5, 77, 2); },
                pal_("mist").withAlpha(0.55f - 0.1f * k), px - pr - 3, py - pr - 3, px + pr + 3, py + pr + 3);
        }
        b.door(cx - 20, g - 6, 34, 40, true);
        // The glow of the fire on the floor of the open doorway; it has to follow the door, whose
        // dark fill would cover it.
        b.canvas().fill([=](float x, float y) { return sdEllipse(x, y, cx - 20, g - 14, 10, 6); },
                        pal_("ap").withAlpha(0.7f), cx - 32, g - 24, cx - 8, g - 6);
        b.sign(brush_, "铁", x1 - 30, g - 40, 24, 26, false);
        b.window(x0 + 26, g - 34, 20, 16);
    } else if (n == "shop") {
        auto [x0, x1] = house(160, 62, 58, tiles, false);
        // open shop front: counter and goods under an awning
        b.rect(x0 + 12, g - 46, x1 - 12, g - 8, pal_("ink").mix(timber, 0.4f), 1.2f);
        b.rect(x0 + 14, g - 24, x1 - 14, g - 8, pal_("bronze"), 1.2f);
        for (int k = 0; k < 6; ++k)
            b.ellipse(x0 + 26 + k * 22, g - 30, 7, 6, k % 2 ? pal_("bronzeLight") : pal_("jade"), 1);
        b.poly({x0 - 2, g - 62, x1 + 2, g - 62, x1 + 10, g - 48, x0 - 10, g - 48}, pal_("seal"), 1.2f);
        b.sign(brush_, "杂货", cx, g - 76, 62, 22, false);
    } else if (n == "inn") {
        // Does not use house because there are two storeys, built from the ground up. The upper
        // wall reaches down to g - 84 and so covers most of the lower roof's ridge beam at g - 86.
        float w = 216, x0 = cx - w / 2, x1 = cx + w / 2;
        b.shadow(cx, g, w / 2 + 8, 6);
        b.wall(x0, x1, g - 56, g, plaster, timber);
        b.roof(x0 - 2, x1 + 2, g - 86, g - 52, tiles);
        b.wall(x0 + 14, x1 - 14, g - 130, g - 84, plaster, timber);
        b.roof(x0 + 6, x1 - 6, g - 186, g - 124, tiles);
        for (float k : {-1.5f, -0.5f, 0.5f, 1.5f})
            b.window(cx + k * 44, g - 106, 26, 18);
        b.door(cx, g - 6, 34, 38);
        b.window(x0 + 30, g - 32, 24, 18);
        b.window(x1 - 30, g - 32, 24, 18);
        b.sign(brush_, "悦来客栈", cx, g - 156, 96, 24, false);
        b.lantern(x0 + 60, g - 40);
        b.lantern(x1 - 60, g - 40);
        b.rect(x1 - 22, g - 118, x1 - 12, g - 70, pal_("seal"), 1);  // wine banner
        b.sign(brush_, "酒", x1 - 17, g - 96, 10, 20, false);
    } else if (n == "mayor_house") {
        // The house stands behind its yard, with its foot at g - 28. The yard wall, up to g - 34,
        // is painted later and hides that foot, which gives the picture its depth.
        float w = 200, x0 = cx - w / 2, x1 = cx + w / 2;
        b.shadow(cx, g, w / 2 + 10, 6);
        b.wall(x0 + 20, x1 - 20, g - 84, g - 28, plaster, timber);
        b.roof(x0 + 10, x1 - 10, g - 150, g - 78, tiles);
        b.window(x0 + 54, g - 56, 26, 18);
        b.window(x1 - 54, g - 56, 26, 18);
        b.sign(brush_, "李府", cx, g - 96, 50, 18, false);
        // courtyard wall with a gate in front of the house
        b.rect(x0, g - 34, cx - 24, g, plaster.scaled(0.95f), 1.2f);
        b.rect(cx + 24, g - 34, x1, g, plaster.scaled(0.95f), 1.2f);
        b.line(x0, g - 34, cx - 24, g - 34, 5, tiles);
        b.line(cx + 24, g - 34, x1, g - 34, 5, tiles);
        b.door(cx, g - 2, 40, 44);
        // The gate's roof comes after the door, and its eave at g - 44 covers the top of the frame
        // at g - 49.
        b.roof(cx - 30, cx + 30, g - 62, g - 44, tiles);
        b.lantern(cx - 30, g - 36);
        b.lantern(cx + 30, g - 36);
    } else if (n == "herb_hut") {
        auto [x0, x1] = house(120, 48, 52, thatch, true);
        b.door(cx + 14, g - 6, 24, 32);
        b.window(x0 + 24, g - 28, 18, 14);
        // drying rack with bundles of herbs
        b.line(x0 - 2, g - 40, x0 - 2, g, 2.5f, timber);
        // The rack stands outside the left wall, so this hut reaches further left of its wall than
        // right; the cell needs room for that.
        b.line(x0 - 14, g - 40, x0 - 14, g, 2.5f, timber);
        b.line(x0 - 18, g - 38, x0 + 2, g - 38, 2, timber);
        for (int k = 0; k < 3; ++k)
            b.ellipse(x0 - 14 + k * 6, g - 30, 2.5f, 6, pal_("jade"), 0.7f);
        b.sign(brush_, "药", x1 - 14, g - 38, 18, 22, false);
    } else if (n == "hunter_hut") {
        float w = 112, x0 = cx - w / 2, x1 = cx + w / 2;
        b.shadow(cx, g, w / 2 + 8, 6);
        // A log cabin: a plain wall with a line every 9 pixels instead of plaster and posts. It
        // has no stone footing, so its door stands almost on the ground line.
        b.rect(x0, g - 50, x1, g, pal_("bronze"), 1.2f);
        for (float y = g - 44; y < g; y += 9)
            b.inkLine(x0, y, x1, y, 1);
        b.roof(x0 - 6, x1 + 6, g - 100, g - 44, thatch.scaled(0.8f), true);
        b.door(cx - 12, g - 2, 24, 34);
        b.poly({x1 - 30, g - 40, x1 - 10, g - 40, x1 - 14, g - 14, x1 - 26, g - 14}, pal_("bronzeLight"),
               1);                                           // pelt
        b.line(x0 - 10, g - 4, x0 - 26, g - 44, 2, timber);  // bow against the wall
        b.inkLine(x0 - 10, g - 4, x0 - 12, g - 46, 0.6f);
    } else if (n == "hall") {
        // The hall stands on a plinth of 16 pixels, so wall, pillars and door all start at g - 16.
        float w = 240, x0 = cx - w / 2, x1 = cx + w / 2;
        b.shadow(cx, g, w / 2 + 8, 6);
        b.rect(x0, g - 16, x1, g, pal_("rockDark"), 1.2f);  // stone plinth
        for (float y = g - 16; y < g; y += 5)
            b.inkLine(x0, y, x1, y, 0.6f);
        b.wall(x0 + 10, x1 - 10, g - 86, g - 16, timber.mix(plaster, 0.35f), timber.scaled(0.6f));
        // Zero is left out because the door takes the middle. The inner pillars lie 42 from the
        // centre, clear of the door frame at 25.
        for (float k : {-2.0f, -1.0f, 1.0f, 2.0f})
            b.rect(cx + k * 42 - 4, g - 86, cx + k * 42 + 4, g - 16, pal_("lacquerLight"), 1);
        b.roof(x0 - 4, x1 + 4, g - 170, g - 80, pal_("inkSoft"));
        b.door(cx, g - 16, 44, 50, true);
        b.sign(brush_, "聚义厅", cx, g - 104, 74, 22, false);
        b.rect(x1 - 30, g - 150, x1 - 26, g - 100, timber, 0.8f);  // black banner
        b.poly({x1 - 26, g - 150, x1 - 4, g - 144, x1 - 26, g - 130}, pal_("ink"), 0.8f);
    } else if (n == "watchtower") {
        float x0 = cx - 34, x1 = cx + 34;
        b.shadow(cx, g, 42, 6);
        // The legs lean outwards: each foot is set 8 pixels beyond its top, to the side given by
        // the test against cx.
        for (float x : {x0 + 4, x1 - 4})
            b.line(x, g - 150, x + (x < cx ? -8 : 8), g, 6, timber);
        // The crossed braces go in before the platform and the roof, which are painted over the
        // top of the legs.
        b.inkLine(x0 - 2, g - 10, x1 - 6, g - 120, 2);
        b.inkLine(x1 + 2, g - 10, x0 + 6, g - 120, 2);
        b.rect(x0 - 6, g - 170, x1 + 6, g - 140, pal_("bronze"), 1.2f);
        for (float x = x0 - 2; x < x1 + 6; x += 10)
            b.inkLine(x, g - 170, x, g - 140, 0.8f);
        b.roof(x0 - 10, x1 + 10, g - 206, g - 168, thatch.scaled(0.75f), true);
        b.line(x1 + 6, g - 200, x1 + 6, g - 236, 2, timber);
        b.poly({x1 + 6, g - 236, x1 + 34, g - 228, x1 + 6, g - 220}, pal_("ink"), 0.8f);
    } else if (n == "town_gate") {
        // a memorial archway over the road: two pillars, a beam, a small roof and the town's name
        float x0 = cx - 84, x1 = cx + 84;
        for (float x : {x0, x1}) {
            b.shadow(x, g, 14, 4);
            b.rect(x - 8, g - 130, x + 8, g, pal_("lacquerLight"), 1.2f);
            b.rect(x - 12, g - 12, x + 12, g, pal_("rock"), 1.2f);
        }
        b.rect(x0 - 14, g - 136, x1 + 14, g - 118, pal_("lacquerDark"), 1.2f);
        b.roof(x0 - 20, x1 + 20, g - 176, g - 134, tiles);
        b.sign(brush_, "青石镇", cx, g - 127, 80, 16, false);
    } else if (n == "stronghold_gate") {
        float x0 = cx - 80, x1 = cx + 80;
        // x is the left edge of a post 26 wide, hence the x1 - 26. That leaves a gap of 108, which
        // the door below, 104 plus its frame, fills completely.
        for (float x : {x0, x1 - 26}) {
            b.rect(x, g - 150, x + 26, g, timber.mix(pal_("bronze"), 0.3f), 1.2f);
            for (float y = g - 150; y < g; y += 12)
                b.inkLine(x, y, x + 26, y, 0.8f);
        }
        b.rect(x0 - 6, g - 176, x1 + 6, g - 148, pal_("bronze"), 1.2f);
        for (float x = x0; x < x1; x += 12)
            b.inkLine(x, g - 176, x, g - 148, 0.8f);
        b.roof(x0 - 12, x1 + 12, g - 214, g - 174, thatch.scaled(0.7f), true);
        b.door(cx, g, 104, 110, true);
        b.sign(brush_, "黑风寨", cx, g - 162, 70, 20, false);
        b.poly({x0 - 4, g - 214, x0 - 4, g - 246, x0 + 26, g - 238, x0 - 4, g - 230}, pal_("ink"), 0.8f);
    } else {
        return false;
    }
    return true;
}

// Trees, rocks and standing stones: cells 128 x 160, rooted on the bottom edge.
bool WorldRecipes::nature(Canvas& c, const std::string& n) const {
    Brush b(c, pal_);
    // The ground line lies 6 pixels above the cell's bottom edge here, not 4 as for houses and
    // furniture.
    float W = float(c.width()), H = float(c.height()), cx = W / 2, g = H - 6;
    unsigned seed = hashName(n);
    Rgba trunk = pal_("timber"), leaf = pal_("foliage"), rock = pal_("rock");
    // The trunk narrows to half its width at the top and comes with its own shadow. Call it before
    // the branches and leaves, which have to cover it.
    auto trunkAt = [&](float h, float w) {
        b.shadow(cx, g, w * 3, 6);
        b.poly({cx - w, g, cx - w * 0.5f, g - h, cx + w * 0.5f, g - h, cx + w, g}, trunk, 1.2f);
    };
    if (n == "pine") {
        trunkAt(70, 7);
        for (int k = 0; k < 4; ++k) {
            // Tiers from the bottom up with half-widths 46, 37, 28 and 19. Each is 46 high but
            // starts only 26 above the last, so it covers the top 20 pixels of the tier beneath.
            float y = g - 40 - k * 26, half = 46.0f - k * 9;
            b.poly({cx - half, y, cx, y - 46, cx + half, y}, leaf.mix(pal_("foliageDark"), 0.3f + 0.1f * k),
                   1.2f);
        }
    } else if (n == "tree" || n == "dark_tree" || n == "willow") {
        // Three trees share trunk, limbs and a crown of seven clumps. They differ in colour and,
        // as the seed comes from the name, in where the clumps fall.
        bool dark = n == "dark_tree";
        trunkAt(66, 8);
        b.line(cx, g - 50, cx - 22, g - 80, 4, trunk);
        b.line(cx, g - 56, cx + 20, g - 86, 4, trunk);
        Rgba col = dark ? pal_("foliageDark") : n == "willow" ? pal_("jade").mix(leaf, 0.5f) : leaf;
        Rng rng(seed);
        for (int k = 0; k < 7; ++k)
            b.foliage(cx + rng.range(-34, 34), g - 96 + rng.range(-30, 22), rng.range(20, 30), col,
                      seed + unsigned(k));
        // The hanging twigs come over the crown and end at three different heights, 44, 52 and 60
        // above the ground, so the hem looks uneven.
        if (n == "willow")
            for (int k = 0; k < 9; ++k) {
                float x = cx - 44 + k * 11;
                b.line(x, g - 100, x + 3, g - 44 - (k % 3) * 8, 1.6f, pal_("jade").mix(leaf, 0.3f));
            }
    } else if (n == "dead_tree") {
        trunkAt(80, 7);
        b.line(cx, g - 60, cx - 30, g - 100, 4, trunk);
        b.line(cx - 16, g - 80, cx - 20, g - 120, 3, trunk);
        b.line(cx + 2, g - 76, cx + 32, g - 112, 3, trunk);
        b.line(cx, g - 80, cx + 4, g - 130, 3, trunk);
    } else if (n == "thicket") {
        b.shadow(cx, g - 4, 56, 8);
        Rng rng(seed);
        // Each clump gets a seed of its own, as otherwise all would share one ragged outline.
        // Every third is lighter to break up the mass.
        for (int k = 0; k < 9; ++k)
            b.foliage(cx + rng.range(-42, 42), g - 26 - rng.range(0, 30), rng.range(14, 22),
                      k % 3 ? pal_("foliageDark").mix(leaf, 0.4f) : leaf, seed + unsigned(k));
        for (int k = 0; k < 5; ++k)
            b.ellipse(cx - 30 + k * 14, g - 30 - (k % 2) * 12, 2, 2, pal_("seal"), 0.5f);
    } else if (n == "bamboo") {
        b.shadow(cx, g, 34, 5);
        for (int k = 0; k < 6; ++k) {
            // Six canes in three heights: 110, 126 and 142. The lean runs from -6 to +4 pixels,
            // and the leaves use the same offset so that they sit on the tip.
            float x = cx - 26 + k * 10, top = g - 110 - (k % 3) * 16;
            b.line(x, g, x + (k - 3) * 2.0f, top, 4, pal_("jade").mix(pal_("grass"), 0.4f));
            for (float y = g - 20; y > top; y -= 18)
                b.inkLine(x - 2, y, x + 2, y, 1);
            b.foliage(x + (k - 3) * 2.0f, top, 10, pal_("jade"), seed + unsigned(k));
        }
    } else if (n == "rock_big" || n == "rocks") {
        b.shadow(cx, g - 2, 46, 7);
        // One boulder or three smaller stones; the two cracks below are drawn on either.
        if (n == "rock_big")
            b.poly(
                {cx - 44, g, cx - 36, g - 40, cx - 10, g - 62, cx + 22, g - 54, cx + 44, g - 22, cx + 40, g},
                rock, 1.4f);
        else
            for (int k = 0; k < 3; ++k)
                b.ellipse(cx - 26 + k * 26, g - 14 - (k % 2) * 8, 18, 14,
                          rock.mix(pal_("rockDark"), 0.2f * k), 1.3f);
        b.inkLine(cx - 10, g - 50, cx, g - 20, 1);
        b.inkLine(cx + 18, g - 40, cx + 8, g - 14, 1);
    } else if (n == "recovery_stone") {
        // a jade stele on a stone base, glowing so a player spots it from afar
        b.canvas().fill([=](float x, float y) { return sdEllipse(x, y, cx, g - 56, 44, 58); },
                        [=, this](float x, float y) {
                            // d is 0 in the middle of the glow and 1 on its elliptical rim, so the
                            // alpha fades from 0.45 to nothing. The glow goes in first to stay
                            // behind the stone.
                            float d = std::hypot((x - cx) / 44, (y - (g - 56)) / 58);
                            return pal_("jadeLight").withAlpha(0.45f * (1 - d));
                        },
                        cx - 46, g - 116, cx + 46, g);
        b.shadow(cx, g - 2, 30, 6);
        b.rect(cx - 28, g - 18, cx + 28, g, pal_("rockDark"), 1.2f, 2);
        b.rect(cx - 18, g - 96, cx + 18, g - 16, pal_("jade"), 1.4f, 8);
        b.rect(cx - 12, g - 88, cx + 12, g - 24, pal_("jadeLight").mix(pal_("jade"), 0.5f), 0, 6);
        // Text goes to the canvas directly here, without the font test in sign, so it needs its
        // own; without a font the stone stays blank.
        if (brush_)
            for (int k = 0; k < 3; ++k)
                b.canvas().text(brush_,
                                k == 0   ? "回"
                                : k == 1 ? "春"
                                         : "石",
                                cx, g - 78 + k * 20, 18, 18, pal_("jadeDark"));
    } else if (n == "stump") {
        b.shadow(cx, g, 26, 5);
        b.rect(cx - 18, g - 22, cx + 18, g, trunk, 1.2f, 3);
        // The ellipse centred on the trunk's upper edge makes the cut face, and the smaller one a
        // ring in it.
        b.ellipse(cx, g - 22, 18, 6, pal_("bronzeLight"), 1.2f);
        b.ellipse(cx, g - 22, 8, 2.5f, pal_("bronze"), 0.6f);
    } else if (n == "herb" || n == "ginseng") {
        bool red = n == "ginseng";
        b.shadow(cx, g, 20, 4);
        for (int k = 0; k < 5; ++k) {
            // Five stems from -1.2 to 1.2 radians off the upright. The middle one (k = 2) rises 30
            // pixels; the outer ones reach about 20 to the side and end lower. The leaves use the
            // same formula to stay on the tips.
            float a = -1.2f + k * 0.6f;
            b.line(cx, g, cx + 22 * std::sin(a), g - 22 - 8 * std::cos(a), 2, pal_("grassDark"));
            b.ellipse(cx + 22 * std::sin(a), g - 24 - 8 * std::cos(a), 6, 3.5f,
                      red ? pal_("jadeDark") : pal_("jade"), 0.8f);
        }
        Rgba berry = red ? pal_("seal") : pal_("goldLight");
        for (int k = 0; k < (red ? 5 : 3); ++k)
            b.ellipse(cx - 4 + (k % 3) * 4, g - 36 - (k / 3) * 5, 2.6f, 2.6f, berry, 0.6f);
        // Only the ginseng has a glow. It is laid over the plant and fades to nothing 30 pixels
        // from its centre.
        if (red)
            b.canvas().fill(
                [=](float x, float y) { return sdCircle(x, y, cx, g - 30, 30); },
                [=, this](float x, float y) {
                    return pal_("sealLight").withAlpha(0.25f * (1 - std::hypot(x - cx, y - g + 30) / 30));
                },
                cx - 32, g - 62, cx + 32, g);
    } else if (n == "banner") {
        b.shadow(cx, g, 10, 3);
        b.line(cx, g, cx, g - 110, 3, trunk);
        b.poly({cx, g - 110, cx + 44, g - 104, cx + 40, g - 74, cx, g - 78}, pal_("gold"), 1.2f);
        if (brush_) b.canvas().text(brush_, "威远", cx + 20, g - 92, 34, 22, pal_("seal"));
    } else if (n == "well") {
        b.shadow(cx, g, 40, 6);
        // Front to back does not matter for the ring and water, but the posts, the roof and the
        // rope with its bucket must follow them, since they stand over the opening.
        b.ellipse(cx, g - 18, 30, 14, rock, 1.4f);
        b.ellipse(cx, g - 22, 20, 8, pal_("waterDeep"), 1);
        for (float x : {cx - 30, cx + 30})
            b.line(x, g - 18, x, g - 74, 4, trunk);
        b.roof(cx - 40, cx + 40, g - 96, g - 70, pal_("tileRoof"));
        b.line(cx, g - 72, cx, g - 40, 1, pal_("ink"));
        b.rect(cx - 5, g - 44, cx + 5, g - 36, pal_("bronze"), 1);
    } else if (n == "trap") {
        b.shadow(cx, g, 30, 5);
        b.ellipse(cx, g - 8, 26, 8, pal_("inkSoft"), 1.2f);
        for (int k = 0; k < 8; ++k) {
            float a = k * kTau / 8;
            // Eight teeth an eighth of a turn apart, each from an inner ellipse of 18 by 6 out to
            // the rim of 26 by 8. The flattened y matches the plate lying on the ground.
            b.line(cx + 18 * std::cos(a), g - 8 + 6 * std::sin(a), cx + 26 * std::cos(a),
                   g - 8 + 8 * std::sin(a), 2.4f, pal_("inkWash"));
        }
    } else {
        return false;
    }
    return true;
}

// Furniture and fittings: cells 96 x 96, standing on the bottom edge.
bool WorldRecipes::furniture(Canvas& c, const std::string& n) const {
    Brush b(c, pal_);
    float W = float(c.width()), H = float(c.height()), cx = W / 2, g = H - 4;
    Rgba wood = pal_("bronze"), dark = pal_("timber"), iron = pal_("inkSoft");
    if (n == "forge") {
        // brick hearth under a hood; the fire itself is the map's fire particles
        b.shadow(cx, g, 44, 6);
        b.rect(cx - 40, g - 40, cx + 40, g, pal_("brick"), 1.4f, 2);
        for (float y = g - 32; y < g; y += 8)
            b.inkLine(cx - 40, y, cx + 40, y, 0.6f);
        b.rect(cx - 26, g - 40, cx + 26, g - 28, pal_("ink"), 1);
        // The embers lie in the black mouth painted just before, brightest in the middle and
        // turning to seal red 22 pixels to either side.
        b.canvas().fill(
            [=](float x, float y) { return sdEllipse(x, y, cx, g - 36, 22, 6); },
            [=, this](float x, float) { return pal_("ap").mix(pal_("seal"), std::fabs(x - cx) / 22); },
            cx - 24, g - 44, cx + 24, g - 28);
        b.poly({cx - 34, g - 52, cx + 34, g - 52, cx + 14, g - 84, cx - 14, g - 84}, pal_("rockDark"), 1.4f);
        b.rect(cx - 10, g - 94, cx + 10, g - 82, pal_("rockDark"), 1.2f);
    } else if (n == "anvil") {
        b.shadow(cx, g, 24, 4);
        b.rect(cx - 10, g - 20, cx + 10, g, dark, 1.2f);
        // The raised point at the right is the horn, and the body narrows towards the block below.
        // The pale line along the top afterwards reads as a worn edge.
        b.poly({cx - 26, g - 30, cx + 18, g - 30, cx + 26, g - 36, cx + 14, g - 20, cx - 16, g - 20}, iron,
               1.4f);
        b.line(cx - 22, g - 31, cx + 20, g - 31, 1.4f, pal_("inkWash").mix(pal_("white"), 0.4f));
        b.line(cx + 14, g - 20, cx + 30, g - 6, 3, dark);  // hammer leaning on it
        b.rect(cx + 26, g - 10, cx + 36, g - 2, iron, 1);
    } else if (n == "bellows") {
        b.shadow(cx, g, 24, 4);
        b.poly({cx - 24, g - 30, cx + 12, g - 40, cx + 12, g - 8, cx - 24, g - 12}, pal_("bronzeLight"),
               1.2f);
        // The folds grow taller to the right, roughly following the slope of the upper edge, and
        // stay inside the outline.
        for (float x = cx - 16; x < cx + 12; x += 7)
            b.inkLine(x, g - 32 - (x - cx) * 0.2f, x, g - 10, 0.8f);
        b.rect(cx + 12, g - 28, cx + 30, g - 20, iron, 1);
        b.line(cx - 24, g - 22, cx - 38, g - 26, 3, dark);
    } else if (n == "bed") {
        b.shadow(cx, g, 40, 5);
        // Frame, sheet, blanket and pillow are stacked in this order, each smaller than the frame
        // so that its border stays visible.
        b.rect(cx - 36, g - 70, cx + 36, g - 4, dark, 1.4f, 2);
        b.rect(cx - 32, g - 62, cx + 32, g - 10, pal_("paperLight"), 1);
        b.rect(cx - 32, g - 40, cx + 32, g - 10, pal_("hero1Robe"), 1);
        b.rect(cx - 20, g - 60, cx + 20, g - 48, pal_("white"), 1, 3);
    } else if (n == "table") {
        b.shadow(cx, g, 40, 5);
        b.rect(cx - 36, g - 40, cx + 36, g - 18, wood, 1.4f, 2);
        // x is a leg's left edge and the leg is 4 wide, so -32 and +28 are mirror images.
        for (float x : {cx - 32, cx + 28})
            b.rect(x, g - 18, x + 4, g, dark, 1);
        b.ellipse(cx - 10, g - 32, 6, 3, pal_("paperLight"), 1);
        b.rect(cx + 8, g - 36, cx + 14, g - 28, pal_("jadeDark"), 1);
    } else if (n == "desk") {
        b.shadow(cx, g, 34, 4);
        b.rect(cx - 32, g - 34, cx + 32, g - 16, pal_("lacquerLight"), 1.4f, 1);
        for (float x : {cx - 28, cx + 24})
            b.rect(x, g - 16, x + 4, g, pal_("lacquerDark"), 1);
        b.rect(cx - 20, g - 32, cx + 4, g - 22, pal_("paperLight"), 0.8f);
        b.line(cx + 10, g - 30, cx + 18, g - 36, 1.5f, pal_("ink"));
    } else if (n == "shelf" || n == "medicine_cabinet") {
        bool med = n == "medicine_cabinet";
        b.shadow(cx, g, 36, 4);
        b.rect(cx - 32, g - 88, cx + 32, g, med ? pal_("lacquerDark").mix(dark, 0.5f) : dark, 1.4f, 1);
        if (med) {
            for (int r = 0; r < 5; ++r)
                for (int q = 0; q < 4; ++q) {
                    // Five rows of four drawers. With steps of 14.5 and 16.5 the last drawer ends
                    // at cx + 27.5 and g - 4, inside the cabinet's frame.
                    float x0 = cx - 29 + q * 14.5f, y0 = g - 84 + r * 16.5f;
                    b.rect(x0 + 1, y0 + 1, x0 + 13, y0 + 14, pal_("bronzeLight"), 0.8f);
                    b.ellipse(x0 + 7, y0 + 8, 1.4f, 1.4f, pal_("gold"), 0);
                }
        } else {
            for (int r = 0; r < 4; ++r) {
                // Boards at 66, 46, 26 and 6 above the ground; the goods on them end a pixel above
                // the board.
                float y = g - 66 + r * 20;
                b.line(cx - 30, y, cx + 30, y, 2.5f, wood);
                for (int k = 0; k < 4; ++k) {
                    float x = cx - 24 + k * 15;
                    // Shifting the pattern by the row number staggers the boxes: they are at k = 0
                    // and 3 on the top board and at k = 2 on the next. The other places hold round
                    // jars.
                    if ((r + k) % 3 == 0)
                        b.rect(x - 4, y - 14, x + 4, y - 1, pal_("seal").mix(wood, 0.5f), 0.8f);
                    else
                        b.ellipse(x, y - 6, 5, 5.5f, k % 2 ? pal_("paperLight") : pal_("jadeDark"), 0.8f);
                }
            }
        }
    } else if (n == "barrel") {
        b.shadow(cx, g, 18, 4);
        b.rect(cx - 15, g - 38, cx + 15, g, wood, 1.4f, 6);
        // Two iron hoops, at 30 and 10 above the ground; the lid follows them and covers the upper
        // edge of the staves.
        for (float y : {g - 30, g - 10})
            b.line(cx - 15, y, cx + 15, y, 2.4f, iron);
        b.ellipse(cx, g - 38, 14, 4, pal_("bronzeLight"), 1);
    } else if (n == "crates") {
        b.shadow(cx, g, 36, 5);
        // Left edge, top edge and size of each crate. The first entry fixes the element type for
        // the two bare lists after it. The third crate ends at g - 30, the top of the first, and
        // comes last because it stands on the others.
        for (auto [x, y, s] : {std::tuple{cx - 30.0f, g - 30.0f, 30.0f},
                               {cx + 2.0f, g - 26.0f, 26.0f},
                               {cx - 20.0f, g - 56.0f, 26.0f}}) {
            b.rect(x, y, x + s, y + s, wood, 1.2f);
            b.inkLine(x + 2, y + 2, x + s - 2, y + s - 2, 1);
            b.inkLine(x + s - 2, y + 2, x + 2, y + s - 2, 1);
        }
    } else if (n == "weapon_rack") {
        b.shadow(cx, g, 36, 4);
        b.rect(cx - 34, g - 12, cx + 34, g - 4, dark, 1.2f);
        b.rect(cx - 34, g - 70, cx - 28, g - 4, dark, 1);
        b.rect(cx + 28, g - 70, cx + 34, g - 4, dark, 1);
        b.line(cx - 34, g - 60, cx + 34, g - 60, 3, dark);
        // Odd places hold a spear with a point on top, even ones a blade set to one side of the
        // shaft.
        for (int k = 0; k < 4; ++k) {
            float x = cx - 20 + k * 13;
            b.line(x, g - 10, x, g - 80, 2, wood);
            if (k % 2)
                b.poly({x - 4, g - 80, x + 4, g - 80, x, g - 92}, pal_("inkWash"), 0.8f);
            else
                b.poly({x, g - 78, x + 8, g - 84, x + 8, g - 62, x, g - 66}, pal_("mist"), 0.8f);
        }
    } else if (n == "chest") {
        b.shadow(cx, g, 30, 4);
        b.rect(cx - 26, g - 30, cx + 26, g, pal_("lacquerLight"), 1.4f, 2);
        // The lid overlaps the box by 8 pixels and the clasp lies across the join, so the order is
        // box, lid, clasp.
        b.rect(cx - 26, g - 36, cx + 26, g - 22, pal_("lacquerDark"), 1.2f, 4);
        b.rect(cx - 5, g - 26, cx + 5, g - 16, pal_("gold"), 1);
    } else if (n == "lantern") {
        b.shadow(cx, g, 12, 3);
        b.rect(cx - 4, g - 60, cx + 4, g, dark, 1);
        b.line(cx, g - 58, cx + 16, g - 58, 2, dark);
        b.lantern(cx + 16, g - 46);
    } else if (n == "signpost") {
        b.shadow(cx, g, 12, 3);
        b.rect(cx - 3, g - 64, cx + 3, g, dark, 1);
        // Two boards pointing opposite ways: the upper has its tip at the right, the lower at the
        // left.
        b.poly({cx - 30, g - 60, cx + 20, g - 60, cx + 30, g - 52, cx + 20, g - 44, cx - 30, g - 44}, wood,
               1.2f);
        b.poly({cx + 26, g - 40, cx - 20, g - 40, cx - 30, g - 32, cx - 20, g - 24, cx + 26, g - 24}, wood,
               1.2f);
    } else if (n == "cart") {
        b.shadow(cx, g, 40, 5);
        b.rect(cx - 36, g - 40, cx + 30, g - 20, wood, 1.4f);
        // The wheel is painted over the bed of the cart and its hub over the wheel; the load comes
        // last, resting on the upper edge.
        b.ellipse(cx - 14, g - 14, 13, 13, dark, 1.4f);
        b.ellipse(cx - 14, g - 14, 3, 3, iron, 0.8f);
        b.line(cx + 30, g - 30, cx + 46, g - 10, 3, dark);
        for (int k = 0; k < 3; ++k)
            b.ellipse(cx - 24 + k * 18, g - 46, 9, 7, pal_("bronzeLight"), 1);
    } else if (n == "quench_tub") {
        b.shadow(cx, g, 30, 5);
        b.rect(cx - 28, g - 26, cx + 28, g, wood, 1.4f, 4);
        b.ellipse(cx, g - 26, 27, 7, pal_("waterDeep"), 1.2f);
        b.line(cx - 28, g - 12, cx + 28, g - 12, 2.4f, iron);
    } else {
        // A name missing here is not yet an error: tilesheet still offers it to waterTown and
        // stronghold.
        return false;
    }
    return true;
}

// The water towns of the south: white walls under black tiles with stepped gable walls, the
// salt gang's store, the blood altar, and the boats, reeds, lotus and stone lanterns of the canals.
bool WorldRecipes::waterTown(Canvas& c, const std::string& n) const {
    Brush b(c, pal_);
    float W = float(c.width()), H = float(c.height()), cx = W / 2, g = H - 4;
    // Roofs here are mostly ink with a third of the usual tile colour, darker than those in
    // building.
    Rgba white = pal_("white"), roofCol = pal_("ink").mix(pal_("tileRoof"), 0.35f), timber = pal_("timber");
    unsigned seed = hashName(n);
    // a white-walled house with the stepped "horse-head" gables standing above both ends of the roof
    auto whiteHouse = [&](float w, float wallH, float roofH) {
        float x0 = cx - w / 2, x1 = cx + w / 2;
        b.shadow(cx, g, w / 2 + 8, 6);
        b.wall(x0, x1, g - wallH, g, white, timber);
        // The roof starts 8 pixels inside the walls, and the gables painted after it cover both of
        // its ends.
        b.roof(x0 + 8, x1 - 8, g - wallH - roofH, g - wallH + 6, roofCol);
        for (float side : {-1.0f, 1.0f}) {
            float xo = side < 0 ? x0 : x1 - 16;
            for (int k = 0; k < 3; ++k) {
                // Each step rises by a third of the roof height and moves 4 pixels inward, over
                // the one before. For wallH 64 and roofH 54 the tops are at 74, 92 and 110 above
                // the ground. The sign of inset mirrors the steps on the right side.
                float top = g - wallH - 10 - k * (roofH / 3);
                float inset = side < 0 ? k * 4.0f : -k * 4.0f;
                b.rect(xo + inset, top, xo + inset + 16, g - wallH + 4, white, 1.1f);
                b.rect(xo + inset - 3, top - 5, xo + inset + 19, top + 1, roofCol, 1);
            }
        }
        b.line(x0, g - 10, x1, g - 10, 3, pal_("inkWash").withAlpha(0.5f));  // damp stain at the foot
        return std::pair{x0, x1};
    };
    if (n == "house_white") {
        auto [x0, x1] = whiteHouse(150, 64, 54);
        b.door(cx, g - 6, 26, 36);
        b.window(x0 + 30, g - 38, 20, 18);
        b.window(x1 - 30, g - 38, 20, 18);
    } else if (n == "river_inn") {
        auto [x0, x1] = whiteHouse(210, 60, 40);
        // Foot of the upper storey. The parts upstairs are measured from it, so the storey can be
        // moved by changing this one value.
        float y2 = g - 104;
        b.wall(x0 + 22, x1 - 22, y2 - 44, y2, white, timber);
        b.roof(x0 + 12, x1 - 12, y2 - 96, y2 - 40, roofCol);
        for (float k : {-1.5f, -0.5f, 0.5f, 1.5f})
            b.window(cx + k * 38, y2 - 22, 24, 16);
        b.door(cx, g - 6, 34, 38);
        b.window(x0 + 34, g - 34, 24, 18);
        b.window(x1 - 34, g - 34, 24, 18);
        b.sign(brush_, "烟雨楼", cx, y2 - 70, 80, 22, false);
        b.lantern(x0 + 62, g - 44);
        b.lantern(x1 - 62, g - 44);
    } else if (n == "salt_hall") {
        auto [x0, x1] = whiteHouse(200, 70, 50);
        // The sill stands on the footing as usual, but the opening is 60 wide and dark, so it
        // reads as a way into the store.
        b.door(cx, g - 6, 60, 46, true);  // wide warehouse door
        for (float k : {-1.0f, 1.0f})
            b.window(cx + k * 66, g - 44, 22, 16);
        b.sign(brush_, "盐", cx, g - 66, 26, 26, false);
        for (int k = 0; k < 3; ++k)  // sacks by the door
            b.ellipse(x0 + 20 + k * 14, g - 8, 9, 7, pal_("paperDark"), 1);
    } else if (n == "blood_altar") {
        Rgba stone = pal_("rock"), dark = pal_("rockDark"), blood = pal_("seal"), deep = pal_("sealDark");
        b.shadow(cx, g, 110, 8);
        for (int k = 0; k < 3; ++k) {  // three stone tiers
            // The tiers have half-widths of 110, 82 and 54 and are 26 high each, so the top
            // surface is at g - 78, where the pool of blood is placed next.
            float hw = 110 - k * 28, y1 = g - k * 26;
            b.rect(cx - hw, y1 - 26, cx + hw, y1, stone.mix(dark, 0.2f * k), 1.3f);
            b.inkLine(cx - hw, y1 - 13, cx + hw, y1 - 13, 0.5f);
        }
        b.canvas().fill([=](float x, float y) { return sdEllipse(x, y, cx, g - 80, 36, 8); },
                        [=](float x, float) { return blood.mix(deep, std::fabs(x - cx) / 36); }, cx - 38,
                        g - 90, cx + 38, g - 70);
        for (float side : {-1.0f, 1.0f}) {  // pillars with crimson streamers
            float px = cx + side * 74;
            // side mirrors the pillars and also turns each streamer outwards, away from the altar.
            b.rect(px - 6, g - 170, px + 6, g - 52, dark, 1.2f);
            b.poly({px, g - 170, px + side * 22, g - 160, px, g - 148}, blood, 1);
        }
        b.canvas().fill([=](float x, float y) { return sdCircle(x, y, cx, g - 150, 22); },
                        [=](float x, float y) {
                            return blood
                                .mix(deep, std::clamp(std::hypot(x - cx, y - (g - 150)) / 22, 0.0f, 1.0f))
                                .withAlpha(0.9f);
                        },
                        cx - 24, g - 174, cx + 24, g - 126);  // the blood moon sigil
    } else if (n == "boat") {
        // a covered boat with the black arched awning of the canals
        b.shadow(cx, g - 2, W * 0.42f, 5);
        // Hull and awning take their widths from the cell, so a wider cell gives a longer boat,
        // while the heights stay fixed.
        b.poly({cx - W * 0.45f, g - 26, cx + W * 0.45f, g - 26, cx + W * 0.34f, g - 4, cx - W * 0.34f, g - 4},
               timber, 1.3f);
        // An ellipse centred on the deck line, with the box ending at that line, leaves only its
        // upper half: the arch. The colour goes from ink at the deck to the roof colour at the
        // top.
        b.canvas().fill([=](float x, float y) { return sdEllipse(x, y, cx, g - 26, W * 0.2f, 22); },
                        [=, this](float, float y) { return pal_("ink").mix(roofCol, (g - 26 - y) / 22); },
                        cx - W * 0.2f, g - 48, cx + W * 0.2f, g - 26);
        b.line(cx + W * 0.3f, g - 26, cx + W * 0.46f, g - 70, 2, timber);  // the pole
    } else if (n == "reed_bed") {
        Rgba reed = pal_("meadow"), stalk = pal_("grassDark");
        for (int k = 0; k < 16; ++k) {
            // tileNoise serves as a repeatable source of random numbers: k picks the reed, and a
            // different second coordinate each for position, height and lean keeps the three from
            // moving together.
            float x = cx - W * 0.4f + (W * 0.8f) * tileNoise(float(k) * 7.1f, 3.3f, seed),
                  h = H * 0.5f + H * 0.4f * tileNoise(float(k), 9.1f, seed);
            float lean = (tileNoise(float(k), 1.7f, seed) - 0.5f) * 14;
            b.line(x, g, x + lean, g - h, 1.6f, stalk);
            b.ellipse(x + lean, g - h - 6, 3, 8, reed, 0.6f);
        }
    } else if (n == "lotus") {
        for (int k = 0; k < 4; ++k) {
            // The pads alternate between two heights so that they read as lying behind one
            // another; the flowers follow and stand over them.
            float x = cx - 36 + k * 24, y = g - 10 - (k % 2) * 12;
            b.ellipse(x, y, 16, 7, pal_("foliage"), 1);
            b.inkLine(x, y, x + 10, y - 3, 0.5f);
        }
        for (float x : {cx - 18, cx + 20}) {
            b.line(x, g - 14, x, g - 44, 1.4f, pal_("foliageDark"));
            b.ellipse(x, g - 50, 8, 9, pal_("sealLight").mix(pal_("white"), 0.45f), 1);
        }
    } else if (n == "stone_lantern") {
        Rgba stone = pal_("rock");
        b.shadow(cx, g, 20, 5);
        b.rect(cx - 14, g - 10, cx + 14, g, stone, 1.2f);
        b.rect(cx - 5, g - 46, cx + 5, g - 10, stone, 1.2f);
        b.rect(cx - 13, g - 68, cx + 13, g - 46, stone, 1.2f);
        // The lit window is slightly transparent, so the stone painted behind it dulls the light a
        // little.
        b.rect(cx - 6, g - 62, cx + 6, g - 52, pal_("ap").withAlpha(0.85f), 0.6f);
        b.poly({cx - 20, g - 68, cx + 20, g - 68, cx, g - 84}, stone.mix(pal_("rockDark"), 0.4f), 1.2f);
    } else {
        return false;
    }
    return true;
}

// The blood moon sect's stronghold: its gate between black towers, the master's throne, the
// stone huts of 天池, blood-red banners, braziers, demon pillars and the red moon in the lake.
bool WorldRecipes::stronghold(Canvas& c, const std::string& n) const {
    Brush b(c, pal_);
    float W = float(c.width()), H = float(c.height()), cx = W / 2, g = H - 4;
    Rgba basalt = pal_("ink").mix(pal_("rockDark"), 0.5f), stone = pal_("rockDark"), blood = pal_("seal"),
         deep = pal_("sealDark"), gold = pal_("goldDark");
    // Blood red in the middle, deepening to the rim. The clamp covers soft edge pixels that lie
    // just beyond r.
    auto moonSigil = [&](float x, float y, float r) {
        b.canvas().fill([=](float px, float py) { return sdCircle(px, py, x, y, r); },
                        [=](float px, float py) {
                            return blood.mix(deep, std::clamp(std::hypot(px - x, py - y) / r, 0.0f, 1.0f))
                                .withAlpha(0.92f);
                        },
                        x - r - 2, y - r - 2, x + r + 2, y + r + 2);
    };
    // x is the pole, not the middle: the cloth hangs from x + 2 to x + 26 with a notch of 10 in
    // its lower edge, and the sigil sits at x + 14. Subtract 14 to centre a banner on a point, as
    // the throne does.
    auto banner = [&](float x, float top, float h) {
        b.line(x, top - 6, x, top + h + 10, 2.2f, pal_("timber"));
        b.poly({x + 2, top, x + 26, top, x + 26, top + h, x + 14, top + h - 10, x + 2, top + h}, blood, 1.1f);
        moonSigil(x + 14, top + 16, 6);
    };
    if (n == "sect_gate") {
        b.shadow(cx, g, W * 0.46f, 8);
        for (float side : {-1.0f, 1.0f}) {  // two black towers with red eaves
            // The towers are 60 wide and centred 96 from the middle, so their inner sides lie at
            // 66, exactly where the lintel between them ends.
            float x0 = cx + side * 96 - 30, x1 = x0 + 60;
            b.rect(x0, g - 170, x1, g, basalt, 1.3f);
            b.poly({x0 - 8, g - 170, x1 + 8, g - 170, (x0 + x1) / 2, g - 206}, deep, 1.2f);
            b.rect(x0 + 22, g - 130, x1 - 22, g - 104, pal_("ap").withAlpha(0.7f), 0.8f);
        }
        b.rect(cx - 66, g - 150, cx + 66, g - 120, basalt.scaled(1.2f), 1.3f);  // the lintel
        b.poly({cx - 80, g - 150, cx + 80, g - 150, cx + 60, g - 176, cx - 60, g - 176}, deep, 1.2f);
        b.sign(brush_, "血月", cx, g - 135, 60, 22, false);
        // The gateway is filled with ink, not left clear, so the ground behind the picture does
        // not show through it.
        b.rect(cx - 54, g - 120, cx + 54, g, pal_("ink"), 1.0f);  // the open gateway
        moonSigil(cx, g - 196, 14);
        // Poles at -122 and +96 put each cloth on the outer part of its tower, about the same
        // distance from the middle on both sides.
        banner(cx - 122, g - 96, 52);
        banner(cx + 96, g - 96, 52);
    } else if (n == "demon_throne") {
        b.shadow(cx, g, 104, 8);
        for (int k = 0; k < 3; ++k) {  // the dais
            // Three steps of 16 pixels bring the top of the dais to g - 48, which is where the
            // back, the seat and the arms all begin.
            float hw = 104 - k * 22, y1 = g - k * 16;
            b.rect(cx - hw, y1 - 16, cx + hw, y1, basalt.mix(stone, 0.15f * k), 1.2f);
        }
        b.rect(cx - 34, g - 150, cx + 34, g - 48, deep, 1.3f);                // the high back
        b.rect(cx - 46, g - 80, cx + 46, g - 48, pal_("lacquerDark"), 1.3f);  // the seat
        // The arms come after the seat because they overlap its ends by 8 pixels.
        for (float side : {-1.0f, 1.0f})
            b.rect(cx + side * 46 - 8, g - 98, cx + side * 46 + 8, g - 48, basalt, 1.2f);
        b.line(cx - 34, g - 150, cx + 34, g - 150, 3, gold);
        moonSigil(cx, g - 118, 20);
        for (float side : {-1.0f, 1.0f})
            banner(cx + side * 92 - 14, g - 190, 70);
    } else if (n == "stone_hut") {
        b.shadow(cx, g, 80, 7);
        b.rect(cx - 70, g - 64, cx + 70, g, stone, 1.3f);
        // Joints every 16 pixels from the ground up; the door and window painted later cover the
        // ones behind them.
        for (int k = 0; k < 4; ++k)
            b.inkLine(cx - 70, g - 16 * k, cx + 70, g - 16 * k, 0.5f);
        b.roof(cx - 80, cx + 80, g - 112, g - 58, pal_("ink").mix(pal_("tileRoof"), 0.4f));
        b.door(cx, g - 4, 28, 40);
        b.window(cx - 44, g - 36, 20, 16);
    } else if (n == "blood_banner") {
        b.shadow(cx, g, 16, 4);
        b.rect(cx - 10, g - 10, cx + 10, g, stone, 1.1f);
        b.line(cx - 18, g - 10, cx - 18, g - 150, 3, pal_("timber"));
        // The cloth hangs to the right of its pole, with its middle at cx + 7. The notch in the
        // lower edge and the sigil share that line.
        b.poly({cx - 16, g - 146, cx + 30, g - 146, cx + 30, g - 40, cx + 7, g - 58, cx - 16, g - 40}, blood,
               1.2f);
        moonSigil(cx + 7, g - 116, 11);
    } else if (n == "brazier") {
        b.shadow(cx, g, 24, 5);
        for (float side : {-1.0f, 1.0f})
            b.line(cx + side * 6, g, cx + side * 16, g - 40, 3, basalt);
        b.poly({cx - 28, g - 52, cx + 28, g - 52, cx + 18, g - 36, cx - 18, g - 36}, pal_("bronzeDark"),
               1.2f);
        b.ellipse(cx, g - 54, 24, 5, pal_("ap"), 0.8f);  // coals; the flame is the map's fire
    } else if (n == "demon_pillar") {
        b.shadow(cx, g, 26, 6);
        b.rect(cx - 22, g - 16, cx + 22, g, basalt, 1.2f);
        b.rect(cx - 14, g - 136, cx + 14, g - 16, basalt.scaled(1.15f), 1.3f);
        for (int k = 0; k < 3; ++k)
            b.line(cx - 14, g - 40 - 32 * k, cx + 14, g - 52 - 32 * k, 2.4f, deep);
        b.poly({cx - 22, g - 136, cx + 22, g - 136, cx, g - 152}, deep, 1.1f);
    } else if (n == "red_moon") {
        // the blood moon lying in the lake: a red disc smeared by the water, walked over by nobody
        b.canvas().fill([=](float x, float y) { return sdEllipse(x, y, cx, g - 40, 60, 30); },
                        [=, light = pal_("sealLight")](float x, float y) {
                            // t is 0 in the middle and 1 on the rim of the flattened disc. The
                            // alpha falls with its square to zero there, so the moon melts into
                            // the water without an outline, and it has no shadow either.
                            float t = std::clamp(std::hypot((x - cx) / 60, (y - (g - 40)) / 30), 0.0f, 1.0f);
                            // Depends on y alone, which gives level bright streaks about 7 pixels
                            // apart, like light broken by waves.
                            float streak = std::sin(y * 0.9f) > 0.6f ? 0.25f : 0.0f;
                            return blood.mix(deep, t).mix(light, streak).withAlpha(0.85f * (1 - t * t));
                        },
                        cx - 62, g - 72, cx + 62, g - 8);
    } else {
        // Last in the chain of tilesheet, so a false here becomes its "unknown map picture" error.
        return false;
    }
    return true;
}

}  // namespace lodestar::assetgen
