/*
 * Paints a picture onto a canvas from a JSON entry. draw() reads the entry, chooses a painter by
 * its recipe word, and afterwards asks the palette whether a colour was missing. The painters
 * describe shapes as signed distances, negative inside, and lay them down back to front, so the
 * order of the fills decides what covers what. Noise and scatter take their seeds from names,
 * sizes or numbers, so that the same entry gives the same picture. Painters build on one another:
 * a card starts as a panel, heads and portraits share a face, and some draw onto a small canvas of
 * their own and paste it.
 */
#include "tools/assetgen/PictureRecipes.h"

#include "tools/assetgen/SkillEffects.h"
#include "tools/assetgen/WorldRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "menus/TalentTreeLayout.h"

namespace lodestar::assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// A missing member and one of another type both give the fallback, so a mistyped value raises no
// error here; it shows up later as an unknown word or a default. The value must be a JSON object,
// because FindMember requires one.
std::string str(const rapidjson::Value& v, const char* key, const std::string& fallback = "") {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : fallback;
}
// Accepts only whole numbers that fit an int. A 2.0 in the JSON is stored as a double, and "2" is
// a string, so both give the fallback.
int num(const rapidjson::Value& v, const char* key, int fallback = 0) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
}
// An absent member counts as false, and so does a number: 1 does not mean true here, since IsBool
// is tested before the value is read.
bool flag(const rapidjson::Value& v, const char* key) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

// Distance for a shape rotated by `angle` around (cx, cy).
void rotate(float& x, float& y, float cx, float cy, float angle) {
    // Turns the point itself, not a shape: clockwise on screen for a positive angle, as y grows
    // downward. Callers that rotate the sample point see the shape turn the other way, which is
    // why person() passes the negated tilt.
    float s = std::sin(angle), c = std::cos(angle);
    // Both offsets are taken before x and y change. The parameters are references, and the new y
    // still needs the old x.
    float dx = x - cx, dy = y - cy;
    x = cx + dx * c - dy * s;
    y = cy + dx * s + dy * c;
}

// Returns 2n corners as a flat x, y list, the outer radius ro on even steps and the inner ri on
// odd ones. Taking off a quarter turn puts the first outer corner straight up when rot is 0. With
// n = 5 the corners are 36 degrees apart, starting at -90.
std::vector<float> starPoints(float cx, float cy, float ro, float ri, int n, float rot) {
    std::vector<float> p;
    for (int i = 0; i < 2 * n; ++i) {
        float a = rot + kPi * i / n - kPi / 2;
        float r = i % 2 ? ri : ro;
        p.push_back(cx + r * std::cos(a));
        p.push_back(cy + r * std::sin(a));
    }
    return p;
}

}  // namespace

// The hero number is clamped to 1 to 3 before it goes into the colour name, so 0 is dressed as
// hero 1 and 7 as hero 3 instead of asking the palette for a name such as hero7Robe.
Rgba PictureRecipes::heroRobe(int hero) const {
    return pal_("hero" + std::to_string(std::clamp(hero, 1, 3)) + "Robe");
}
Rgba PictureRecipes::heroTrim(int hero) const {
    return pal_("hero" + std::to_string(std::clamp(hero, 1, 3)) + "Trim");
}

// Turns a style word into the colours that panel(), button(), medal(), seal(), card() and tab()
// share: the two ends of the gradient, rim, inner line, text, text outline, and whether the ground
// has paper grain. The values are positional, so a new style must list them in the same order. A
// word that matches none of the tests gets the ink wash at the end, without an error.
PictureRecipes::Style PictureRecipes::style(const std::string& n) const {
    if (n == "parchment")
        return {pal_("parchmentLight"),
                pal_("parchmentDark"),
                pal_("parchmentRim"),
                pal_("gold"),
                pal_("ink"),
                pal_("paperLight"),
                true};
    if (n == "paper")
        return {pal_("paperLight"),
                pal_("paperDark"),
                pal_("parchmentRim"),
                pal_("goldDark"),
                pal_("ink"),
                pal_("paperLight"),
                true};
    if (n == "lacquer")
        return {pal_("lacquerLight"),
                pal_("lacquerDark"),
                pal_("lacquerRim"),
                pal_("gold"),
                pal_("goldLight"),
                pal_("lacquerRim"),
                false};
    if (n == "jade")
        return {pal_("jadeLight").mix(pal_("jade"), 0.5f),
                pal_("jadeDark"),
                pal_("ink"),
                pal_("goldLight"),
                pal_("white"),
                pal_("jadeDark"),
                false};
    if (n == "bronze")
        return {pal_("bronzeLight"), pal_("bronzeDark"), pal_("ink"), pal_("goldLight"),
                pal_("white"),       pal_("bronzeDark"), false};
    if (n == "red")
        return {pal_("sealLight"),
                pal_("sealDark"),
                pal_("lacquerRim"),
                pal_("goldLight"),
                pal_("white"),
                pal_("sealDark"),
                false};
    // ink: a translucent wash that lets the scene show through
    return {pal_("inkSoft").withAlpha(0.86f),
            pal_("ink").withAlpha(0.9f),
            pal_("ink"),
            pal_("gold"),
            pal_("white"),
            pal_("ink"),
            false};
}

// Builds the panel in layers: body, rim, inner line, corner knots, title plaque, text lines. Each
// ornament has a minimum canvas size and is left out below it, so one painter serves small tags
// and whole windows. card() and offer() call it without title or lines to get a bare parchment
// ground.
void PictureRecipes::panel(Canvas& c, const std::string& styleName, const std::string& title,
                           const std::vector<std::string>& lines) const {
    Style s = style(styleName);
    float w = c.width(), h = c.height();
    // A quarter of the shorter side caps the corner radius: a 40 by 40 panel gets 10 instead of
    // 16, which leaves a straight stretch between its corners.
    float r = std::min(16.0f, std::min(w, h) / 4);
    // Style and size together seed the grain, so a panel looks the same on each run while panels
    // of other sizes differ. A 200 by 100 canvas adds 200 * 31 + 100 = 6300 to the mix.
    unsigned seed = hashName(styleName) ^ unsigned(w * 31 + h);
    auto body = [=](float x, float y) { return sdRoundRect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, r); };
    c.fill(body, [&](float x, float y) {
        Rgba col = s.top.mix(s.bottom, y / h);
        if (s.grain) {
            // fibres of the paper and a darker wash towards the edges
            float g = fbm(x / 40, y / 40, seed, 4);
            // The negated distance is the depth inside the outline, so edge climbs from 0 at the
            // rim to 1 further in. On a 300 by 200 panel the wash is 36 points wide, 0.18 of the
            // shorter side, and it does not get narrower than 12. At the rim itself the rim colour
            // has a weight of 0.28.
            float edge = std::clamp(-body(x, y) / std::max(12.0f, std::min(w, h) * 0.18f), 0.0f, 1.0f);
            col = col.scaled(0.9f + 0.12f * g).mix(s.rim, (1 - edge) * 0.28f);
        } else {
            // Styles without paper grain get a fainter mottling. It is stretched sideways, because
            // x is divided by 60 and y by 30.
            col = col.scaled(0.95f + 0.08f * fbm(x / 60, y / 30, seed, 3));
        }
        return col;
    });
    c.stroke(body, 2.0f, s.rim);
    if (w >= 40 && h >= 30) {
        // The inner line sits an eighth of the shorter side in, up to 6 points: a panel 30 points
        // high gives 3.75. Its corners use a smaller radius, so they stay roughly parallel to the
        // outer ones.
        float inset = std::min(6.0f, std::min(w, h) / 8);
        c.stroke(
            [=](float x, float y) {
                return sdRoundRect(x, y, w / 2, h / 2, w / 2 - inset, h / 2 - inset, r * 0.6f);
            },
            1.3f, s.line);
    }
    if (w >= 160 && h >= 120) {
        // corner knots of the gold line
        for (float sx : {14.0f, w - 14.0f})
            for (float sy : {14.0f, h - 14.0f}) {
                // A diamond reaching 6 points from a centre that lies 14 points in from both
                // edges. Polygons here are flat lists of x, y pairs, in order around the shape.
                std::vector<float> d{sx, sy - 6, sx + 6, sy, sx, sy + 6, sx - 6, sy};
                c.fill([&](float x, float y) { return sdPolygon(x, y, d); }, s.line);
            }
    }
    if (!title.empty() && h >= 120) {
        // size() counts bytes, and a Chinese character takes three in UTF-8, so size / 3 is the
        // number of characters. Four of them ask for 60 + 4 * 44 = 236 points, which is then held
        // to half the panel's width.
        float pw = std::min(w * 0.5f, 60.0f + 44.0f * float(title.size() / 3)), ph = 46;
        Style plaque = style("lacquer");
        auto sdf = [=](float x, float y) { return sdRoundRect(x, y, w / 2, ph / 2 + 8, pw / 2, ph / 2, 8); };
        c.fill(sdf, [&](float, float y) { return plaque.top.mix(plaque.bottom, (y - 8) / ph); });
        c.stroke(sdf, 1.5f, plaque.line);
        c.text(brush_, title, w / 2, ph / 2 + 8, pw - 16, ph - 8, pal_("goldLight"), pal_("lacquerRim"), 2);
    }
    // The first line is centred at 40, or at 120 when there is a title to clear, and each further
    // line lies 40 lower. The third line under a title is therefore centred at 200. The number of
    // lines is not compared with the height, so the entry must make the panel tall enough.
    const float lineStep = 40, top = title.empty() ? 40.0f : 120.0f;
    for (size_t k = 0; k < lines.size(); ++k)
        c.text(brush_, lines[k], w / 2, top + lineStep * float(k), w - 90, lineStep - 8, pal_("inkSoft"));
}

// Goes from back to front: halo, body, rim, inner line, label. A lit button draws its body two
// points smaller on each side to make room for the halo, so the lit and unlit pictures can share
// one canvas size and be swapped in place.
void PictureRecipes::button(Canvas& c, const std::string& styleName, const std::string& text,
                            bool lit) const {
    Style s = style(styleName);
    float w = c.width(), h = c.height();
    float r = h / 2.6f;
    if (lit) {
        c.fill([=](float x,
                   float y) { return sdRoundRect(x, y, w / 2, h / 2, w / 2 - 0.5f, h / 2 - 0.5f, r + 2); },
               [&](float x, float y) {
                   // The depth below the outer edge sets the halo's strength: 1 at the edge, 0.75
                   // one point in, 0 from four points on. The body, painted next, starts three
                   // points in and covers the faint remainder.
                   float d = -sdRoundRect(x, y, w / 2, h / 2, w / 2 - 0.5f, h / 2 - 0.5f, r + 2);
                   return pal_("goldLight").withAlpha(std::clamp(1 - d / 4, 0.0f, 1.0f));
               });
    }
    float m = lit ? 3.0f : 1.0f;
    auto body = [=](float x, float y) { return sdRoundRect(x, y, w / 2, h / 2, w / 2 - m, h / 2 - m, r); };
    c.fill(body, [&](float x, float y) {
        Rgba col = s.top.mix(s.bottom, y / h);
        // A lighter band over the top 42 percent gives the button its sheen. White takes the
        // body's own alpha first, so the translucent ink style does not turn more solid inside the
        // band.
        if (y < h * 0.42f) col = col.mix(pal_("white").withAlpha(col.a), 0.12f);
        return lit ? col.scaled(1.12f) : col;
    });
    c.stroke(body, 1.6f, s.rim);
    c.stroke(
        [=](float x, float y) {
            return sdRoundRect(x, y, w / 2, h / 2, w / 2 - m - 3.5f, h / 2 - m - 3.5f, r - 3);
        },
        1.1f, s.line);
    if (!text.empty())
        c.text(brush_, text, w / 2, h / 2, w - 26, h - 14, s.text, s.textOutline, 2,
               pal_("ink").withAlpha(0.4f), 1.5f);
}

// Text wins over the icon: when both are given, the icon is not drawn. The icon words known here
// are "sound" and "mute"; another word leaves a plain disc and raises no error.
void PictureRecipes::medal(Canvas& c, const std::string& styleName, const std::string& text,
                           const std::string& ic) const {
    Style s = style(styleName);
    // The radius follows the shorter side, so the medal stays round and centred on an oblong
    // canvas.
    float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1.5f;
    c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, pal_("bronzeDark"));
    c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 3); },
           [&](float x, float y) {
               // The light falls from the upper left: distance is measured from a point 0.3 r up
               // and left of the centre, and t reaches about 0.7 at the opposite rim. The colour
               // is made opaque because the ink style is translucent and would let the bronze disc
               // below show through.
               float t = std::hypot(x - cx + r * 0.3f, y - cy + r * 0.3f) / (2 * r);
               return s.top.mix(s.bottom, std::clamp(t, 0.0f, 1.0f)).withAlpha(1);
           });
    c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 1.5f); }, 1.6f, pal_("gold"));
    c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 6.5f); }, 0.9f, s.line);
    if (!text.empty()) {
        c.text(brush_, text, cx, cy, r * 1.45f, r * 1.0f, s.text, s.textOutline, 2,
               pal_("ink").withAlpha(0.4f), 1.5f);
    } else if (ic == "sound" || ic == "mute") {
        Rgba fg = pal_("goldLight");
        // The icon's offsets are written for a disc of radius 30 and scaled by k. At r = 15 the
        // horn reaches 7 points to the left instead of 14.
        float k = r / 30;
        std::vector<float> horn{cx - 14 * k, cy - 6 * k,  cx - 6 * k, cy - 6 * k, cx + 4 * k,  cy - 14 * k,
                                cx + 4 * k,  cy + 14 * k, cx - 6 * k, cy + 6 * k, cx - 14 * k, cy + 6 * k};
        c.fill([&](float x, float y) { return sdPolygon(x, y, horn); }, fg);
        if (ic == "sound") {
            for (float rr : {10.0f, 16.0f})
                c.fill(
                    [&](float x, float y) {
                        // fabs turns the disc's distance into a ring 2.8 k wide. The max with the
                        // second term then removes what lies left of cx + 8 k, which leaves two
                        // arcs opening away from the horn.
                        float d = std::fabs(sdCircle(x, y, cx + 4 * k, cy, rr * k)) - 1.4f * k;
                        return std::max(d, -(x - cx - 8 * k));
                    },
                    fg);
        } else {
            c.fill(
                [&](float x, float y) {
                    return sdSegment(x, y, cx + 9 * k, cy - 8 * k, cx + 20 * k, cy + 8 * k, 2 * k);
                },
                pal_("sealLight"));
            c.fill(
                [&](float x, float y) {
                    return sdSegment(x, y, cx + 20 * k, cy - 8 * k, cx + 9 * k, cy + 8 * k, 2 * k);
                },
                pal_("sealLight"));
        }
    }
}

// The colour word picks fill and outline together, and a word other than ink, red or white gives
// gold. Ink words also get a thinner outline, 1.5 against 3, and a shadow with neither alpha nor
// offset, so none appears.
void PictureRecipes::word(Canvas& c, const std::string& text, const std::string& colour, bool banner) const {
    float w = c.width(), h = c.height();
    if (banner) {
        // a dry brush stroke of ink behind the words
        unsigned seed = hashName(text);
        // Noise added to the ellipse's distance makes the edge uneven, and the scales of 14 across
        // and 6 down draw the unevenness out along the stroke. The seed comes from the text, so
        // each word frays in its own way. The ink is thinnest at the ends, with an alpha of 0.75
        // against 0.95 in the middle.
        c.fill(
            [=](float x, float y) {
                return sdEllipse(x, y, w / 2, h / 2, w / 2 - 4, h / 2.6f) + 6 * fbm(x / 14, y / 6, seed, 3);
            },
            [&](float x, float) { return pal_("ink").withAlpha(0.75f + 0.2f * std::sin(x / w * kPi)); });
    }
    Rgba fill = pal_("goldLight"), outline = pal_("lacquerRim");
    if (colour == "ink")
        fill = pal_("ink"), outline = pal_("paperLight");
    else if (colour == "red")
        fill = pal_("sealLight"), outline = pal_("ink");
    else if (colour == "white")
        fill = pal_("white"), outline = pal_("ink");
    c.text(brush_, text, w / 2, h / 2, w - 6, h - 6, fill, outline, colour == "ink" ? 1.5f : 3.0f,
           pal_("ink").withAlpha(colour == "ink" ? 0.0f : 0.5f), colour == "ink" ? 0.0f : 2.0f);
}

void PictureRecipes::seal(Canvas& c, const std::string& text, const std::string& styleName,
                          bool round) const {
    Style s = style(styleName);
    float w = c.width(), h = c.height();
    unsigned seed = hashName(text + styleName);
    // Red seals use the plain seal colour. Another style takes the midpoint of its gradient, made
    // opaque because a stamp in the translucent ink style would otherwise show the ground through
    // it.
    Rgba base = styleName == "red" ? pal_("seal") : s.top.mix(s.bottom, 0.5f).withAlpha(1);
    auto shape = [=](float x, float y) {
        float d = round ? sdCircle(x, y, w / 2, h / 2, std::min(w, h) / 2 - 2)
                        : sdRoundRect(x, y, w / 2, h / 2, w / 2 - 1.5f, h / 2 - 1.5f, 3);
        // Taking 0.5 off the noise lets the edge wander both outward and inward instead of
        // shifting one way, which gives the worn look of a stamp. The face uses another seed, seed
        // + 7, so its mottling does not follow the edge.
        return d + 1.2f * (fbm(x / 3, y / 3, seed, 2) - 0.5f);
    };
    c.fill(shape,
           [&](float x, float y) { return base.scaled(0.9f + 0.15f * fbm(x / 5, y / 5, seed + 7, 3)); });
    // The inner line lies 4.5 points in on a square seal and 6 on a round one. Below 30 points on
    // the shorter side that would take up much of the face, so it is left out.
    if (std::min(w, h) >= 30)
        c.stroke(
            [=](float x, float y) {
                return round ? sdCircle(x, y, w / 2, h / 2, std::min(w, h) / 2 - 6)
                             : sdRoundRect(x, y, w / 2, h / 2, w / 2 - 4.5f, h / 2 - 4.5f, 2);
            },
            1.2f, pal_("white").withAlpha(0.8f));
    if (!text.empty()) c.text(brush_, text, w / 2, h / 2, w - 10, h - 8, pal_("white"), base.scaled(0.6f), 1);
}

// The ground is parchment whatever the style; styleName colours the emblem disc alone. The caption
// is centred at 82 percent of the height, clear of the disc, whose lower edge lies no deeper than
// 0.42 + 0.3 = 72 percent.
void PictureRecipes::card(Canvas& c, const std::string& text, const std::string& styleName) const {
    panel(c, "parchment", "");
    float w = c.width(), h = c.height();
    Style s = style(styleName);
    // emblem: a disc of the card's colour with a mountain ink stroke
    float cx = w / 2, cy = h * 0.42f, r = std::min(w, h) * 0.3f;
    c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r); },
           [&](float, float y) { return s.top.mix(s.bottom, (y - cy + r) / (2 * r)).withAlpha(1); });
    c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 4); }, 1.4f, pal_("gold"));
    // The ridge is given in units of r around the disc's centre, with peaks at -0.2 r and 0.3 r,
    // so it keeps its place inside the disc at any card size.
    std::vector<float> m{cx - r * 0.7f,  cy + r * 0.45f, cx - r * 0.2f,  cy - r * 0.35f, cx + 0.05f * r,
                         cy + 0.05f * r, cx + r * 0.3f,  cy - r * 0.55f, cx + r * 0.75f, cy + r * 0.45f};
    c.fill([&](float x, float y) { return sdPolygon(x, y, m); }, pal_("ink").withAlpha(0.8f));
    c.text(brush_, text, w / 2, h * 0.82f, w - 40, h * 0.16f, pal_("ink"), pal_("paperLight"), 1.5f);
}

// A chain of tests on the shape word, each with its own drawing. False means the word is unknown,
// and nothing has been drawn then; draw() makes the message. The colour is looked up before the
// shape is tested, so a bad colour word fails the entry even if the shape does not use it. "coin"
// and "jewel" are exempt, because they tell the moneybox which icon to show.
bool PictureRecipes::icon(Canvas& c, const std::string& shape, const std::string& colour,
                          const std::string& glyph) const {
    float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    // "red" is the seal red; coin and jewel boxes share the gold line
    Rgba col = colour.empty() || colour == "coin" || colour == "jewel"
                   ? pal_("gold")
                   : pal_(colour == "red" ? "seal" : colour);
    Rgba dark = pal_("ink");
    if (shape == "ring") {
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, dark.withAlpha(0.35f));
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 3); }, 3,
                 pal_("gold").withAlpha(0.8f));
        for (int i = 0; i < 8; ++i) {
            // Eight ticks, 45 degrees apart, run from 16 to 8 points inside the edge. These
            // lengths do not scale, so the canvas should be more than 34 points across, or the
            // inner ends would pass the centre.
            float a = i * kPi / 4, x0 = cx + std::cos(a) * (r - 16), y0 = cy + std::sin(a) * (r - 16);
            c.fill(
                [=](float x, float y) {
                    return sdSegment(x, y, x0, y0, cx + std::cos(a) * (r - 8), cy + std::sin(a) * (r - 8), 2);
                },
                pal_("goldLight").withAlpha(0.7f));
        }
    } else if (shape == "knob") {
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r); },
               [&](float x, float y) {
                   // The gradient starts a third of the radius up and left of the centre, so the
                   // knob looks lit from there. withAlpha comes after the mix and leaves the
                   // finished colour slightly see-through.
                   return pal_("jadeLight")
                       .mix(pal_("jadeDark"),
                            std::clamp(std::hypot(x - cx + r / 3, y - cy + r / 3) / (1.6f * r), 0.0f, 1.0f))
                       .withAlpha(0.9f);
               });
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 1); }, 2, pal_("gold"));
    } else if (shape == "shadow") {
        c.fill([=](float x, float y) { return sdEllipse(x, y, cx, cy, w / 2 - 1, h / 2 - 1); },
               [&](float x, float y) {
                   // Dividing each axis by its half-width turns the ellipse into a unit circle, so
                   // t is 0 in the middle and close to 1 at the rim. The shadow fades from an
                   // alpha of 0.5 to almost none, whatever the proportions of the canvas.
                   float t = std::hypot((x - cx) / (w / 2), (y - cy) / (h / 2));
                   return dark.withAlpha(0.5f * (1 - t));
               });
    } else if (shape == "glow" || shape == "disc" || shape == "stencil") {
        bool soft = shape == "glow";
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r); },
               [&](float x, float y) {
                   // These shapes share one disc, and the glow alone fades. Its falloff is
                   // squared: halfway out the alpha is 0.7 * 0.5 * 0.5 = 0.175.
                   float t = std::hypot(x - cx, y - cy) / r;
                   return soft ? col.withAlpha(0.7f * (1 - t) * (1 - t)) : col;
               });
    } else if (shape == "glow_rect" || shape == "slot_lit") {
        float rr = std::min(12.0f, r / 2);
        c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 1, h / 2 - 1, rr); },
               [&](float x, float y) {
                   // The depth inside the edge sets the alpha, from 0.95 at the edge down to 0
                   // seven points in. The middle stays clear, so what lies beneath this picture
                   // remains visible.
                   float d = -sdRoundRect(x, y, cx, cy, w / 2 - 1, h / 2 - 1, rr);
                   return pal_("goldLight").withAlpha(std::clamp(1 - d / 7, 0.0f, 1.0f) * 0.95f);
               });
        c.stroke([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 3, h / 2 - 3, rr); }, 1.5f,
                 pal_("gold"));
    } else if (shape == "close") {
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, pal_("goldDark"));
        c.fill(
            [=](float x, float y) { return sdCircle(x, y, cx, cy, r - 3); },
            [&](float, float y) { return pal_("sealLight").mix(pal_("sealDark"), (y - cy + r) / (2 * r)); });
        float k = r * 0.42f;
        c.fill([=](float x, float y) { return sdSegment(x, y, cx - k, cy - k, cx + k, cy + k, r * 0.11f); },
               pal_("white"));
        c.fill([=](float x, float y) { return sdSegment(x, y, cx + k, cy - k, cx - k, cy + k, r * 0.11f); },
               pal_("white"));
    } else if (shape == "arrow_down" || shape == "arrow_right" || shape == "arrow_left") {
        std::vector<float> p;
        if (shape == "arrow_down")
            p = {2, h * 0.2f, w - 2, h * 0.2f, cx, h - 2};
        else if (shape == "arrow_right")
            p = {w * 0.15f, 2, w - 2, cy, w * 0.15f, h - 2};
        else
            p = {w * 0.85f, 2, 2, cy, w * 0.85f, h - 2};
        // The triangle is filled twice: grown by one point in ink, then shrunk by 1.5 points in
        // colour. That leaves a dark border 2.5 points wide without a separate stroke.
        c.fill([&](float x, float y) { return sdPolygon(x, y, p) - 1; }, dark);
        c.fill(
            [&](float x, float y) { return sdPolygon(x, y, p) + 1.5f; },
            [&](float x, float y) { return col.mix(pal_("white"), 0.3f * (1 - y / h) * (x < w ? 1 : 0)); });
    } else if (shape == "pill") {
        c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 1, h / 2 - 1, h / 2); }, col);
    } else if (shape == "ring_gold") {
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 5); }, 5, pal_("goldLight"));
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 13); }, 1.5f, pal_("gold"));
    } else if (shape == "slash") {
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 5); }, 4, col);
        c.fill(
            [=](float x, float y) {
                return sdSegment(x, y, cx - r * 0.6f, cy - r * 0.6f, cx + r * 0.6f, cy + r * 0.6f, 2.5f);
            },
            col);
    } else if (shape == "slot" || shape == "checkbox") {
        // Slot and checkbox are the same recessed box in two sets of colours, dark for the slot
        // and paper for the checkbox. The glyph is optional and is drawn last, over the gradient.
        float rr = shape == "slot" ? 8 : 4;
        c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 1, h / 2 - 1, rr); },
               pal_("bronzeDark"));
        c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 4, h / 2 - 4, rr - 2); },
               [&](float x, float y) {
                   Rgba a = shape == "slot" ? pal_("inkSoft") : pal_("paperLight");
                   Rgba b = shape == "slot" ? pal_("ink") : pal_("paperDark");
                   return a.mix(b, std::clamp((x + y) / (w + h), 0.0f, 1.0f));
               });
        c.stroke([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 2.5f, h / 2 - 2.5f, rr); },
                 1, pal_("gold"));
        if (!glyph.empty())
            c.text(brush_, glyph, cx, cy, w * 0.6f, h * 0.6f, pal_("inkWash").withAlpha(0.8f));
    } else if (shape == "check") {
        // The tick's start, elbow and tip, as fractions of the canvas. Taking the min of both
        // strokes makes them one shape, so a translucent colour does not darken where they meet at
        // the elbow.
        std::vector<float> k{w * 0.18f, h * 0.5f, w * 0.42f, h * 0.78f, w * 0.86f, h * 0.16f};
        c.fill(
            [&](float x, float y) {
                return std::min(sdSegment(x, y, k[0], k[1], k[2], k[3], w * 0.08f),
                                sdSegment(x, y, k[2], k[3], k[4], k[5], w * 0.06f));
            },
            col);
    } else if (shape == "frame" || shape == "frame_wide") {
        // Both strokes follow the same line, 4 points wide and then 1 point wide, which gives the
        // band a bright core. The line lies 3 points in, so the wide stroke has room on its outer
        // side.
        float rr = shape == "frame" ? 10 : 6;
        c.stroke([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 3, h / 2 - 3, rr); }, 4,
                 col);
        c.stroke([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 3, h / 2 - 3, rr); }, 1,
                 pal_("goldLight"));
    } else if (shape == "coin") {
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, pal_("goldDark"));
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 2); },
               [&](float x, float y) {
                   // (x + y) / (w + h) runs from 0 in the top left corner to 1 in the bottom
                   // right, a cheap diagonal gradient that the slot and the jewel use as well.
                   return pal_("goldLight").mix(pal_("gold"), std::clamp((x + y) / (w + h), 0.0f, 1.0f));
               });
        // The square hole is painted in the dark gold of the rim, not cut out, so the background
        // does not show through the coin.
        c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, cy, r * 0.3f, r * 0.3f, 0.5f); },
               pal_("goldDark"));
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r * 0.72f); }, 1, pal_("goldDark"));
    } else if (shape == "jewel") {
        std::vector<float> p{cx, 2, w - 3, cy * 0.8f, cx, h - 2, 3, cy * 0.8f};
        c.fill([&](float x, float y) { return sdPolygon(x, y, p); },
               [&](float x, float y) {
                   return pal_("mp").mix(pal_("jadeLight"), std::clamp(1 - (x + y) / (w + h), 0.0f, 1.0f));
               });
        c.stroke([&](float x, float y) { return sdPolygon(x, y, p); }, 1, pal_("white"));
    } else if (shape == "star" || shape == "star_empty") {
        // A five-pointed star reaches r upward but only about 0.81 r downward, so its centre is
        // put one point low to balance it in the frame.
        auto p = starPoints(cx, cy + 1, r, r * 0.45f, 5, 0);
        if (shape == "star") {
            c.fill([&](float x, float y) { return sdPolygon(x, y, p); },
                   [&](float, float y) { return pal_("goldLight").mix(pal_("gold"), y / h); });
            c.stroke([&](float x, float y) { return sdPolygon(x, y, p); }, 1, pal_("goldDark"));
        } else {
            c.fill([&](float x, float y) { return sdPolygon(x, y, p); }, dark.withAlpha(0.45f));
            c.stroke([&](float x, float y) { return sdPolygon(x, y, p); }, 1, pal_("bronze"));
        }
    } else if (shape == "plus" || shape == "minus") {
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, pal_("goldDark"));
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 2.5f); },
               [&](float, float y) { return col.mix(col.scaled(0.6f), y / h); });
        // The stroke's half-width does not drop below 1.5, so the sign stays readable on small
        // buttons: r = 9 would give 1.26. The minus is the same drawing without the upright.
        float k = r * 0.5f, t = std::max(1.5f, r * 0.14f);
        c.fill([=](float x, float y) { return sdSegment(x, y, cx - k, cy, cx + k, cy, t); }, pal_("white"));
        if (shape == "plus")
            c.fill([=](float x, float y) { return sdSegment(x, y, cx, cy - k, cx, cy + k, t); },
                   pal_("white"));
    } else if (shape == "point") {
        std::vector<float> p{cx, 1, w - 1, cy, cx, h - 1, 1, cy};
        c.fill([&](float x, float y) { return sdPolygon(x, y, p); }, col);
    } else if (shape == "chest" || shape == "chest_open") {
        // An open chest has its body start lower, at 42 percent of the height instead of 32, to
        // leave room for the golden opening and the raised lid. The lid's top lies 32 points above
        // the opening at any size, so the open chest needs a canvas at least 77 points high.
        bool open = shape == "chest_open";
        float top = open ? h * 0.42f : h * 0.32f;
        c.fill(
            [=](float x, float y) {
                return sdRoundRect(x, y, cx, (top + h - 4) / 2, w / 2 - 6, (h - 4 - top) / 2, 6);
            },
            [&](float, float y) { return pal_("lacquerLight").mix(pal_("lacquerDark"), y / h); });
        if (open) {
            c.fill([=](float x, float y) { return sdEllipse(x, y, cx, top, w / 2 - 10, 8); },
                   pal_("goldLight"));
            c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, top - 22, w / 2 - 8, 10, 6); },
                   pal_("lacquerDark"));
        } else {
            c.fill(
                [=](float x, float y) { return sdRoundRect(x, y, cx, top, w / 2 - 4, top - 6, 14) + 0 * y; },
                [&](float, float y) { return pal_("lacquerLight").mix(pal_("lacquerDark"), y / top); });
        }
        // The bands go on after the body and the lid and cross both, from y = 11 down to 3 points
        // above the bottom edge.
        for (float bx : {w * 0.28f, w * 0.72f})
            c.fill([=](float x, float y) { return sdRoundRect(x, y, bx, (h + 8) / 2, 4, (h - 14) / 2, 1); },
                   pal_("gold"));
        c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, top + 6, 8, 9, 2); }, pal_("goldLight"));
    } else if (shape == "moneybox") {
        c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 1, h / 2 - 1, h / 2); },
               dark.withAlpha(0.8f));
        c.stroke([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 2, h / 2 - 2, h / 2); },
                 1.2f, pal_("gold"));
        // The coin or jewel is drawn by calling icon() again on a small square canvas, which is
        // pasted in at the left with a 3-point margin. The inner shape is not a moneybox, so the
        // call goes one level deep. The box must be more than 6 points high, or the small canvas
        // has no size.
        Canvas ic(int(h - 6), int(h - 6));
        icon(ic, colour == "jewel" ? "jewel" : "coin", "", "");
        c.draw(ic, 3, 3);
    } else if (shape == "seal_ribbon") {
        // The band with its notched ends goes down first, and the plate then covers its middle.
        // The plate spans 14 to 86 percent of the width, so the red ends are what remains of the
        // band.
        std::vector<float> p{0, h * 0.3f, w * 0.12f, h * 0.5f, 0, h * 0.7f,
                             w, h * 0.7f, w * 0.88f, h * 0.5f, w, h * 0.3f};
        c.fill([&](float x, float y) { return sdPolygon(x, y, p); }, pal_("sealDark"));
        c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w * 0.36f, h * 0.3f, 10); },
               [&](float, float y) { return pal_("sealLight").mix(pal_("sealDark"), y / h); });
        c.stroke([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w * 0.36f - 5, h * 0.3f - 5, 8); },
                 1.5f, pal_("gold"));
    } else if (shape == "acupoint") {
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r); },
               [&](float x, float y) { return col.mix(pal_("jadeDark"), std::hypot(x - cx, y - cy) / r); });
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 2); }, 2, pal_("gold"));
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r * 0.25f); }, pal_("goldLight"));
    } else {
        return false;
    }
    return true;
}

// "track" and "divider" are special and return early; other words give a filled gauge. The body
// reaches the canvas edges with no margin, and its corner radius is half the shorter side, so the
// ends are round.
void PictureRecipes::bar(Canvas& c, const std::string& styleName, bool vertical) const {
    float w = c.width(), h = c.height();
    float r = std::min(w, h) / 2;
    auto body = [=](float x, float y) { return sdRoundRect(x, y, w / 2, h / 2, w / 2, h / 2, r); };
    if (styleName == "track") {
        c.fill(body, pal_("ink").withAlpha(0.85f));
        c.stroke([=](float x, float y) { return sdRoundRect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, r); },
                 1, pal_("bronze"));
        return;
    }
    if (styleName == "divider") {
        // The sine is 0 at both ends and 1 in the middle, so the dividing line fades out toward
        // its ends.
        c.fill(body, [&](float x, float) { return pal_("gold").withAlpha(std::sin(x / w * kPi)); });
        return;
    }
    // Four everyday colour words stand for the palette's gauge colours. Another word is used as a
    // palette name directly, so "hp" gives the same bar as "red", and a wrong name is caught by
    // the missing() test at the end of draw().
    std::string key = styleName == "red"    ? "hp"
                      : styleName == "blue" ? "mp"
                      : styleName == "gold" ? "ap"
                      : styleName == "jade" ? "exp"
                                            : styleName;
    Rgba col = pal_(key);
    c.fill(body, [&](float x, float y) {
        // The shading runs across the bar's thickness: from left to right on a vertical bar,
        // otherwise from top to bottom. White is mixed in at 0.405 on the near edge and is gone at
        // t = 0.45. Past 0.6 the bar darkens, up to a weight of 0.4 on the far edge.
        float t = vertical ? x / w : y / h;
        Rgba k = col.mix(pal_("white"), std::max(0.0f, 0.45f - t) * 0.9f)
                     .mix(col.scaled(0.6f), std::max(0.0f, t - 0.6f));
        return k;
    });
}

// Draws the face for both head() and portrait(), centred on (cx, fy) with fr as half its height.
// Skin goes first, then the fringe over the forehead, then the features. Long hair hanging behind
// is the caller's task and must be painted before this call, or it would cover the face.
void PictureRecipes::face(Canvas& c, int hero, float cx, float fy, float fr) const {
    c.fill(
        [=](float x, float y) { return sdEllipse(x, y, cx, fy, fr * 0.86f, fr); },
        [&](float x, float) { return pal_("skin").mix(pal_("skinShade"), std::fabs(x - cx) / fr * 0.5f); });
    // fringe and top knot
    c.fill(
        [=](float x, float y) {
            // The max keeps the part of the hair ellipse that lies above a wavy line, which
            // becomes the edge of the fringe. The wave is 3 points high on faces of any size, so
            // it looks flatter on large ones.
            return std::max(sdEllipse(x, y, cx, fy - fr * 0.55f, fr * 0.98f, fr * 0.62f),
                            y - (fy - fr * 0.25f) - 3 * std::sin((x - cx) / fr * 6));
        },
        pal_("hair"));
    c.fill([=](float x, float y) { return sdCircle(x, y, cx, fy - fr * 1.15f, fr * 0.32f); }, pal_("hair"));
    c.fill(
        [=](float x, float y) {
            return sdSegment(x, y, cx - fr * 0.5f, fy - fr * 1.15f, cx + fr * 0.5f, fy - fr * 1.2f,
                             fr * 0.06f);
        },
        hero == 1   ? pal_("gold")
        : hero == 2 ? pal_("jadeLight")
                    : pal_("sealLight"));
    // eyes, brows, mouth
    for (float s : {-1.0f, 1.0f}) {
        // s mirrors each feature about the middle of the face, so one set of offsets serves both
        // eyes and both brows.
        c.fill(
            [=](float x, float y) {
                return sdEllipse(x, y, cx + s * fr * 0.36f, fy + fr * 0.1f, fr * 0.1f, fr * 0.13f);
            },
            pal_("ink"));
        // The brows slant by hero. The inner end lies 0.12 fr above the centre; for hero 1 the
        // outer end rises to 0.2 fr, for the others it drops to 0.08 fr and gives a softer look.
        c.fill(
            [=](float x, float y) {
                return sdSegment(x, y, cx + s * fr * 0.2f, fy - fr * 0.12f, cx + s * fr * 0.52f,
                                 fy - fr * (hero == 1 ? 0.2f : 0.08f), fr * 0.045f);
            },
            pal_("hair"));
    }
    c.fill(
        [=](float x, float y) {
            return sdSegment(x, y, cx - fr * 0.12f, fy + fr * 0.55f, cx + fr * 0.12f, fy + fr * 0.55f,
                             fr * 0.04f);
        },
        pal_("sealDark"));
}

// Paints a round medallion centred on (cx, cy), from the disc through shoulders, collar and hair
// to the face, with the gold line last. tab() places it on a bookmark; the head recipe fills a
// whole canvas with it.
void PictureRecipes::head(Canvas& c, int hero, float cx, float cy, float r) const {
    Rgba robe = heroRobe(hero), trim = heroTrim(hero);
    c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, pal_("bronzeDark"));
    c.fill(
        [=](float x, float y) { return sdCircle(x, y, cx, cy, r - 3); },
        [&](float, float y) { return pal_("paperLight").mix(robe, 0.35f + 0.3f * (y - cy + r) / (2 * r)); });
    // With the face at 0.52 r, its top knot ends about 0.78 r above the centre, so face() fits in
    // the disc without clipping. A larger factor would push the knot across the rim.
    float fr = r * 0.52f, fy = cy - r * 0.02f;
    // shoulders
    c.fill(
        [=](float x, float y) {
            // The max with the inner disc's distance clips the shoulders to the circle, as it does
            // for the collar and the hair below. Without it they would spill over the bronze edge.
            return std::max(sdEllipse(x, y, cx, cy + r * 0.95f, r * 0.8f, r * 0.45f),
                            sdCircle(x, y, cx, cy, r - 3));
        },
        robe);
    c.fill(
        [=](float x, float y) {
            return std::max(sdSegment(x, y, cx - r * 0.25f, cy + r * 0.55f, cx, cy + r * 0.8f, r * 0.05f),
                            sdCircle(x, y, cx, cy, r - 3));
        },
        trim);
    c.fill(
        [=](float x, float y) {
            return std::max(sdSegment(x, y, cx + r * 0.25f, cy + r * 0.55f, cx, cy + r * 0.8f, r * 0.05f),
                            sdCircle(x, y, cx, cy, r - 3));
        },
        trim);
    // hair behind (long for the two heroines)
    if (hero != 1)
        c.fill(
            [=](float x, float y) {
                // Painted after the robe and before the face, so the long hair falls over the
                // shoulders and still frames the face from behind.
                return std::max(sdRoundRect(x, y, cx, fy + fr * 0.6f, fr * 1.1f, fr * 1.3f, fr),
                                sdCircle(x, y, cx, cy, r - 3));
            },
            pal_("hair"));
    face(c, hero, cx, fy, fr);
    c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r - 1.5f); }, 1.5f, pal_("gold"));
}

// Layers a half-length picture: landscape, long hair, robe, collar, neck, face, weapon and an
// optional frame. Most sizes are fractions of the canvas, while line widths and corners are fixed
// in points.
void PictureRecipes::portrait(Canvas& c, int hero, bool frame) const {
    float w = c.width(), h = c.height();
    unsigned seed = 500 + unsigned(hero);
    // ink-wash ground with a distant ridge
    Rgba paper = pal_("paperLight"), mist = pal_("mist"), wash = pal_("inkWash");
    // A distance of -1 at each point counts as inside, so this fill covers the whole canvas.
    c.fill([](float, float) { return -1.0f; },
           [&](float x, float y) {
               Rgba base = paper.mix(mist, y / h);
               // With the noise's second coordinate fixed at 0, the ridge depends on x alone and
               // has one height per column. Below it the wash deepens over 60 points to a weight
               // of 0.35; 30 points under the ridge it is 0.175.
               float ridge = h * 0.55f + 40 * fbm(x / 90, 0, seed, 4);
               if (y > ridge) base = base.mix(wash, 0.35f * std::min(1.0f, (y - ridge) / 60));
               return base;
           });
    Rgba robe = heroRobe(hero), trim = heroTrim(hero);
    float cx = w / 2, hy = h * 0.36f, hr = w * 0.19f;
    // Here the hair goes down before the robe, so the shoulders cover its lower end; head() does
    // it the other way round.
    if (hero != 1)
        c.fill([=](float x,
                   float y) { return sdRoundRect(x, y, cx, hy + hr * 1.1f, hr * 1.15f, hr * 1.7f, hr); },
               pal_("hair"));
    c.fill([=](float x, float y) { return sdEllipse(x, y, cx, h * 0.98f, w * 0.46f, h * 0.4f); },
           [&](float x, float y) {
               return robe.mix(robe.scaled(0.55f),
                               std::fabs(x - cx) / (w * 0.5f) + (y - h * 0.6f) / h * 0.2f);
           });
    c.fill([=](float x, float y) { return sdSegment(x, y, cx - w * 0.16f, h * 0.6f, cx, h * 0.8f, 5); },
           trim);
    c.fill([=](float x, float y) { return sdSegment(x, y, cx + w * 0.16f, h * 0.6f, cx, h * 0.8f, 5); },
           trim);
    // The neck comes after robe and collar, so it lies on top of them, and before the face, whose
    // chin then covers its upper end.
    c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, h * 0.53f, hr * 0.32f, hr * 0.5f, 6); },
           pal_("skinShade"));
    face(c, hero, cx, hy, hr * 0.68f);
    // the weapon over the shoulder: broadsword, flute or sword
    Rgba metal = hero == 2 ? pal_("jadeDark") : pal_("mist");
    c.fill(
        [=](float x, float y) {
            return sdSegment(x, y, w * 0.78f, h * 0.15f, w * 0.62f, h * 0.75f, hero == 1 ? 9.0f : 4.5f);
        },
        metal);
    c.fill([=](float x, float y) { return sdSegment(x, y, w * 0.72f, h * 0.52f, w * 0.80f, h * 0.54f, 4); },
           pal_("gold"));
    if (frame) {
        c.stroke([=](float x, float y) { return sdRoundRect(x, y, w / 2, h / 2, w / 2 - 3, h / 2 - 3, 10); },
                 3, pal_("bronzeDark"));
        c.stroke([=](float x, float y) { return sdRoundRect(x, y, w / 2, h / 2, w / 2 - 8, h / 2 - 8, 8); },
                 1.2f, pal_("gold"));
    }
}

// Draws the small full figure used by the figure and fighter recipes. (cx, footY) is the ground
// point between the feet, and s scales the lengths; the top knot ends about 58 s above the ground.
// Parts go down from back to front: shadow, long hair, legs, robe, arms, weapon, head. A direction
// seen from behind leaves out the face and the fold of the robe.
void PictureRecipes::person(Canvas& c, int hero, const std::string& dir, int step, float cx, float footY,
                            float s, float tilt, const std::string& robeName) const {
    // A named robe replaces the hero's robe colour and swaps the trim for bronze. Hair, weapon and
    // hairpin still follow the hero number, so a stranger in another robe keeps that hero's build.
    Rgba robe = robeName.empty() ? heroRobe(hero) : pal_(robeName);
    Rgba trim = robeName.empty() ? heroTrim(hero) : pal_("bronzeLight");
    // Pairs must put w or e first: "wn" is seen from behind, whereas "nw" would not be. side is
    // then -1 for west, 1 for east and 0 for straight, and diag is true for two-letter directions.
    // So "en" gives back, side 1 and diag.
    bool back = dir == "n" || dir == "wn" || dir == "en";
    float side = dir.find('w') != std::string::npos   ? -1.0f
                 : dir.find('e') != std::string::npos ? 1.0f
                                                      : 0.0f;
    bool diag = dir.size() == 2;
    // Steps 1 and 2 are the two halves of a stride, with opposite signs; another number stands
    // still.
    float swing = step == 1 ? 1.0f : step == 2 ? -1.0f : 0.0f;
    float pivotY = footY;
    // Turns the sample point back by tilt around the feet, which makes the figure itself turn by
    // +tilt. A positive tilt tips it over to the right, and a negative one leans it left, the way
    // a fighter faces by default.
    auto tf = [=](float& x, float& y) {
        if (tilt != 0) rotate(x, y, cx, pivotY, -tilt);
    };
    // Body parts go through put() so that they tilt together. A part filled straight onto the
    // canvas would stay upright, and for that reason the shadow, which is filled directly, is
    // drawn only when there is no tilt.
    auto put = [&](auto sdf, Rgba col) {
        c.fill(
            [&](float x, float y) {
                tf(x, y);
                return sdf(x, y);
            },
            col);
    };
    // Heights are stacked up from the ground in units of s: at s = 1 the hips are 14 above the
    // feet, the neck 36 and the centre of the head 45.
    float legH = 14 * s, bodyH = 22 * s, headR = 10 * s;
    float hipY = footY - legH, neckY = hipY - bodyH, headY = neckY - headR * 0.9f;
    // shadow
    if (tilt == 0)
        c.fill([=](float x, float y) { return sdEllipse(x, y, cx, footY - 1, 13 * s, 3.5f * s); },
               pal_("ink").withAlpha(0.3f));
    // long hair of the heroines hangs behind the robe
    float hx = cx + side * (diag ? 1.0f : 2.0f) * s;
    // The hair is shifted against the facing side, so in a side view it trails behind the head. It
    // comes before the robe, which covers its lower end.
    if (hero != 1)
        put(
            [=](float x, float y) {
                return sdRoundRect(x, y, hx - side * 3 * s, headY + 8 * s, headR * 0.85f, headR * 1.2f,
                                   headR * 0.7f);
            },
            pal_("hair"));
    // legs
    float stride = (side != 0 ? 5.0f : 2.5f) * s * swing;
    // The feet move by opposite amounts, so step 2 mirrors step 1. The stride is 5 s in side views
    // and 2.5 s seen from front or back. With s = 1, a side view and step 1, the left foot goes
    // from -3.5 to 1.5 and the right one from 3.5 to -1.5.
    put(
        [=](float x, float y) {
            return sdSegment(x, y, cx - 3.5f * s, hipY, cx - 3.5f * s + stride, footY - 2 * s, 2.8f * s);
        },
        pal_("inkSoft"));
    put(
        [=](float x, float y) {
            return sdSegment(x, y, cx + 3.5f * s, hipY, cx + 3.5f * s - stride, footY - 2 * s, 2.8f * s);
        },
        pal_("inkSoft"));
    // robe: a trapezoid flaring to the knees
    std::vector<float> rb{cx - 7 * s,
                          neckY + 2 * s,
                          cx + 7 * s,
                          neckY + 2 * s,
                          cx + 11 * s + stride * 0.3f,
                          hipY + 6 * s,
                          cx - 11 * s + stride * 0.3f,
                          hipY + 6 * s};
    // Taking 1.5 s off the distance grows the robe by that much and rounds its corners. The hem
    // already leans by 0.3 of the stride, so the cloth follows the legs.
    put([&](float x, float y) { return sdPolygon(x, y, rb) - 1.5f * s; }, robe);
    put(
        [=](float x, float y) {
            return sdSegment(x, y, cx - 8 * s, hipY - 4 * s, cx + 8 * s, hipY - 4 * s, 1.6f * s);
        },
        trim);
    if (!back)
        put(
            [=](float x, float y) {
                return sdSegment(x, y, cx + side * 2 * s, neckY + 2 * s, cx + side * 2 * s - 4 * s,
                                 hipY - 5 * s, 1.0f * s);
            },
            trim);
    // arms swing against the legs
    float arm = 4 * s * swing;
    Rgba sleeve = robe.scaled(0.8f);
    // The comparisons count as 0 or 1 and choose the axis of movement. Seen from front or back,
    // both hands spread or close by arm; in side views and diagonals, one hand rises while the
    // other drops.
    put(
        [=](float x, float y) {
            return sdSegment(x, y, cx - 8 * s, neckY + 4 * s, cx - 10 * s - arm * (side == 0),
                             hipY - 2 * s - arm * (side != 0), 2.6f * s);
        },
        sleeve);
    put(
        [=](float x, float y) {
            return sdSegment(x, y, cx + 8 * s, neckY + 4 * s, cx + 10 * s + arm * (side == 0),
                             hipY - 2 * s + arm * (side != 0), 2.6f * s);
        },
        sleeve);
    // weapon on the back or at the hip
    Rgba metal = hero == 2 ? pal_("jadeDark") : pal_("mist");
    // Seen from behind, the weapon lies across the back, 3 s right of the middle. Otherwise it
    // hangs at the hip away from the facing side, 9 s out; a figure facing straight forward has it
    // on the picture's left.
    float wx = back ? cx + 3 * s : cx - side * 9 * s - (side == 0 ? 9 * s : 0);
    put(
        [=](float x, float y) {
            return sdSegment(x, y, wx, neckY - 2 * s, wx + 6 * s, hipY + 3 * s,
                             hero == 1 ? 2.2f * s : 1.3f * s);
        },
        metal);
    // head
    put([=](float x, float y) { return sdCircle(x, y, hx, headY, headR); },
        back ? pal_("hair") : pal_("skin"));
    if (!back) {
        // hair cap on top, face turned toward the facing side
        put(
            [=](float x, float y) {
                // Keeps the part of a slightly larger disc that lies above a line. For a figure
                // facing straight forward the line is level, a quarter of the radius above the
                // head's centre, and side tilts it otherwise.
                return std::max(sdCircle(x, y, hx, headY, headR + 0.5f),
                                y - headY + headR * 0.25f - side * (x - hx) * 0.5f);
            },
            pal_("hair"));
        for (float e : {-1.0f, 1.0f}) {
            // A pure side view shows one eye, the one on the facing side; front and diagonal views
            // show both.
            if (side != 0 && !diag && e != side) continue;
            // The eyes move 0.35 of the head's radius toward the facing side. With a radius of 10,
            // the east view has its eye at 3.5 + 1.5 = 5, and an eastern diagonal has them at -0.3
            // and 7.3.
            float ex = hx + side * headR * 0.35f + e * headR * (side != 0 && !diag ? 0.15f : 0.38f);
            put([=](float x,
                    float y) { return sdEllipse(x, y, ex, headY + headR * 0.15f, 1.3f * s, 1.8f * s); },
                pal_("ink"));
        }
    }
    put([=](float x,
            float y) { return sdCircle(x, y, hx - side * 2 * s, headY - headR * 0.95f, headR * 0.38f); },
        pal_("hair"));
    // The same three pin colours as in face(), so the small figure and the portrait of a hero
    // match. The pin is drawn in back views too.
    Rgba pin = hero == 1 ? pal_("gold") : hero == 2 ? pal_("jadeLight") : pal_("sealLight");
    put(
        [=](float x, float y) {
            return sdSegment(x, y, hx - side * 2 * s - 4 * s, headY - headR * 1.0f, hx - side * 2 * s + 4 * s,
                             headY - headR * 1.05f, 0.9f * s);
        },
        pin);
}

// Draws one frame of a speech balloon that pops up and then plays its mark. A kind other than
// "exclaim" or "question" gets a falling drop with three dots, so an unknown kind is not reported.
void PictureRecipes::bubble(Canvas& c, const std::string& kind, int frame, int frames) const {
    float w = c.width(), h = c.height();
    float t = float(frame) / float(std::max(1, frames));
    // The balloon starts small and is full size from t = 0.45. With 8 frames, frame 1 has t =
    // 0.125 and pop = 0.675, frame 3 has 0.925, and frame 4 is at 1.
    float pop = std::min(1.0f, 0.55f + t);
    float cx = w / 2, cy = h * 0.44f, r = (w / 2 - 3) * pop;
    // The tail's tip stays at the bottom of the canvas while its root follows r, so it remains
    // attached as the balloon grows.
    std::vector<float> tail{cx - 5, cy + r * 0.7f, cx + 5, cy + r * 0.7f, cx - 2, h - 1};
    auto shape = [&](float x, float y) {
        return std::min(sdEllipse(x, y, cx, cy, r, r * 0.82f), sdPolygon(x, y, tail));
    };
    // The union of balloon and tail is filled in ink and then, two points smaller, in white.
    // Because both fills use the joined shape, no line crosses the place where the tail begins.
    c.fill(shape, pal_("ink"));
    c.fill([&](float x, float y) { return shape(x, y) + 2; }, pal_("white"));
    if (kind == "exclaim") {
        c.fill([=](float x,
                   float y) { return sdSegment(x, y, cx, cy - r * 0.5f, cx, cy + r * 0.12f, 2.6f * pop); },
               pal_("seal"));
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy + r * 0.42f, 2.6f * pop); },
               pal_("seal"));
    } else if (kind == "question") {
        c.text(brush_, "?", cx + std::sin(t * 2 * kPi) * 2, cy, r * 1.4f, r * 1.4f, pal_("mp"));
    } else {
        float dy = t * 6;
        c.fill(
            [=](float x, float y) {
                return std::min(sdCircle(x, y, cx + r * 0.3f, cy + dy, 4),
                                sdPolygon(x, y,
                                          {cx + r * 0.3f - 3.5f, cy + dy - 1, cx + r * 0.3f + 3.5f,
                                           cy + dy - 1, cx + r * 0.3f, cy + dy - 10}));
            },
            pal_("mp"));
        for (int i = 0; i < 3; ++i)
            c.fill([=](float x, float y) { return sdCircle(x, y, cx - r * 0.45f + i * 6, cy - 2, 1.8f); },
                   pal_("ink"));
    }
}

// Draws one frame of an effect. t runs from 0 at frame 1 to 1 at the last, so frame 2 of 5 has t =
// 0.25; an effect with a single frame is shown halfway, at 0.5. Kinds without a branch here go to
// SkillEffects, and its answer decides whether the kind counts as known.
bool PictureRecipes::effect(Canvas& c, const std::string& kind, int frame, int frames) const {
    float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
    float t = float(frame - 1) / float(std::max(1, frames - 1));
    if (frames <= 1) t = 0.5f;
    // Holds its strength at first and drops quickly at the end: 1 at the start, 0.75 halfway, 0 on
    // the last frame. Shapes that use it as their alpha are therefore gone on the last frame.
    float fade = 1 - t * t;
    // The seed depends on the kind and not on the frame, so a particle gets the same random
    // numbers in each frame and moves smoothly instead of jumping. The branches must therefore
    // draw the same count of numbers, in the same order, whatever the frame is.
    Rng rng(hashName(kind));
    if (kind == "rays") {
        c.fill([](float, float) { return -1.0f; },
               [&](float x, float y) {
                   float a = std::atan2(y - cy, x - cx), d = std::hypot(x - cx, y - cy) / R;
                   // |cos 6a| peaks twelve times in a full turn, which gives twelve rays. The
                   // sixth power narrows them: where the cosine is 0.7 the ray is already down to
                   // 0.12.
                   float ray = std::pow(std::fabs(std::cos(a * 6)), 6.0f);
                   return pal_("goldLight")
                       .withAlpha(std::clamp((0.25f + 0.75f * ray) * (1 - d) * (1 - d), 0.0f, 1.0f));
               });
    } else if (kind == "revive" || kind == "levelup" || kind == "success") {
        Rgba col = kind == "revive"    ? pal_("goldLight")
                   : kind == "levelup" ? pal_("jadeLight")
                                       : pal_("goldLight");
        // The ring widens from 0.3 R to 0.95 R. For a level-up it is flattened to 0.3 of its width
        // and lies near the bottom, like a circle on the ground.
        float rr = R * (0.3f + 0.65f * t);
        c.stroke(
            [=](float x, float y) {
                return sdEllipse(x, y, cx, kind == "levelup" ? h * 0.85f : cy, rr,
                                 kind == "levelup" ? rr * 0.3f : rr);
            },
            3 * fade + 1, col.withAlpha(fade));
        for (int i = 0; i < 14; ++i) {
            float a = rng.range(0, 2 * kPi), sp = rng.range(0.3f, 1.0f);
            float px = cx + std::cos(a) * R * 0.8f * sp * (kind == "levelup" ? 0.6f : t + 0.1f);
            // Sparks of a level-up climb, with sp as their speed: at sp = 1 one goes from 90 to 10
            // percent of the height. In the other two kinds they fly outward from the centre.
            float py = kind == "levelup" ? h * 0.9f - t * h * 0.8f * sp
                                         : cy + std::sin(a) * R * 0.8f * sp * (t + 0.1f);
            auto p = starPoints(px, py, 5 * fade + 2, 1.6f, 4, a);
            c.fill([&](float x, float y) { return sdPolygon(x, y, p); }, col.withAlpha(fade));
        }
        if (kind == "levelup")
            c.text(brush_, "升", cx, h * (0.6f - 0.3f * t), w * 0.5f, h * 0.35f, pal_("goldLight"),
                   pal_("lacquerRim"), 2);
    } else if (kind == "smoke") {
        for (int i = 0; i < 7; ++i) {
            // Each puff has its own direction, distance and size. The puffs move apart as 0.4 + t
            // grows, swell as 0.6 + t grows, and the whole cloud drifts up by 0.3 R over the
            // effect.
            float a = rng.range(0, 2 * kPi), d = rng.range(0.1f, 0.6f) * R * (0.4f + t);
            float pr = R * rng.range(0.18f, 0.3f) * (0.6f + t);
            float px = cx + std::cos(a) * d, py = cy + std::sin(a) * d - t * R * 0.3f;
            c.fill([=](float x, float y) { return sdCircle(x, y, px, py, pr); },
                   [&](float x, float y) {
                       return pal_("inkSoft")
                           .mix(pal_("inkWash"), fbm(x / 9, y / 9, unsigned(i), 3))
                           .withAlpha(0.55f * fade);
                   });
        }
    } else if (kind == "burst" || kind == "spark") {
        Rgba col = kind == "burst" ? pal_("goldLight") : pal_("ap");
        float rr = R * (0.2f + 0.8f * t);
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, rr); },
               [&](float x, float y) {
                   float d = std::hypot(x - cx, y - cy) / rr;
                   return col.withAlpha(0.8f * fade * (1 - d));
               });
        for (int i = 0; i < 12; ++i) {
            // Twelve streaks, 30 degrees apart, are nudged by up to 0.2 radians so that they do
            // not look like a wheel. Each covers the outer half of its length, and the glow below
            // fills the centre.
            float a = i * kPi / 6 + rng.range(-0.2f, 0.2f), l = rr * rng.range(0.7f, 1.0f);
            c.fill(
                [=](float x, float y) {
                    return sdSegment(x, y, cx + std::cos(a) * l * 0.5f, cy + std::sin(a) * l * 0.5f,
                                     cx + std::cos(a) * l, cy + std::sin(a) * l, 1.5f);
                },
                col.withAlpha(fade));
        }
    } else if (kind == "ring") {
        // The sine completes one turn, so the first and last frames match and the effect can loop.
        // The two rings move against each other, one between 0.55 R and 0.85 R, the other between
        // 0.85 R and 0.6 R.
        float pulse = 0.5f + 0.5f * std::sin(t * 2 * kPi);
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, R * (0.55f + 0.3f * pulse)); }, 3,
                 pal_("jadeLight").withAlpha(0.9f));
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, R * (0.85f - 0.25f * pulse)); }, 1.5f,
                 pal_("goldLight").withAlpha(0.8f));
    } else if (kind == "slash") {
        // A blade's crescent, swept like a brush stroke from the upper right round to the lower
        // left: dark ink at its head with a white edge, fading behind.
        float head = -0.9f + 4.0f * std::min(1.0f, t * 1.4f);
        // The crescent is a disc with a slightly smaller disc, moved up and left, taken out of it:
        // the max with a negated distance subtracts a shape. What remains is thickest at the lower
        // right.
        float ox = cx - R * 0.2f, oy = cy - R * 0.2f;
        auto crescent = [=](float x, float y) {
            return std::max(sdCircle(x, y, cx, cy, R * 0.92f), -sdCircle(x, y, ox, oy, R * 0.86f));
        };
        c.fill(crescent, [&](float x, float y) {
            // behind is how far, in radians, the blade has already passed this point. A negative
            // value has not been reached yet, and past 2.4 the trail is gone. The head sweeps from
            // -0.9 to 3.1, arrives at about t = 0.71 and then rests while the trail fades.
            float behind = head - std::atan2(y - cy, x - cx);
            if (behind < 0 || behind > 2.4f) return pal_("ink").withAlpha(0);
            // edge is 0 on the crescent's outline and 1 from three points in, which gives the
            // white border; k fades and lightens the ink toward the tail of the sweep.
            float k = behind / 2.4f, edge = std::clamp(-crescent(x, y) / 3, 0.0f, 1.0f);
            return pal_("white")
                .mix(pal_("ink").mix(pal_("inkWash"), k), edge)
                .withAlpha((1 - k) * (0.4f + 0.6f * fade));
        });
    } else if (kind == "claw") {
        // Three torn streaks, drawn in from the top corner.
        float len = std::min(1.0f, t * 2.2f);
        // The streaks lie side by side, 0.32 R apart. They reach full length at about t = 0.45 and
        // from then on only thin out and fade.
        for (int i = 0; i < 3; ++i) {
            float off = (float(i) - 1) * R * 0.32f;
            float ax = cx - R * 0.6f + off, ay = cy - R * 0.7f + off * 0.3f;
            float bx = ax + R * 1.1f * len, by = ay + R * 1.3f * len;
            c.fill([=](float x, float y) { return sdSegment(x, y, ax, ay, bx, by, 2.5f + 2 * fade); },
                   pal_("hp").mix(pal_("white"), 0.25f).withAlpha(fade));
        }
    } else if (kind == "note") {
        // A flute's note: a jade quaver with a light trail, turning a little as it flies.
        float sway = std::sin(t * 2 * kPi) * 4;
        // (hx, hy) is the head of the note, and the stem and flag are placed from it, so the
        // quaver sways as one piece while its glow stays in the centre.
        float hx = cx - R * 0.15f, hy = cy + R * 0.25f + sway;
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, R * 0.75f); },
               [&](float x, float y) {
                   float d = std::hypot(x - cx, y - cy) / (R * 0.75f);
                   return pal_("jadeLight").withAlpha(0.35f * (1 - d));
               });
        c.fill([=](float x, float y) { return sdEllipse(x, y, hx, hy, R * 0.2f, R * 0.14f); },
               pal_("jadeDark"));
        c.fill(
            [=](float x, float y) {
                return sdSegment(x, y, hx + R * 0.18f, hy, hx + R * 0.18f, hy - R * 0.6f, 2.5f);
            },
            pal_("jadeDark"));
        c.fill(
            [=](float x, float y) {
                return sdSegment(x, y, hx + R * 0.18f, hy - R * 0.6f, hx + R * 0.45f, hy - R * 0.35f, 2.5f);
            },
            pal_("jadeDark"));
        for (int i = 0; i < 5; ++i) {
            float a = rng.range(0, 2 * kPi), d = R * rng.range(0.3f, 0.7f);
            // Adding t to the angle carries the stars one radian around the centre during the
            // effect, while each keeps its own distance.
            auto p = starPoints(cx + std::cos(a + t) * d, cy + std::sin(a + t) * d, 4, 1.4f, 4, a);
            c.fill([&](float x, float y) { return sdPolygon(x, y, p); }, pal_("jadeLight").withAlpha(0.8f));
        }
    } else if (kind == "arrow") {
        // An arrow flying to the right, its fletching trembling.
        float shake = std::sin(t * 4 * kPi) * 1.5f;
        c.fill([=](float x, float y) { return sdSegment(x, y, cx - R * 0.8f, cy, cx + R * 0.55f, cy, 1.8f); },
               pal_("timber"));
        std::vector<float> tip{cx + R * 0.85f, cy, cx + R * 0.5f, cy - R * 0.13f, cx + R * 0.5f,
                               cy + R * 0.13f};
        c.fill([&](float x, float y) { return sdPolygon(x, y, tip); }, pal_("rock"));
        for (int side = -1; side <= 1; side += 2) {
            // side mirrors the feather above and below the shaft. The shake is added before the
            // mirroring, so both feathers open and close together, twice over the effect.
            std::vector<float> f{
                cx - R * 0.8f, cy, cx - R * 0.55f, cy, cx - R * 0.72f, cy + side * (R * 0.18f + shake)};
            c.fill([&](float x, float y) { return sdPolygon(x, y, f); }, pal_("seal"));
        }
        c.fill([=](float x, float y) { return sdSegment(x, y, cx - R, cy, cx - R * 0.85f, cy, 1); },
               pal_("white").withAlpha(0.5f));
    } else if (kind == "flame") {
        // Fox fire: a pale blue flame with a gold heart that flickers.
        for (int i = 0; i < 3; ++i) {
            // Three tongues lie inside one another at scales 1, 0.72 and 0.44, the largest first
            // so that the golden heart stays on top. The phase shift of 0.3 per tongue keeps them
            // from flickering in step.
            float s = 1 - 0.28f * float(i);
            float flick = std::sin((t + 0.3f * float(i)) * 2 * kPi) * R * 0.06f;
            Rgba col = i == 0 ? pal_("mp").withAlpha(0.6f) : i == 1 ? pal_("numberMana") : pal_("goldLight");
            std::vector<float> p{cx + flick, cy - R * 0.85f * s, cx + R * 0.42f * s, cy + R * 0.2f * s,
                                 cx,         cy + R * 0.6f * s,  cx - R * 0.42f * s, cy + R * 0.2f * s};
            c.fill([&](float x, float y) { return sdPolygon(x, y, p) - R * 0.12f * s; }, col);
        }
    } else if (kind == "curse" || kind == "poison") {
        // Curse: a dark whirl with red sigils; poison: green bubbles rising from a murky cloud.
        bool curse = kind == "curse";
        Rgba cloud = curse ? pal_("inkSoft") : pal_("jadeDark");
        Rgba mark = curse ? pal_("sealLight") : pal_("exp");
        // The cloud grows from 0.4 R to 0.8 R, and the painter divides by the same radius, so d is
        // 1 at its edge at each stage. Change both expressions together.
        c.fill(
            [=](float x, float y) { return sdCircle(x, y, cx, cy, R * (0.4f + 0.4f * t)); },
            [&](float x, float y) {
                float d = std::hypot(x - cx, y - cy) / (R * (0.4f + 0.4f * t));
                return cloud.mix(pal_("ink"), fbm(x / 11, y / 11, 7, 3)).withAlpha(0.7f * fade * (1 - d * d));
            });
        for (int i = 0; i < 8; ++i) {
            // Both kinds draw the same random numbers and use them differently. A curse adds up to
            // 3 radians to the angle, so its marks circle the centre; poison leaves the angle
            // alone and lets its bubbles rise by half of R.
            float a = rng.range(0, 2 * kPi) + (curse ? t * 3 : 0), d = R * rng.range(0.2f, 0.6f);
            float px = cx + std::cos(a) * d, py = cy + std::sin(a) * d - (curse ? 0 : t * R * 0.5f);
            if (curse) {
                auto p = starPoints(px, py, 6 * fade + 2, 2, 3, a);
                c.fill([&](float x, float y) { return sdPolygon(x, y, p); }, mark.withAlpha(fade));
            } else {
                c.stroke([=](float x, float y) { return sdCircle(x, y, px, py, 3 + 3 * t); }, 1.5f,
                         mark.withAlpha(fade));
            }
        }
    } else if (kind == "heal") {
        // A soft green-gold glow rising on the one healed, with motes drifting up.
        c.fill([=](float x, float y) { return sdEllipse(x, y, cx, cy + R * 0.2f, R * 0.7f, R * 0.85f); },
               [&](float x, float y) {
                   // Dividing by 0.7 and 0.85, the ellipse's own radii, makes d run from 0 in the
                   // centre to 1 on the rim. These numbers must match the fill's shape, or the
                   // glow would end in a visible edge.
                   float d = std::hypot((x - cx) / 0.7f, (y - cy - R * 0.2f) / 0.85f) / R;
                   return pal_("numberHeal")
                       .mix(pal_("goldLight"), 0.3f)
                       .withAlpha(std::clamp(0.8f * fade * (1 - d), 0.0f, 1.0f));
               });
        for (int i = 0; i < 12; ++i) {
            float px = cx + rng.range(-0.55f, 0.55f) * R, sp = rng.range(0.4f, 1.0f);
            // The motes start 0.8 R below the centre, and sp sets their speed: the slowest climbs
            // 0.6 R over the effect and the fastest 1.5 R.
            float py = cy + R * 0.8f - t * R * 1.5f * sp;
            auto p = starPoints(px, py, 6 * fade + 2, 1.8f, 4, 0);
            c.fill([&](float x, float y) { return sdPolygon(x, y, p); }, pal_("white").withAlpha(fade));
        }
    } else if (kind == "pointer") {
        float dy = std::sin(t * 2 * kPi) * 5;
        // Unlike most effects, this marker has its size in points: 32 wide with its border and
        // reaching down to y = 51 at the lowest swing, so the canvas must be larger than that.
        std::vector<float> p{cx - 14, 12 + dy, cx + 14, 12 + dy, cx, 44 + dy};
        c.fill([&](float x, float y) { return sdPolygon(x, y, p) - 2; }, pal_("lacquerRim"));
        c.fill([&](float x, float y) { return sdPolygon(x, y, p); },
               [&](float, float y) { return pal_("goldLight").mix(pal_("seal"), (y - 12) / 32); });
    } else {
        return SkillEffects(pal_).draw(c, kind, t);
    }
    return true;
}

// Paints a landscape in ink wash: sky, four ridges, bands of mist, then the props that belong to
// the kind. Title and victory get a red sun, title and battle a pine, tower its clouds. Another
// word gives the bare landscape and is not an error. beast() uses the title scene as its ground.
void PictureRecipes::backdrop(Canvas& c, const std::string& kind, unsigned seed) const {
    float w = c.width(), h = c.height();
    Rgba skyTop = pal_("paperLight"), skyLow = pal_("mist");
    if (kind == "victory")
        skyTop = pal_("goldLight").mix(pal_("paperLight"), 0.4f), skyLow = pal_("parchmentLight");
    if (kind == "defeat") skyTop = pal_("inkWash"), skyLow = pal_("inkSoft");
    if (kind == "battle") skyTop = pal_("mist"), skyLow = pal_("parchmentDark");
    // An upright canvas starts its ridges lower, at 70 percent of the height instead of 45, and
    // sets them closer together, which leaves more open sky.
    bool tall = h > w;
    const int layers = 4;
    // ridge lines depend on x only: one height per column and layer
    std::vector<float> ridges(size_t(c.width()) * layers);
    float base = tall ? h * 0.7f : h * 0.45f;
    for (int x = 0; x < c.width(); ++x)
        for (int i = 0; i < layers; ++i) {
            // Nearer layers swing less and change faster. On an upright canvas the amplitude falls
            // from 120 to 84 points, while the noise scale shrinks from 260 to 140.
            float amp = (tall ? 120.0f : 90.0f) - i * 12;
            // The heights of one column lie next to each other, at x * layers + i, the order in
            // which the painter reads them. Filling the table first costs one noise sum per column
            // and layer instead of one per pixel and layer.
            ridges[size_t(x) * layers + size_t(i)] =
                base + i * h * (tall ? 0.07f : 0.11f) -
                amp * fbm((x + 0.5f) / (260.0f - i * 40), float(i) * 3.1f, seed + unsigned(i) * 17, 5);
        }
    Rgba inkLight = pal_("inkWash"), inkDark = pal_("ink"), white = pal_("white"),
         ground = pal_("parchmentDark").scaled(0.8f);
    bool defeat = kind == "defeat", battle = kind == "battle";
    c.fill([](float, float) { return -1.0f; },
           [&](float x, float y) {
               Rgba col = skyTop.mix(skyLow, y / h);
               float grain = fbm(x / 120, y / 120, seed, 3);
               col = col.scaled(0.94f + 0.08f * grain);
               // The column comes from the sample's x. The clamp keeps the index inside the table
               // if a sample falls on or past the canvas edge.
               size_t column = size_t(std::clamp(int(x), 0, c.width() - 1)) * layers;
               for (int i = 0; i < layers; ++i) {
                   // ridges get darker and lower toward the viewer: the ink-wash depth
                   float ridge = ridges[column + size_t(i)];
                   // Each ridge above this point adds its own ink, so the layers build up toward
                   // the bottom. At its crest layer 0 has an alpha of 0.25 and layer 3 has 0.79;
                   // further below the crest this thins to half, so each ridge looks sharp on top
                   // and misty at its foot.
                   if (y > ridge) {
                       float depth = float(i + 1) / layers;
                       Rgba ink = defeat ? inkDark : inkLight.mix(inkDark, depth * 0.7f);
                       float wash = std::clamp((y - ridge) / (60.0f + 30 * i), 0.0f, 1.0f);
                       float alpha = (0.25f + 0.18f * i) * (1 - 0.5f * wash);
                       col = col.mix(ink, alpha);
                   }
               }
               // bands of mist
               float mist = fbm(x / 300, y / 40, seed + 99, 2);
               // Mist shows only where the noise is above 0.55. The scales, 300 across and 40
               // down, stretch it into level bands.
               col = col.mix(white, std::max(0.0f, mist - 0.55f) * 0.8f);
               if (battle && y > h * 0.62f)
                   col = col.mix(ground, 0.5f + 0.2f * valueNoise(x / 50, y / 20, seed));
               return col.withAlpha(1);
           });
    if (kind == "title" || kind == "victory") {
        float sx = w * 0.78f, sy = h * 0.24f;
        c.fill([=](float x, float y) { return sdCircle(x, y, sx, sy, 48); }, pal_("seal").withAlpha(0.85f));
    }
    if (kind == "title" || kind == "battle") {
        // a leaning pine on a rock at the left: a bent trunk, branches reaching right, foliage in pads
        Rng rng(seed);
        Rgba ink = pal_("ink"), soft = pal_("inkSoft");
        float bx = w * 0.1f, by = h * 1.02f;
        // The four numbers at the end bound the fill: left, top, right, bottom. They spare the
        // noise sums over the rest of a large canvas, but a shape that grows past its box is cut
        // off straight, so widen the box along with the shape.
        c.fill(
            [=](float x, float y) {
                return sdEllipse(x, y, bx, by, w * 0.16f, h * 0.12f) + 8 * fbm(x / 20, y / 20, seed + 5, 3);
            },
            [&](float x, float y) { return soft.mix(ink, fbm(x / 30, y / 30, seed, 3)).withAlpha(0.9f); }, 0,
            h * 0.8f, w * 0.35f, h);
        // The trunk's four joints from the ground up. Each trunk segment joins joint i to i + 1,
        // which is why the loop below stops at 3.
        float px[4] = {bx, bx + w * 0.03f, bx + w * 0.01f, bx + w * 0.06f};
        float py[4] = {by - h * 0.08f, by - h * 0.3f, by - h * 0.48f, by - h * 0.62f};
        for (int i = 0; i < 3; ++i) {
            // The trunk tapers upward, with half-widths of 9, 6.5 and 4.
            float r0 = 9.0f - 2.5f * i;
            c.fill(
                [=](float x, float y) {
                    return sdSegment(x, y, px[i], py[i], px[i + 1], py[i + 1], r0) +
                           1.5f * fbm(x / 3, y / 3, seed + unsigned(i), 2);
                },
                ink, 0, py[i + 1] - 12, w * 0.4f, py[i] + 12);
        }
        for (int i = 0; i < 5; ++i) {
            float t = 0.25f + 0.17f * i;
            // Finds the branch's root at fraction t of the way up the trunk. For i = 2, t is 0.59
            // and t * 3 = 1.77, so the branch sits on segment 1 at 0.77 of its length. The min
            // keeps seg on the last segment if t were to reach 1.
            int seg = std::min(2, int(t * 3));
            float f = t * 3 - seg;
            float sx = px[seg] + (px[seg + 1] - px[seg]) * f, sy = py[seg] + (py[seg + 1] - py[seg]) * f;
            // Branches get shorter toward the top, from 0.13 of the width down to 0.07, each
            // varied by up to a fifth.
            float len = w * (0.13f - 0.015f * i) * rng.range(0.8f, 1.2f);
            float ex = sx + len, ey = sy - rng.range(10, 30);
            c.fill([=](float x, float y) { return sdSegment(x, y, sx, sy, ex, ey, 2.5f); }, ink, sx - 4,
                   ey - 4, ex + 4, sy + 4);
            for (int p = 0; p < 3; ++p) {
                // Three pads of needles per branch, from the tip back toward the trunk. They get
                // smaller, with half-widths of 0.45, 0.35 and 0.25 of the branch, and overlap into
                // one mass.
                float cx = ex - p * len * 0.3f, cy = ey - 4 + p * 3, rw = len * (0.45f - 0.1f * p),
                      rh = 11 - 2 * p;
                c.fill(
                    [=](float x, float y) {
                        return sdEllipse(x, y, cx, cy, rw, rh) +
                               6 * fbm(x / 6, y / 5, seed + unsigned(i * 7 + p), 3);
                    },
                    [&](float x, float y) {
                        return soft.mix(ink, 0.4f + 0.5f * fbm(x / 12, y / 12, seed, 2)).withAlpha(0.85f);
                    },
                    cx - rw - 8, cy - rh - 8, cx + rw + 8, cy + rh + 8);
            }
        }
    }
    if (kind == "tower") {
        for (int i = 0; i < 6; ++i) {
            // Each cloud is painted on a canvas of its own with its own seed, so the six differ.
            // They alternate between left and right and step down by 12 percent of the height.
            Canvas cl(220, 70);
            cloud(cl, seed + unsigned(i));
            c.draw(cl, int((i % 2) * (w - 200) - 20), int(h * 0.08f + i * h * 0.12f), 0.8f);
        }
    }
}

// Builds a cloud from six overlapping discs with a flat underside, then adds the curls and an
// outline. The shape depends on the seed and the canvas size alone.
void PictureRecipes::cloud(Canvas& c, unsigned seed) const {
    float w = c.width(), h = c.height();
    Rng rng(seed);
    std::vector<std::array<float, 3>> puffs;
    int n = 6;
    for (int i = 0; i < n; ++i) {
        // The puffs are spread from 15 to 85 percent of the width and then shifted by up to 8
        // points either way, so they are not evenly spaced.
        float px = w * (0.15f + 0.7f * i / (n - 1)) + rng.range(-8, 8);
        // Puffs in the middle are larger: the last factor is about 0.92 for the two central ones
        // and 0.58 at the ends. The next line raises each centre by half its radius, so large
        // puffs also stand higher.
        float pr = h * rng.range(0.34f, 0.5f) * (1 - std::fabs(i - (n - 1) / 2.0f) / n);
        puffs.push_back({px, h * 0.62f - pr * 0.5f, pr});
    }
    auto shape = [&](float x, float y) {
        float d = 1e9f;
        for (auto& p : puffs)
            d = std::min(d, sdCircle(x, y, p[0], p[1], p[2]));
        // The min over the puffs joined them into one shape; this max cuts it off at 78 percent of
        // the height, which gives the flat base.
        return std::max(d, y - h * 0.78f);
    };
    c.fill(shape, [&](float x, float y) {
        return pal_("white")
            .mix(pal_("mist"), std::clamp((y - h * 0.3f) / (h * 0.5f), 0.0f, 1.0f))
            .withAlpha(0.92f);
    });
    // the curled line of an auspicious cloud
    for (auto& p : puffs)
        c.fill(
            [&](float x, float y) {
                // A ring at 0.55 of the puff's radius, 2.2 points wide. The max on the next line
                // keeps only the half below the puff's centre, so each curl is an arc open at the
                // top.
                float d = std::fabs(sdCircle(x, y, p[0], p[1] + p[2] * 0.15f, p[2] * 0.55f)) - 1.1f;
                return std::max(d, -(y - p[1]));
            },
            pal_("inkWash").withAlpha(0.6f));
    c.stroke(shape, 1.2f, pal_("inkWash").withAlpha(0.7f));
}

// Sets the title in the brush font over a frayed ink stroke, with the subtitle in the plain font
// on a small stamp at the lower right. The fray is seeded from the title text, so changing the
// title also changes the stroke.
void PictureRecipes::logo(Canvas& c, const std::string& text, const std::string& sub) const {
    float w = c.width(), h = c.height();
    unsigned seed = hashName(text);
    c.fill(
        [=](float x, float y) {
            return sdEllipse(x, y, w / 2, h * 0.42f, w * 0.46f, h * 0.3f) + 10 * fbm(x / 18, y / 8, seed, 3);
        },
        pal_("ink").withAlpha(0.78f));
    c.text(brush_, text, w * 0.47f, h * 0.42f, w * 0.8f, h * 0.62f, pal_("goldLight"), pal_("lacquerRim"), 4,
           pal_("ink"), 3);
    // seal stamp with the English name
    float sw = w * 0.34f, sh = h * 0.16f;
    c.fill([=](float x, float y) { return sdRoundRect(x, y, w * 0.7f, h * 0.84f, sw / 2, sh / 2, 3); },
           pal_("seal"));
    c.text(plain_, sub, w * 0.7f, h * 0.84f, sw - 10, sh - 6, pal_("white"));
}

// Paints one storey. The ground storey ends its walls at 80 percent of the height and leaves the
// rest for steps; an upper storey runs down to 4 points above the edge. The walls come first and
// the roof last, so that the eaves cover the top of an upper storey's wall.
void PictureRecipes::pagoda(Canvas& c, bool base) const {
    float w = c.width(), h = c.height();
    float roofH = base ? h * 0.2f : h * 0.32f;
    float bodyTop = base ? h * 0.2f : roofH * 0.8f, bodyBot = base ? h * 0.8f : h - 4;
    float bw = base ? w * 0.6f : w * 0.62f;
    c.fill(
        [=](float x, float y) {
            return sdRoundRect(x, y, w / 2, (bodyTop + bodyBot) / 2, bw / 2, (bodyBot - bodyTop) / 2, 2);
        },
        [&](float x, float) {
            return pal_("paperLight").mix(pal_("parchmentDark"), std::fabs(x - w / 2) / bw);
        });
    for (float px : {w / 2 - bw / 2 + 6, w / 2 + bw / 2 - 6})
        c.fill([=](float x, float y) { return sdSegment(x, y, px, bodyTop, px, bodyBot, 4); },
               pal_("lacquerLight"));
    c.fill(
        [=](float x, float y) {
            return sdRoundRect(x, y, w / 2, (bodyTop + bodyBot) / 2 + 6, bw * 0.16f,
                               (bodyBot - bodyTop) / 2 - 10, 8);
        },
        pal_("lacquerDark"));
    // the roof: curved eaves lifting at the ends
    std::vector<float> roof{
        w * 0.5f,  2,     w * 0.8f, roofH * 0.75f, w - 2,    roofH * 0.55f, w * 0.92f, roofH,
        w * 0.08f, roofH, 2,        roofH * 0.55f, w * 0.2f, roofH * 0.75f};
    // The eave tips, at 0.55 of the roof's height, lie above the slope's corners at 0.75, and that
    // makes the ends turn up.
    c.fill([&](float x, float y) { return sdPolygon(x, y, roof); },
           [&](float, float y) { return pal_("inkSoft").mix(pal_("ink"), y / roofH); });
    c.stroke([&](float x, float y) { return sdPolygon(x, y, roof); }, 1.5f, pal_("gold"));
    if (base) {
        for (int i = 0; i < 3; ++i) {
            // Three steps of equal height share the space under the walls, each 14 points wider on
            // both sides and lighter than the one above. On a canvas 200 high they divide the 40
            // points below y = 160.
            float sy = bodyBot + i * (h - bodyBot) / 3;
            c.fill(
                [=](float x, float y) {
                    return sdRoundRect(x, y, w / 2, sy + (h - bodyBot) / 6, bw / 2 + 12 + i * 14,
                                       (h - bodyBot) / 6, 1);
                },
                pal_("inkWash").mix(pal_("mist"), i * 0.25f));
        }
    }
}

void PictureRecipes::tab(Canvas& c, int hero, bool lit) const {
    float w = c.width(), h = c.height();
    Style s = style(lit ? "lacquer" : "paper");
    auto body = [=](float x, float y) {
        // The box is moved right so that it starts at x = 2 and ends 14 points past the canvas.
        // Its right corners are cut off, and the tab seems to run on into the page beside it.
        return sdRoundRect(x, y, w / 2 + 8, h / 2, w / 2 + 6, h / 2 - 2, 14);
    };
    c.fill(body, [&](float, float y) { return s.top.mix(s.bottom, y / h); });
    c.stroke(body, 1.5f, s.rim);
    c.stroke([=](float x, float y) { return sdRoundRect(x, y, w / 2 + 8, h / 2, w / 2, h / 2 - 7, 10); }, 1,
             s.line);
    head(c, hero, w / 2 + 4, h / 2, std::min(w, h) * 0.36f);
    // The pale veil must come last, because it also has to dim the head and the line of a tab that
    // is not selected.
    if (!lit) c.fill([=](float x, float y) { return body(x, y); }, pal_("paperLight").withAlpha(0.3f));
}

void PictureRecipes::talentLines(Canvas& c, int hero) const {
    namespace tree = lodestar::TalentTreeLayout;
    // Node positions come from the layout header, in the coordinates of an image of ImageWidth by
    // ImageHeight, and are scaled here to the canvas. Sharing the header keeps the painted lines
    // under the nodes when the tree changes. The ring radius and the line width are not scaled.
    float sx = c.width() / tree::ImageWidth, sy = c.height() / tree::ImageHeight;
    Rgba ink = pal_("inkWash").withAlpha(0.7f);
    // each talent joined to the one it hangs from, with a ring where its node will stand
    for (int t = 0; t < tree::TierCount; ++t)
        for (int i = 0; i < tree::tierSize(hero, t); ++i) {
            float x = tree::nodeX(hero, t, i) * sx, y = tree::nodeY(t) * sy;
            // The first tier has nothing above it and gets rings alone. From the second tier on, a
            // line runs up to the parent's position, worked out in the same way as the parent's
            // own ring.
            if (t > 0) {
                float px = tree::nodeX(hero, t - 1, tree::parentIndex(hero, t, i)) * sx;
                float py = tree::nodeY(t - 1) * sy;
                c.fill([=](float cx, float cy) { return sdSegment(cx, cy, px, py, x, y, 2.2f); }, ink);
            }
            c.stroke([=](float cx, float cy) { return sdCircle(cx, cy, x, y, 34); }, 1.2f,
                     pal_("gold").withAlpha(0.6f));
        }
}

// The seed decides tint and glyph, and the hero gives the base colour, so the same pair gives the
// same icon again. Adding or moving a use of rng would change the look of the icons for seeds
// already in use.
void PictureRecipes::skillIcon(Canvas& c, unsigned seed, int hero) const {
    // The table holds 16 glyphs, and the draw at the end uses below(16); change both together.
    static const char* glyphs[] = {"剑", "刀", "气", "心", "风", "雷", "火", "冰",
                                   "灵", "影", "龙", "虎", "山", "水", "月", "星"};
    float w = c.width(), h = c.height();
    Rng rng(seed);
    Rgba base = heroRobe(hero).mix(pal_(rng.below(2) ? "jade" : "bronze"), rng.range(0.1f, 0.5f));
    c.fill([=](float x, float y) { return sdRoundRect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 8); },
           pal_("bronzeDark"));
    c.fill([=](float x, float y) { return sdRoundRect(x, y, w / 2, h / 2, w / 2 - 4, h / 2 - 4, 6); },
           [&](float x, float y) {
               // The gradient is centred at 30 percent of width and height, with the light colour
               // there and the dark one toward the lower right corner.
               return base.scaled(1.25f).mix(
                   base.scaled(0.55f), std::clamp(std::hypot(x - w * 0.3f, y - h * 0.3f) / w, 0.0f, 1.0f));
           });
    c.stroke([=](float x, float y) { return sdRoundRect(x, y, w / 2, h / 2, w / 2 - 2.5f, h / 2 - 2.5f, 7); },
             1, pal_("gold"));
    c.text(brush_, glyphs[rng.below(16)], w / 2, h / 2, w * 0.7f, h * 0.7f, pal_("goldLight"), pal_("ink"),
           2);
}

void PictureRecipes::offer(Canvas& c, const std::string& text, const std::string& price) const {
    panel(c, "parchment", "");
    float w = c.width(), h = c.height();
    Canvas j(int(h * 0.6f), int(h * 0.6f));
    // A price of 礼, which means gift, shows a chest; another price shows a jewel.
    icon(j, price == "礼" ? "chest" : "jewel", "", "");
    // The icon's side is 0.6 of the height, so a top margin of 0.2 centres it vertically.
    c.draw(j, 16, int(h * 0.2f));
    c.text(brush_, text, w * 0.5f, h / 2, w * 0.42f, h * 0.5f, pal_("ink"), pal_("paperLight"), 1);
    float sw = w * 0.22f;
    c.fill([=](float x, float y) { return sdRoundRect(x, y, w - sw / 2 - 14, h / 2, sw / 2, h * 0.26f, 4); },
           pal_("seal"));
    c.text(plain_, price, w - sw / 2 - 14, h / 2, sw - 10, h * 0.4f, pal_("white"));
}

// Paints the tiered frame first and then the item by its kind. For an unknown kind the frame is
// already on the canvas when false is returned, and draw() reports the error. Pills, stones and
// food also take their own colour from the tier.
bool PictureRecipes::itemIcon(Canvas& c, const std::string& kind, int tier) const {
    float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2;
    // the frame's colour tells the tier: paper, jade, blue, gold, red
    static const char* tierColour[] = {"inkWash", "jade",      "mp",        "gold",
                                       "seal",    "sealLight", "goldLight", "jadeLight"};
    // Tiers outside 0 to 7 are clamped to the ends of the table, so a tier of 12 looks like tier
    // 7.
    Rgba rim = pal_(tierColour[std::clamp(tier, 0, 7)]);
    c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 1, h / 2 - 1, 8); },
           pal_("inkSoft"));
    c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 3, h / 2 - 3, 6); },
           [&](float x, float y) {
               // The tier's colour glows from the centre, with a weight of 0.35 there and about
               // 0.1 in the corners.
               return pal_("inkSoft").mix(rim, 0.35f * (1 - std::hypot(x - cx, y - cy) / w));
           });
    c.stroke([=](float x, float y) { return sdRoundRect(x, y, cx, cy, w / 2 - 2, h / 2 - 2, 7); }, 1.6f, rim);
    Rgba metal = pal_("mist"), wood = pal_("bronze"), gold = pal_("gold");
    // Item shapes are written for an icon 64 points wide and scaled by the width alone, so the
    // canvas should be square. At 128 points k is 2.
    float k = w / 64;
    if (kind == "sword" || kind == "broadsword") {
        bool broad = kind == "broadsword";
        std::vector<float> blade{cx + 20 * k,
                                 cy - 22 * k,
                                 cx + 24 * k,
                                 cy - 24 * k,
                                 cx - 6 * k,
                                 cy + 10 * k - (broad ? 0 : 0),
                                 cx - 10 * k + (broad ? -6 * k : 0),
                                 cy + 4 * k};
        // The broadsword replaces the whole outline, so the numbers above shape the slim sword
        // only. Guard and grip are shared by both, and the blade's lower end must stay near them.
        if (broad)
            blade = {cx + 18 * k, cy - 24 * k, cx + 24 * k, cy - 20 * k,
                     cx - 4 * k,  cy + 12 * k, cx - 14 * k, cy + 2 * k};
        c.fill([&](float x, float y) { return sdPolygon(x, y, blade); },
               [&](float x, float) { return metal.mix(pal_("white"), (x - cx) / w + 0.3f); });
        c.fill(
            [=](float x, float y) {
                return sdSegment(x, y, cx - 12 * k, cy + 2 * k, cx - 2 * k, cy + 14 * k, 2.5f * k);
            },
            gold);
        c.fill(
            [=](float x, float y) {
                return sdSegment(x, y, cx - 8 * k, cy + 10 * k, cx - 18 * k, cy + 20 * k, 2.5f * k);
            },
            pal_("lacquerDark"));
    } else if (kind == "flute") {
        c.fill(
            [=](float x, float y) {
                return sdSegment(x, y, cx - 20 * k, cy + 20 * k, cx + 20 * k, cy - 20 * k, 4 * k);
            },
            pal_("jadeDark").mix(wood, 0.4f));
        // x and y move by equal and opposite steps, so the five holes lie on the same diagonal as
        // the flute's body.
        for (int i = -2; i <= 2; ++i)
            c.fill([=](float x, float y) { return sdCircle(x, y, cx + i * 6 * k, cy - i * 6 * k, 1.4f * k); },
                   pal_("ink"));
        c.fill(
            [=](float x, float y) {
                return sdSegment(x, y, cx + 14 * k, cy - 14 * k, cx + 18 * k, cy + 4 * k, 1 * k);
            },
            pal_("seal"));
    } else if (kind == "armor" || kind == "dress") {
        // Armour and dress have the same cut and differ in colour alone, borrowed from the robes
        // of heroes 1 and 2.
        Rgba cloth = kind == "armor" ? pal_("hero1Robe") : pal_("hero2Robe");
        std::vector<float> p{cx - 10 * k, cy - 20 * k, cx + 10 * k, cy - 20 * k, cx + 22 * k,
                             cy - 10 * k, cx + 16 * k, cy - 2 * k,  cx + 12 * k, cy - 6 * k,
                             cx + 14 * k, cy + 22 * k, cx - 14 * k, cy + 22 * k, cx - 12 * k,
                             cy - 6 * k,  cx - 16 * k, cy - 2 * k,  cx - 22 * k, cy - 10 * k};
        c.fill([&](float x, float y) { return sdPolygon(x, y, p); }, cloth);
        c.fill([=](float x,
                   float y) { return sdSegment(x, y, cx - 7 * k, cy - 20 * k, cx, cy - 8 * k, 1.5f * k); },
               gold);
        c.fill([=](float x,
                   float y) { return sdSegment(x, y, cx + 7 * k, cy - 20 * k, cx, cy - 8 * k, 1.5f * k); },
               gold);
        c.fill(
            [=](float x, float y) {
                return sdSegment(x, y, cx - 12 * k, cy + 4 * k, cx + 12 * k, cy + 4 * k, 2 * k);
            },
            gold);
    } else if (kind == "shoes") {
        for (float dx : {-8.0f, 8.0f})
            c.fill(
                [=](float x, float y) {
                    return std::min(sdRoundRect(x, y, cx + dx * k, cy - 4 * k, 5 * k, 12 * k, 4 * k),
                                    sdEllipse(x, y, cx + dx * k + 3 * k, cy + 10 * k, 8 * k, 5 * k));
                },
                pal_("inkSoft").mix(wood, 0.5f));
    } else if (kind == "ring") {
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy + 4 * k, 14 * k); }, 4 * k, gold);
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy - 12 * k, 7 * k); }, pal_("jadeLight"));
    } else if (kind == "pill") {
        c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy + 4 * k, 16 * k); },
               [&](float x, float y) {
                   return rim.mix(pal_("white"),
                                  0.5f * (1 - std::hypot(x - cx + 6 * k, y - cy + 4 * k) / (20 * k)));
               });
        c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, cy - 14 * k, 6 * k, 5 * k, 2 * k); },
               pal_("lacquerDark"));
    } else if (kind == "stone") {
        std::vector<float> p{cx,          cy - 20 * k, cx + 18 * k, cy - 4 * k,  cx + 10 * k,
                             cy + 18 * k, cx - 12 * k, cy + 16 * k, cx - 18 * k, cy - 6 * k};
        c.fill([&](float x, float y) { return sdPolygon(x, y, p); },
               [&](float x, float y) {
                   return rim.mix(pal_("white"), std::clamp(0.5f - (x + y - cx - cy) / w, 0.0f, 0.6f));
               });
        c.stroke([&](float x, float y) { return sdPolygon(x, y, p); }, 1, pal_("white"));
    } else if (kind == "food") {
        c.fill([=](float x, float y) { return sdEllipse(x, y, cx, cy + 8 * k, 20 * k, 9 * k); },
               pal_("paperLight"));
        for (int i = 0; i < 3; ++i)
            c.fill(
                [=](float x, float y) {
                    return sdCircle(x, y, cx - 8 * k + i * 8 * k, cy - 2 * k - (i == 1) * 6 * k, 7 * k);
                },
                rim.mix(pal_("ap"), 0.5f));
    } else if (kind == "ticket") {
        c.fill([=](float x, float y) { return sdRoundRect(x, y, cx, cy, 20 * k, 14 * k, 2 * k); },
               pal_("seal"));
        c.text(brush_, "令", cx, cy, 24 * k, 24 * k, pal_("goldLight"));
    } else {
        return false;
    }
    return true;
}

// Paints a sheet of 256 by 256 points. Each cell gets an opaque ground first and its detail on
// top. An unknown kind returns false before anything is drawn.
bool PictureRecipes::tileset(Canvas& c, const std::string& kind) const {
    // 8 x 8 tiles of 32 points. Rows: 0 grounds and paths; 1 path edges; 2 water and shores;
    // 3 walls, roofs, door, window; 4 plants and rocks; 5 furniture and fences; 6 ground
    // details; 7 a pine and a gate two tiles wide, stairs and stone tablets.
    const float t = 32;
    // Holds palette names, not colours, so only the chosen kind's names are looked up. The lists
    // below are positional and must follow this order.
    struct Set {
        const char *ground, *path, *wall, *roof, *water, *plant;
    };
    Set set;
    if (kind == "town")
        set = {"parchmentDark", "mist", "paperDark", "inkSoft", "mp", "jade"};
    else if (kind == "field")
        set = {"exp", "parchmentDark", "paperDark", "bronzeDark", "mp", "jadeDark"};
    else if (kind == "forest")
        set = {"jadeDark", "bronze", "bronzeDark", "inkSoft", "jade", "jade"};
    else if (kind == "cave")
        set = {"inkSoft", "inkWash", "ink", "ink", "jadeDark", "bronzeDark"};
    else if (kind == "interior")
        set = {"bronzeLight", "seal", "lacquerDark", "lacquerRim", "mp", "jade"};
    else
        return false;
    unsigned seed = hashName(kind);
    Rgba ground = pal_(set.ground), path = pal_(set.path), wall = pal_(set.wall), roof = pal_(set.roof);
    Rgba water = pal_(set.water).mix(pal_("mist"), 0.35f), plant = pal_(set.plant), ink = pal_("ink");
    Rgba wood = pal_("bronze"), stone = pal_("inkWash").mix(pal_("mist"), 0.4f), white = pal_("white");
    bool planks = kind == "interior";
    // Paints inside one cell, in column q and row r. The shape and the painter both get
    // coordinates from 0 to 32 within the cell, and the bounds keep an overhanging shape from
    // reaching the neighbours. Cell (3, 2) covers x from 96 to 128 and y from 64 to 96.
    auto box = [&](int q, int r, auto sdf, auto paint) {
        float x0 = q * t, y0 = r * t;
        c.fill([&](float x, float y) { return sdf(x - x0, y - y0); },
               [&](float x, float y) { return paint(x - x0, y - y0); }, x0, y0, x0 + t, y0 + t);
    };
    auto full = [](float, float) { return -1.0f; };
    // Returns a painter for a mottled surface. It captures by value because it is used after this
    // call has ended, when the parameters are gone. Interiors also get a dark seam every 8 points,
    // which makes four boards per tile.
    auto textured = [&](Rgba base, unsigned sd) {
        return [=](float x, float y) {
            Rgba col = base.scaled(0.88f + 0.2f * fbm(x / 9, y / 9, sd, 3));
            if (planks) col = col.scaled(std::fmod(y, 8.0f) < 0.8f ? 0.75f : 1.0f);
            return col.withAlpha(1);
        };
    };
    // row 0: four grounds, four paths (tile-able: the noise runs on the tile's own coordinates
    // shifted by whole periods, so neighbours match closely enough at this grain)
    for (int q = 0; q < 8; ++q)
        box(q, 0, full, textured(q < 4 ? ground : path, seed + unsigned(q)));
    // row 1: path halves and corners over ground
    for (int q = 0; q < 8; ++q) {
        box(q, 1, full, textured(ground, seed + 20));
        // Negative on the side that is path. The quarters take the max of two halves, so both
        // conditions must hold: case 5 is the top right, case 6 the bottom left and the default
        // the bottom right.
        auto edge = [q, t](float x, float y) {
            switch (q) {
                case 0:
                    return y - t / 2;  // path on the top half
                case 1:
                    return t / 2 - y;  // bottom half
                case 2:
                    return x - t / 2;  // left half
                case 3:
                    return t / 2 - x;  // right half
                case 4:
                    return std::max(x - t / 2, y - t / 2);  // top-left quarter
                case 5:
                    return std::max(t / 2 - x, y - t / 2);
                case 6:
                    return std::max(x - t / 2, t / 2 - y);
                default:
                    return std::max(t / 2 - x, t / 2 - y);
            }
        };
        // The noise makes the path's border waver around the straight line instead of moving it to
        // one side, because 0.5 is taken off first. All eight tiles use the same seed for the
        // border.
        box(
            q, 1,
            [&](float x, float y) { return edge(x, y) + 2.5f * (fbm(x / 4, y / 4, seed + 3, 2) - 0.5f); },
            textured(path, seed + 21));
    }
    // row 2: water with ink ripples; shores on each side
    for (int q = 0; q < 8; ++q) {
        box(q, 2, full, textured(ground, seed + 30));
        // Tiles 0 to 3 are open water. Tiles 4 to 7 leave a strip of ground about 6 points wide
        // along the top, bottom, left and right edge in turn.
        auto shore = [q, t](float x, float y) {
            switch (q) {
                case 4:
                    return 6 - y;
                case 5:
                    return y - (t - 6);
                case 6:
                    return 6 - x;
                case 7:
                    return x - (t - 6);
                default:
                    return -1.0f;
            }
        };
        box(
            q, 2, [&](float x, float y) { return shore(x, y) + 2 * (fbm(x / 5, y / 5, seed + 4, 2) - 0.5f); },
            [&](float x, float y) {
                // The sine passes 0.93 only near its crests, so the ripples come out as thin light
                // lines. The share of x makes them slant, and adding q shifts them from tile to
                // tile.
                float ripple = std::sin((x * 0.3f + y) * 0.9f + q) > 0.93f ? 0.25f : 0.0f;
                return water.mix(white, ripple + 0.1f * fbm(x / 12, y / 12, seed + 5, 2));
            });
    }
    // row 3: wall face, wall top, roof tiles, door, window, pillar, wall with a base, lantern wall
    for (int q = 0; q < 8; ++q) {
        Rgba base = q == 2 ? roof : wall;
        box(q, 3, full, [&](float x, float y) {
            Rgba col = base.scaled(0.9f + 0.15f * fbm(x / 7, y / 7, seed + 40 + unsigned(q), 2));
            // Bricks are 16 wide and 8 high. The term with int(y / 8) % 2 moves every second
            // course by half a brick: at y = 10 the joints lie at x = 8 and 24, while at y = 2
            // they lie at 0 and 16.
            if (q == 0 || q == 6)
                col = col.scaled(
                    (std::fmod(y, 8.0f) < 1 || std::fmod(x + (int(y / 8) % 2) * 8, 16.0f) < 1) ? 0.7f : 1.0f);
            if (q == 2) col = col.scaled(std::fmod(y + 2 * std::sin(x / 5), 8.0f) < 2 ? 0.6f : 1.0f);
            if (q == 1) col = col.mix(white, 0.2f);
            return col.withAlpha(1);
        });
        if (q == 3)
            box(
                q, 3, [](float x, float y) { return sdRoundRect(x, y, 16, 20, 10, 13, 2); },
                [&](float, float) { return pal_("lacquerDark"); });
        // The pane comes first and the cross over it. The cross has no ends of its own, so its
        // bars run on to the edges of the cell, where box() stops them.
        if (q == 4) {
            box(
                q, 3, [](float x, float y) { return sdRoundRect(x, y, 16, 14, 10, 8, 1); },
                [&](float, float) { return pal_("paperLight"); });
            box(
                q, 3,
                [](float x, float y) { return std::min(std::fabs(x - 16) - 0.8f, std::fabs(y - 14) - 0.8f); },
                [&](float, float) { return wood; });
        }
        // The pillar depends on x alone and fills the cell from top to bottom, so pillar tiles
        // placed one above the other join without a gap.
        if (q == 5)
            box(
                q, 3, [](float x, float) { return std::fabs(x - 16) - 6; },
                [&](float x, float) { return pal_("lacquerLight").scaled(1 - std::fabs(x - 16) / 20); });
        if (q == 6)
            box(
                q, 3, [t](float, float y) { return (t - 6) - y; }, [&](float, float) { return stone; });
        if (q == 7)
            box(
                q, 3, [](float x, float y) { return sdEllipse(x, y, 16, 16, 7, 9); },
                [&](float, float y) { return pal_("sealLight").mix(pal_("sealDark"), y / 32); });
    }
    // row 4: plants and rocks on ground
    for (int q = 0; q < 8; ++q) {
        box(q, 4, full, textured(ground, seed + 50));
        unsigned sd = seed + 60 + unsigned(q);
        // The first three tiles are bushes with base radii of 11, 10 and 9. Each has its own noise
        // seed, so the outlines differ as well as the sizes.
        if (q < 3) {
            box(
                q, 4,
                [&](float x, float y) {
                    return sdCircle(x, y, 16, 15, 11.0f - q) + 3 * fbm(x / 4, y / 4, sd, 2);
                },
                [&](float x, float y) {
                    return plant.mix(ink, 0.2f + 0.4f * fbm(x / 6, y / 6, sd, 2))
                        .mix(white, std::max(0.0f, 0.15f - y / 200));
                });
        } else if (q < 5) {
            box(
                q, 4,
                [&](float x, float y) {
                    return sdEllipse(x, y, 16, 20, 11, 8) + 2 * fbm(x / 5, y / 5, sd, 2);
                },
                [&](float x, float y) { return stone.mix(ink, 0.3f * (y - 12) / 16); });
        } else if (q == 5) {
            // Five blossoms step across the tile from x = 6 to 26, alternating between two heights
            // and two colours.
            for (int f = 0; f < 5; ++f)
                box(
                    q, 4,
                    [=](float x, float y) {
                        return sdCircle(x, y, 6.0f + f * 5, 10.0f + (f % 2) * 10, 2.5f);
                    },
                    [&](float, float) { return f % 2 ? pal_("sealLight") : pal_("goldLight"); });
        } else if (q == 6) {
            // The blades start 3 points apart and end 4 points apart, so the tuft fans out: the
            // first leans from 8 to 6, the last from 23 to 26.
            for (int g = 0; g < 6; ++g)
                box(
                    q, 4,
                    [=](float x, float y) {
                        return sdSegment(x, y, 8.0f + g * 3, 26, 6.0f + g * 4, 12, 0.8f);
                    },
                    [&](float, float) { return plant.scaled(0.8f); });
        } else {
            box(
                q, 4, [](float x, float y) { return sdRoundRect(x, y, 16, 18, 7, 11, 3); },
                [&](float, float) { return wood; });
            box(
                q, 4,
                [](float x, float y) { return std::min(std::fabs(y - 12) - 0.8f, std::fabs(y - 24) - 0.8f); },
                [&](float, float) { return ink.withAlpha(0.6f); });
        }
    }
    // row 5: fences, table, stool, sign, well, crate, bridge planks
    for (int q = 0; q < 8; ++q) {
        // The last tile is a bridge and lies on water; the others stand on ground.
        box(q, 5, full, q == 7 ? textured(water, seed + 70) : textured(ground, seed + 71));
        auto post = [&](float cx) {
            box(
                q, 5, [=](float x, float y) { return sdRoundRect(x, y, cx, 16, 2, 12, 1); },
                [&](float, float) { return wood.scaled(0.8f); });
        };
        // A rail is as wide as the tile, so fence tiles set side by side join up. The upright in
        // the second tile fills the full height for the same reason.
        auto rail = [&](float cy) {
            box(
                q, 5, [=](float x, float y) { return sdRoundRect(x, y, 16, cy, 16, 1.5f, 0); },
                [&](float, float) { return wood; });
        };
        if (q == 0)
            post(6), post(26), rail(10), rail(20);
        else if (q == 1)
            box(
                q, 5, [](float x, float y) { return sdRoundRect(x, y, 16, 16, 2, 16, 1); },
                [&](float, float) { return wood; });
        else if (q == 2)
            box(
                q, 5, [](float x, float y) { return sdRoundRect(x, y, 16, 15, 13, 9, 2); },
                [&](float x, float) { return wood.mix(pal_("bronzeLight"), x / 64); });
        else if (q == 3)
            box(
                q, 5, [](float x, float y) { return sdCircle(x, y, 16, 16, 7); },
                [&](float, float) { return wood; });
        else if (q == 4) {
            post(16);
            box(
                q, 5, [](float x, float y) { return sdRoundRect(x, y, 16, 10, 12, 6, 1); },
                [&](float, float) { return pal_("paperLight"); });
        } else if (q == 5) {
            box(
                q, 5, [](float x, float y) { return sdCircle(x, y, 16, 17, 12); },
                [&](float, float) { return stone; });
            box(
                q, 5, [](float x, float y) { return sdCircle(x, y, 16, 17, 8); },
                [&](float, float) { return water.scaled(0.6f); });
        } else if (q == 6) {
            box(
                q, 5, [](float x, float y) { return sdRoundRect(x, y, 16, 17, 12, 11, 1); },
                [&](float, float) { return wood.scaled(0.9f); });
            box(
                q, 5,
                [](float x, float y) {
                    return std::min(sdSegment(x, y, 5, 7, 27, 27, 0.8f), sdSegment(x, y, 27, 7, 5, 27, 0.8f));
                },
                [&](float, float) { return ink.withAlpha(0.6f); });
        } else {
            // The deck is 24 points wide and has no upper or lower end, so bridge tiles can be
            // placed one after another; water stays visible along both sides.
            box(
                q, 5, [](float x, float) { return std::fabs(x - 16) - 12; },
                [&](float x, float y) {
                    return wood.scaled(std::fmod(y, 6.0f) < 0.8f ? 0.7f : 0.95f + 0.05f * std::sin(x));
                });
        }
    }
    // row 6: ground details: cracks, leaves, pebbles, puddle, shadow, moss
    for (int q = 0; q < 8; ++q) {
        box(q, 6, full, textured(q < 4 ? ground : path, seed + 80 + unsigned(q)));
        Rng rng(seed + 90 + unsigned(q));
        // The scatter gets denser along the row, from 4 specks in the first tile to 11 in the
        // last.
        for (int k = 0; k < 4 + q; ++k) {
            // Centres keep 4 points from the tile's edges and the radius stays at 2.5 or less, so
            // no speck is cut off at a border, which would show where tiles meet.
            float px = rng.range(4, 28), py = rng.range(4, 28), pr = rng.range(1, 2.5f);
            Rgba col = q % 3 == 0 ? ink.withAlpha(0.35f) : q % 3 == 1 ? plant.withAlpha(0.7f) : stone;
            box(
                q, 6, [=](float x, float y) { return sdCircle(x, y, px, py, pr); },
                [=](float, float) { return col; });
        }
    }
    // row 7: a pine and a gate two tiles wide, stairs, stone tablets
    Canvas big(64, 32);
    // The pine spans two cells and box() stops at one, so it gets a canvas of its own, 64 by 32.
    // It is pasted after the ground of both cells has been painted; the other way round the ground
    // would cover it.
    big.fill([](float x, float y) { return sdSegment(x, y, 32, 31, 31, 12, 3); }, pal_("bronzeDark"));
    for (int k = 0; k < 3; ++k)
        big.fill(
            [=](float x, float y) {
                return sdEllipse(x, y, 32.0f + (k - 1) * 6, 6.0f + k * 6, 28.0f - k * 4, 5) +
                       3 * fbm(x / 5, y / 5, seed + 100 + unsigned(k), 2);
            },
            [&](float x, float y) { return plant.mix(ink, 0.35f + 0.4f * fbm(x / 7, y / 7, seed, 2)); });
    for (int q = 0; q < 2; ++q)
        box(q, 7, full, textured(ground, seed + 110));
    c.draw(big, 0, int(7 * t));
    Canvas gate(64, 32);
    gate.fill([](float x, float y) { return sdRoundRect(x, y, 32, 6, 32, 5, 2); }, roof);
    for (float px : {8.0f, 56.0f})
        gate.fill([=](float x, float y) { return sdRoundRect(x, y, px, 20, 3, 12, 1); },
                  pal_("lacquerLight"));
    // The gate works as the pine does: path tiles first, then the picture two tiles wide over
    // them, starting at x = 64.
    for (int q = 2; q < 4; ++q)
        box(q, 7, full, textured(path, seed + 120));
    c.draw(gate, int(2 * t), int(7 * t));
    for (int q = 4; q < 6; ++q) {
        box(q, 7, full, textured(stone, seed + 130));
        // The step lines lie 8 points apart, at 7.5, 15.5, 23.5 and 31.5, so the rhythm continues
        // when stair tiles are stacked.
        for (int st = 0; st < 4; ++st)
            box(
                q, 7, [=](float, float y) { return std::fabs(y - (st * 8 + 7.5f)) - 0.8f; },
                [&](float, float) { return ink.withAlpha(0.5f); });
    }
    for (int q = 6; q < 8; ++q) {
        box(q, 7, full, textured(ground, seed + 140));
        box(
            q, 7, [](float x, float y) { return sdRoundRect(x, y, 16, 17, 8, 13, 4); },
            [&](float, float) { return stone; });
        // The max term adds nothing within 8 points of the middle and grows beyond that, which
        // ends the engraved line shortly after 8 points up and down.
        box(
            q, 7,
            [](float x, float y) { return std::fabs(x - 16) - 0.7f + std::max(0.0f, std::fabs(y - 16) - 8); },
            [&](float, float) { return ink.withAlpha(0.6f); });
    }
    return true;
}

// Draws an animal in side view, facing right. The turtle and the bird have their own drawings and
// return early. The rest share the four-legged one, where a tiger gets stripes, a thin tail and
// shorter ears. A shape word that is none of these is drawn as the hound, without an error.
void PictureRecipes::beast(Canvas& c, int variant, int frame, int frames, bool withBackdrop,
                           const std::string& shape, const std::string& coatName) const {
    float w = c.width(), h = c.height();
    if (withBackdrop) backdrop(c, "title", unsigned(600 + variant));
    // Without a shape or coat of its own a beast takes both from its variant.
    static const char* coats[] = {"ap", "inkSoft", "white", "bronzeLight", "jadeLight", "sealLight"};
    static const char* shapes[] = {"hound", "tiger", "bird"};
    // Shape and coat come from separate remainders, so six variants give six different pairs:
    // variant 4 is a tiger in jadeLight. The variant must not be negative, since the remainder is
    // used as an index.
    const std::string kind = shape.empty() ? shapes[variant % 3] : shape;
    Rgba coat = pal_(coatName.empty() ? coats[variant % 6] : coatName.c_str()), dark = pal_("ink"),
         belly = pal_("white").mix(coat, 0.3f);
    // One full sine per cycle, so the animation loops. The offset goes into by, which carries the
    // body; the shadow is placed from the canvas height and stays on the ground.
    float bob = 2.0f * std::sin(6.283f * frame / std::max(1, frames));
    // Lengths are written for a canvas of 96 by 96. With a backdrop the beast is a little smaller
    // and stands lower down in the scene.
    float s = std::min(w / 96, h / 96) * (withBackdrop ? 0.9f : 1.0f);
    float cx = w / 2, by = h * (withBackdrop ? 0.7f : 0.62f) + bob;
    bool tiger = kind == "tiger", crane = kind == "bird";
    if (kind == "turtle") {
        // a low domed shell with plates, four stubby legs, a head held out in front
        c.fill(
            [=](float x, float y) {
                return sdEllipse(x, y, cx, h * (withBackdrop ? 0.86f : 0.92f), 30 * s, 5 * s);
            },
            dark.withAlpha(0.3f));
        // Legs and head come before the shell, which then covers the places where they join it.
        for (float dx : {-18.0f, -8.0f, 8.0f, 18.0f})
            c.fill([=](float x, float y) { return sdEllipse(x, y, cx + dx * s, by + 10 * s, 5 * s, 7 * s); },
                   coat.scaled(0.8f));
        c.fill([=](float x, float y) { return sdEllipse(x, y, cx + 30 * s, by - 2 * s, 9 * s, 7 * s); },
               coat.scaled(0.9f));
        c.fill([=](float x, float y) { return sdCircle(x, y, cx + 33 * s, by - 4 * s, 1.6f * s); },
               pal_("gold"));
        // The max cuts the ellipse off 6 s below its centre, so the shell is a dome with a flat
        // underside.
        c.fill([=](float x,
                   float y) { return std::max(sdEllipse(x, y, cx, by, 26 * s, 18 * s), y - (by + 6 * s)); },
               [&](float, float y) {
                   return coat.mix(pal_("jadeDark"), std::clamp((by - y) / (18 * s), 0.0f, 0.6f));
               });
        for (float dx : {-13.0f, 0.0f, 13.0f})
            c.fill(
                [=](float x, float y) {
                    return std::abs(sdCircle(x, y, cx + dx * s, by - 6 * s, 6 * s)) - 0.9f * s;
                },
                pal_("goldDark"));
        return;
    }
    c.fill([=](float x,
               float y) { return sdEllipse(x, y, cx, h * (withBackdrop ? 0.86f : 0.92f), 30 * s, 5 * s); },
           dark.withAlpha(0.3f));
    if (crane) {
        // long legs, a round body and an s-shaped neck
        for (float dx : {-5.0f, 5.0f})
            c.fill(
                [=](float x, float y) {
                    return sdSegment(x, y, cx + dx * s, by, cx + dx * s, by + 26 * s, 1.6f * s);
                },
                dark);
        c.fill([=](float x, float y) { return sdEllipse(x, y, cx, by - 4 * s, 22 * s, 13 * s); }, coat);
        c.fill([=](float x, float y) { return sdEllipse(x, y, cx - 14 * s, by - 6 * s, 12 * s, 7 * s); },
               dark);
        c.fill(
            [=](float x, float y) {
                return sdSegment(x, y, cx + 14 * s, by - 8 * s, cx + 18 * s, by - 34 * s, 3 * s);
            },
            coat);
        c.fill([=](float x, float y) { return sdCircle(x, y, cx + 18 * s, by - 36 * s, 5 * s); }, coat);
        c.fill([=](float x, float y) { return sdCircle(x, y, cx + 18 * s, by - 40 * s, 2.5f * s); },
               pal_("seal"));
        c.fill(
            [=](float x, float y) {
                return sdSegment(x, y, cx + 22 * s, by - 36 * s, cx + 32 * s, by - 33 * s, 1.2f * s);
            },
            pal_("gold"));
        c.fill([=](float x, float y) { return sdCircle(x, y, cx + 19 * s, by - 37 * s, 0.9f * s); }, dark);
        return;
    }
    // four legs, body, tail, head with ears
    for (float dx : {-16.0f, -8.0f, 10.0f, 18.0f})
        c.fill([=](float x,
                   float y) { return sdSegment(x, y, cx + dx * s, by, cx + dx * s, by + 20 * s, 3 * s); },
               coat.scaled(0.85f));
    // by already contains bob, so taking it off again holds the tip of the tail still while the
    // body moves. The white tip below uses the same point and must change with it.
    c.fill(
        [=](float x, float y) {
            return sdSegment(x, y, cx - 22 * s, by - 4 * s, cx - 38 * s, by - 22 * s - bob,
                             (tiger ? 3.0f : 6.0f) * s);
        },
        coat);
    if (!tiger)
        c.fill([=](float x, float y) { return sdCircle(x, y, cx - 38 * s, by - 22 * s - bob, 4 * s); },
               pal_("white"));
    c.fill([=](float x, float y) { return sdEllipse(x, y, cx, by, 26 * s, 12 * s); },
           [&](float, float y) { return coat.mix(belly, std::clamp((y - by) / (12 * s), 0.0f, 1.0f)); });
    // Each stripe is clipped to the body's ellipse by the max, so the stripes end at the outline
    // of the back instead of sticking out above it.
    if (tiger)
        for (int i = -2; i <= 2; ++i)
            c.fill(
                [=](float x, float y) {
                    return std::max(
                        sdSegment(x, y, cx + i * 8 * s, by - 12 * s, cx + i * 8 * s + 3 * s, by, 1.5f * s),
                        sdEllipse(x, y, cx, by, 26 * s, 12 * s));
                },
                dark);
    float hx = cx + 24 * s, hy = by - 14 * s;
    for (float e : {-1.0f, 1.0f}) {
        // The base of each ear lies 5 s from the middle of the head and its tip 7 s, so the ears
        // spread outward. The head is painted afterwards and hides their lower ends.
        std::vector<float> ear{hx + e * 5 * s - 4 * s, hy - 6 * s,
                               hx + e * 5 * s + 4 * s, hy - 6 * s,
                               hx + e * 7 * s,         hy - (tiger ? 14.0f : 18.0f) * s};
        c.fill([&](float x, float y) { return sdPolygon(x, y, ear); }, coat);
    }
    c.fill([=](float x, float y) { return sdCircle(x, y, hx, hy, 11 * s); }, coat);
    c.fill([=](float x, float y) { return sdEllipse(x, y, hx + 7 * s, hy + 3 * s, 6 * s, 4.5f * s); }, belly);
    for (float e : {-1.0f, 1.0f})
        c.fill([=](float x,
                   float y) { return sdEllipse(x, y, hx + e * 4 * s + 2 * s, hy - 2 * s, 1.5f * s, 2 * s); },
               dark);
    c.fill([=](float x, float y) { return sdCircle(x, y, hx + 11 * s, hy + 2 * s, 1.6f * s); }, dark);
}

// Returns one row of equal cells, in the order of chars, so a character's place times cellW gives
// its left edge. It takes one byte per cell, so chars must be plain ASCII; a character of several
// bytes would be split.
Canvas PictureRecipes::numberStrip(const std::string& chars, int cellW, int cellH,
                                   const std::string& colour) const {
    Canvas c(cellW * int(chars.size()), cellH);
    Rgba fill = pal_(colour);
    for (int d = 0; d < int(chars.size()); ++d) {
        std::string s(1, chars[size_t(d)]);
        // Text is centred in its cell. The outline is an eighteenth of the cell's height, but at
        // least 1: a cell 36 points high gets 2.
        c.text(plain_, s, cellW * d + cellW / 2.0f, cellH / 2.0f, float(cellW), float(cellH), fill,
               pal_("ink"), std::max(1.0f, cellH / 18.0f));
    }
    return c;
}

Canvas PictureRecipes::particleTexture(int size) const {
    Canvas c(size, size);
    float r = size / 2.0f;
    c.fill([=](float x, float y) { return sdCircle(x, y, r, r, r); },
           [=](float x, float y) {
               // The dot is white throughout and only its alpha falls off, so a colour multiplied
               // onto it comes out unchanged. Halfway to the edge the alpha is 0.25.
               float t = std::hypot(x - r, y - r) / r;
               return Rgba{1, 1, 1, std::clamp((1 - t) * (1 - t), 0.0f, 1.0f)};
           });
    return c;
}

// Picks the painter by the entry's recipe word. The canvas must already have its final size,
// because the painters lay themselves out by it. On false the error is set, or left to the world
// recipes, and the canvas may be partly painted, so it should not be used.
bool PictureRecipes::draw(const rapidjson::Value& e, Canvas& c, std::string& error) const {
    std::string recipe = str(e, "recipe");
    std::string text = str(e, "text"), st = str(e, "style"), colour = str(e, "color");
    if (recipe == "panel") {
        // Members that are not strings are skipped, and a missing or different "lines" member
        // leaves the list empty; neither is an error.
        std::vector<std::string> lines;
        auto it = e.FindMember("lines");
        if (it != e.MemberEnd() && it->value.IsArray())
            for (const auto& line : it->value.GetArray())
                if (line.IsString()) lines.push_back(line.GetString());
        panel(c, st, str(e, "title"), lines);
    } else if (recipe == "button")
        button(c, st, text, flag(e, "lit"));
    else if (recipe == "medal")
        medal(c, st, text, str(e, "icon"));
    else if (recipe == "word")
        word(c, text, colour, flag(e, "banner"));
    else if (recipe == "seal")
        seal(c, text, st, flag(e, "round"));
    else if (recipe == "card")
        card(c, text, st);
    else if (recipe == "icon") {
        if (!icon(c, str(e, "shape"), colour, str(e, "glyph"))) {
            error = "unknown icon shape \"" + str(e, "shape") + "\"";
            return false;
        }
    } else if (recipe == "bar")
        bar(c, st, flag(e, "vertical"));
    else if (recipe == "head")
        head(c, num(e, "hero", 1), c.width() / 2.0f, c.height() / 2.0f,
             std::min(c.width(), c.height()) / 2.0f - 1);
    else if (recipe == "portrait")
        portrait(c, num(e, "hero", 1), flag(e, "frame"));
    else if (recipe == "figure")
        person(c, num(e, "hero", 1), str(e, "dir", "s"), num(e, "step"), c.width() / 2.0f, c.height() - 3.0f,
               c.height() / 66.0f, 0, str(e, "robe"));
    else if (recipe == "fighter") {
        // stance bobs, an attack leans in and strides, a fall tips over
        int k = num(e, "frame", 1), n = std::max(1, num(e, "frames", 1));
        std::string pose = str(e, "pose", "stand");
        // Over 4 frames a fall tips by 0.36, 0.73, 1.09 and 1.45 radians, the last being about 83
        // degrees, almost flat. An attack leans the other way, furthest halfway through, and is
        // upright again on its last frame.
        float tilt = pose == "fall"     ? 1.45f * k / n
                     : pose == "attack" ? -0.35f * std::sin(3.14159f * k / n)
                                        : 0;
        // An attack alternates between the two strides, with step 2 on odd frames and step 1 on
        // even ones; the other poses keep their feet together.
        int step = pose == "attack" ? 1 + k % 2 : 0;
        float bob = pose == "stand" ? 2.0f * std::sin(6.283f * k / n) : 0;
        // a falling figure pivots on its feet at the left so that it lands inside the frame
        bool fall = pose == "fall";
        // A falling figure is drawn smaller, because its length has to fit across the canvas: at a
        // height of 100 its scale is 1 instead of 1.25.
        float cx = fall ? c.width() * 0.22f : c.width() / 2.0f, scale = c.height() / (fall ? 100.0f : 80.0f);
        person(c, num(e, "hero", 1), str(e, "dir", "ws"), step, cx, c.height() - 6.0f + bob, scale, tilt,
               str(e, "robe"));
    } else if (recipe == "beast") {
        beast(c, num(e, "variant"), num(e, "frame", 1), num(e, "frames", 1), flag(e, "backdrop"),
              str(e, "shape"), str(e, "coat"));
    } else if (recipe == "itemicon") {
        if (!itemIcon(c, str(e, "kind"), num(e, "tier"))) {
            error = "unknown item kind \"" + str(e, "kind") + "\"";
            return false;
        }
    } else if (recipe == "tileset") {
        if (!tileset(c, str(e, "kind"))) {
            error = "unknown tile set \"" + str(e, "kind") + "\"";
            return false;
        }
    } else if (recipe == "terrain" || recipe == "tilesheet") {
        // Terrain and tile sheets get the error string themselves, so no message is added here
        // when they fail.
        WorldRecipes world(pal_, brush_);
        if (!(recipe == "terrain" ? world.terrain(c, e, error) : world.tilesheet(c, e, error))) return false;
    } else if (recipe == "bubble")
        bubble(c, str(e, "kind"), num(e, "frame", 1), num(e, "frames", 1));
    else if (recipe == "effect") {
        if (!effect(c, str(e, "kind"), num(e, "frame", 1), num(e, "frames", 1))) {
            error = "unknown effect kind \"" + str(e, "kind") + "\"";
            return false;
        }
    } else if (recipe == "backdrop")
        backdrop(c, str(e, "kind"), unsigned(num(e, "seed", 1)));
    else if (recipe == "cloud")
        cloud(c, unsigned(num(e, "seed", 1)));
    else if (recipe == "logo")
        logo(c, text, str(e, "sub"));
    else if (recipe == "pagoda")
        pagoda(c, str(e, "floor") == "base");
    else if (recipe == "tab")
        tab(c, num(e, "hero", 1), flag(e, "lit"));
    else if (recipe == "talentlines")
        talentLines(c, num(e, "hero", 1));
    else if (recipe == "skillicon")
        skillIcon(c, unsigned(num(e, "seed", 1)), num(e, "hero", 1));
    else if (recipe == "offer")
        offer(c, text, str(e, "price"));
    else {
        error = "unknown recipe \"" + recipe + "\"";
        return false;
    }
    // This comes after the painting because the painters look up colours as they go. The palette
    // keeps its first missing name and has nothing to clear it, so once a lookup has failed, later
    // calls with the same palette fail here as well, still naming that first colour.
    if (!pal_.missing().empty()) {
        error = "palette has no colour \"" + pal_.missing() + "\"";
        return false;
    }
    return true;
}

}  // namespace lodestar::assetgen
