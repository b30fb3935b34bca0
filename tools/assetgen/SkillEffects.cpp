/*
 * Paints one frame of a fighter's move onto a canvas, picked by name and by a time t between 0 and
 * 1. draw takes shared measures from the canvas size, then runs one branch, which describes its
 * shapes as signed distance functions and hands them to the canvas with a colour or a paint. The
 * random numbers are seeded from the name alone, so a grain or spark keeps its character from
 * frame to frame while t supplies the movement. Within a branch the layers go from back to front,
 * so the order of the fills is part of the look. An unknown name returns false with nothing drawn.
 */
#include "tools/assetgen/SkillEffects.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lodestar::assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// A soft round glow of `col`, strongest in the middle.
void glow(Canvas& c, float cx, float cy, float r, Rgba col, float alpha) {
    // The alpha falls with the square of the distance and reaches zero exactly at r, so the disc
    // shows no rim: at half the radius it is still 0.75 of `alpha`. r must be above zero because
    // the paint divides by it.
    c.fill([=](float x, float y) { return sdCircle(x, y, cx, cy, r); },
           [=](float x, float y) {
               float d = std::hypot(x - cx, y - cy) / r;
               return col.withAlpha(std::clamp(alpha * (1 - d * d), 0.0f, 1.0f));
           });
}

// The corners of a regular polygon.
std::vector<float> polygon(float cx, float cy, float r, int n, float rot) {
    // Corners are a flat list x0, y0, x1, y1 and so on, the layout sdPolygon takes. The first
    // corner lies at angle `rot`; y grows downwards, so -kPi / 2 puts it at the top.
    std::vector<float> p;
    for (int i = 0; i < n; ++i) {
        float a = rot + 2 * kPi * float(i) / float(n);
        p.push_back(cx + std::cos(a) * r);
        p.push_back(cy + std::sin(a) * r);
    }
    return p;
}

// A crescent swept from the upper right round to the lower left, its head at `head` radians.
void crescent(Canvas& c, float cx, float cy, float R, float head, float width, Rgba edge, Rgba body,
              float alpha) {
    // The bite is a second circle shifted up and left by R * width on both axes, which leaves the
    // crescent thickest at the lower right. With R = 64 and width = 0.28 the shift is about 18
    // each way, and the radii are about 59 for the disc and 53.5 for the bite.
    float ox = cx - R * width, oy = cy - R * width;
    auto shape = [=](float x, float y) {
        // The larger of one distance and the negated other is the first shape minus the second.
        return std::max(sdCircle(x, y, cx, cy, R * 0.92f),
                        -sdCircle(x, y, ox, oy, R * (0.92f - width * 0.3f)));
    };
    c.fill(shape, [=](float x, float y) {
        // Angle by which a pixel trails the head. Pixels ahead of it, or more than 2.6 radians
        // behind, stay clear, which makes the blade look swept. With head = 1.0, a pixel at -0.3
        // trails by 1.3 and gets half the alpha.
        float behind = head - std::atan2(y - cy, x - cx);
        if (behind < 0 || behind > 2.6f) return body.withAlpha(0);
        // e climbs from 0 on the rim to 1 three pixels inside, turning the edge colour into the
        // body colour.
        float k = behind / 2.6f, e = std::clamp(-shape(x, y) / 3, 0.0f, 1.0f);
        return edge.mix(body, e).withAlpha((1 - k) * alpha);
    });
}

}  // namespace

bool SkillEffects::draw(Canvas& c, const std::string& kind, float t) const {
    // R is half the shorter side, so shapes measured in R suit any canvas size; the few plain
    // pixel widths below do not scale with it.
    const float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
    // Quadratic, so a frame stays bright for long and drops late: 0.75 is left at t = 0.5 and
    // nothing at t = 1.
    const float fade = 1 - t * t;
    // Each frame replays the same random sequence. A branch must therefore draw the same count of
    // numbers in the same order whatever t is, or its particles would jump between frames.
    Rng rng(hashName(kind));
    if (kind == "swordqi") {
        // One long, thin stroke of light drawn out from the middle, with a pale halo and motes.
        float len = R * 0.95f * std::min(1.0f, 0.3f + t * 2);
        // 0.94 and 0.34 form a direction of nearly unit length, about 20 degrees off the
        // horizontal. The stroke runs both ways from the middle, so it is twice len long and
        // reaches full length at t = 0.35.
        float dx = len * 0.94f, dy = len * 0.34f;
        // The halo goes down before the core. Its half-width shrinks from 15 to 3 pixels while the
        // core's goes from 3.8 to 0.8.
        c.fill([=](float x,
                   float y) { return sdSegment(x, y, cx - dx, cy + dy, cx + dx, cy - dy, 12 * fade + 3); },
               pal_("mp").mix(pal_("white"), 0.3f).withAlpha(0.45f * fade));
        c.fill([=](float x,
                   float y) { return sdSegment(x, y, cx - dx, cy + dy, cx + dx, cy - dy, 3 * fade + 0.8f); },
               pal_("white").withAlpha(fade));
        for (int i = 0; i < 8; ++i) {
            // k places a mote along the stroke and off pushes it above or below; the factor 0.5 +
            // t makes it drift away with time.
            float k = rng.range(-1, 1), off = rng.range(-10, 10) * (0.5f + t);
            float px = cx + dx * k, py = cy - dy * k + off;
            c.fill([=](float x, float y) { return sdCircle(x, y, px, py, 1.6f); },
                   pal_("mp").mix(pal_("white"), 0.6f).withAlpha(fade));
        }
    } else if (kind == "goldblade") {
        // A broad golden crescent, with a bright edge and sparks thrown off its head.
        float head = -0.9f + 4.2f * std::min(1.0f, t * 1.4f);
        // The head turns from -0.9 to 3.3 radians and stops at about t = 0.71. The alpha here runs
        // from 1 down to 0.5 only, unlike the sparks, which follow fade to zero.
        crescent(c, cx, cy, R, head, 0.28f, pal_("white"), pal_("gold").mix(pal_("goldLight"), 0.5f),
                 0.5f + 0.5f * fade);
        for (int i = 0; i < 10; ++i) {
            // Sparks trail the head by up to half a radian and move outward by a tenth of R over
            // the run.
            float a = head - rng.range(0, 0.5f), d = R * rng.range(0.8f, 1.0f) + t * R * 0.1f;
            float px = cx + std::cos(a) * d, py = cy + std::sin(a) * d;
            c.fill([=](float x, float y) { return sdCircle(x, y, px, py, 1.8f * fade + 0.5f); },
                   pal_("goldLight").withAlpha(fade));
        }
    } else if (kind == "sand") {
        // Grit whirling outward round a dusty cloud.
        glow(c, cx, cy, R * (0.5f + 0.4f * t), pal_("earth").mix(pal_("parchmentDark"), 0.5f), 0.6f * fade);
        for (int i = 0; i < 40; ++i) {
            // Each grain has its own turning speed, between 2.4 and 4 radians over the run, so the
            // ring shears instead of turning as one piece.
            float a = rng.range(0, 2 * kPi) + t * 4 * rng.range(0.6f, 1.0f);
            // At most 0.55 * 1.3 = 0.715 of R, which keeps the grit on the canvas; the 0.7 on y
            // flattens the whirl.
            float d = R * rng.range(0.15f, 0.55f) * (0.6f + 0.7f * t);
            float px = cx + std::cos(a) * d, py = cy + std::sin(a) * d * 0.7f;
            Rgba grain = rng.uniform() < 0.5f ? pal_("earthDark") : pal_("parchmentDark");
            float r = rng.range(1.0f, 2.2f);
            c.fill([=](float x, float y) { return sdCircle(x, y, px, py, r); }, grain.withAlpha(fade));
        }
    } else if (kind == "ice") {
        // Frost shards springing out of a cold ring.
        float grow = std::min(1.0f, 0.2f + t * 1.6f);
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, R * (0.3f + 0.5f * t)); }, 2,
                 pal_("mist").withAlpha(0.8f * fade));
        for (int i = 0; i < 7; ++i) {
            // Neighbouring shards are about 0.9 radians apart, so a jitter of 0.2 either way
            // cannot make them swap places.
            float a = 2 * kPi * float(i) / 7 + rng.range(-0.2f, 0.2f), l = R * rng.range(0.55f, 0.9f) * grow;
            float bx = cx + std::cos(a) * l, by = cy + std::sin(a) * l;
            // (sx, sy) is perpendicular to the shard and gives it its half-width. The widest point
            // lies 35% of the way out, which makes a kite with a long tip.
            float sx = -std::sin(a) * R * 0.09f, sy = std::cos(a) * R * 0.09f;
            float mx = cx + std::cos(a) * l * 0.35f, my = cy + std::sin(a) * l * 0.35f;
            std::vector<float> shard{cx, cy, mx + sx, my + sy, bx, by, mx - sx, my - sy};
            // These lambdas hold the shard by reference, so they are valid only until this turn of
            // the loop ends.
            c.fill([&](float x, float y) { return sdPolygon(x, y, shard); },
                   [&](float x, float y) {
                       // k is near 0 at the middle and near 1 at the tip, so the share of white
                       // grows from 0.15 to about 0.75.
                       float k = std::hypot(x - cx, y - cy) / (l + 1);
                       return pal_("mp").mix(pal_("white"), 0.15f + 0.6f * k).withAlpha(fade);
                   });
            c.stroke([&](float x, float y) { return sdPolygon(x, y, shard); }, 1,
                     pal_("white").withAlpha(fade));
        }
        // Comes last to cover the point where the shards meet.
        glow(c, cx, cy, R * 0.35f, pal_("white"), 0.7f * fade);
    } else if (kind == "swarm") {
        // Gu insects: dark bodies with pale wings, circling and spreading.
        glow(c, cx, cy, R * 0.7f, pal_("jadeDark"), 0.35f * fade);
        for (int i = 0; i < 22; ++i) {
            // Odd insects circle one way and even ones the other, which keeps the cloud from
            // looking like a turning disc.
            float a = rng.range(0, 2 * kPi) + t * 5 * (i % 2 ? 1 : -1),
                  d = R * rng.range(0.1f, 0.65f) * (0.5f + t);
            float px = cx + std::cos(a) * d, py = cy + std::sin(a) * d * 0.8f;
            float flap = 1.5f + 1.2f * std::fabs(std::sin((t * 6 + float(i)) * kPi));
            // Wings first, then the body over them; flap moves between 1.5 and 2.7 and sets both
            // the length and the height of the wings.
            c.fill([=](float x, float y) { return sdEllipse(x, y, px, py - 1.5f, flap + 1.2f, flap * 0.6f); },
                   pal_("jadeLight").withAlpha(0.6f * fade));
            c.fill([=](float x, float y) { return sdEllipse(x, y, px, py, 2.2f, 1.4f); },
                   pal_("ink").withAlpha(fade));
        }
    } else if (kind == "soulmark") {
        // A sigil of two rings and a turning triangle that closes on its mark.
        float r = R * (0.85f - 0.35f * t);
        glow(c, cx, cy, r, pal_("inkSoft").mix(pal_("sealDark"), 0.4f), 0.5f * fade);
        Rgba ink = pal_("sealLight").mix(pal_("mp"), 0.45f);
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, 2.5f, ink.withAlpha(fade));
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r * 0.72f); }, 1.5f,
                 ink.withAlpha(fade));
        // A third of a turn maps the triangle onto itself, so it ends in the pose it started in.
        // Its corners at 0.7 r sit just inside the inner ring at 0.72 r.
        std::vector<float> tri = polygon(cx, cy, r * 0.7f, 3, -kPi / 2 + t * 2 * kPi / 3);
        c.stroke([&](float x, float y) { return sdPolygon(x, y, tri); }, 2, ink.withAlpha(fade));
        glow(c, cx, cy, R * 0.18f * (1 + t), pal_("white"), 0.8f * fade);
    } else if (kind == "bloodmoon") {
        // A red moon swelling, its face mottled, drops of blood falling from its rim.
        float r = R * (0.45f + 0.3f * t);
        glow(c, cx, cy, R * 0.98f, pal_("seal"), 0.45f * fade);
        c.fill(
            [=](float x, float y) { return sdCircle(x, y, cx, cy, r); },
            [&](float x, float y) {
                // The mottling is sampled in canvas coordinates with a fixed seed, so the pattern
                // stays still while the disc grows over it.
                return pal_("seal").mix(pal_("sealDark"), fbm(x / 10, y / 10, 11, 3)).withAlpha(0.95f * fade);
            });
        c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, 2,
                 pal_("sealLight").withAlpha(fade));
        for (int i = 0; i < 6; ++i) {
            float px = cx + rng.range(-0.7f, 0.7f) * r, drop = t * R * rng.range(0.3f, 0.6f);
            // The root gives the height of the lower rim at this x: for r = 50 and an offset of 30
            // it is 40 below the centre. The drop then falls from there and its trail reaches back
            // to the rim.
            float py = cy + std::sqrt(std::max(0.0f, r * r - (px - cx) * (px - cx))) + drop;
            c.fill([=](float x, float y) { return sdSegment(x, y, px, py - drop, px, py, 1.8f); },
                   pal_("sealDark").withAlpha(fade));
        }
    } else if (kind == "quake") {
        // Cracks running out from the foot of the picture, stones and dust thrown up.
        float by = h * 0.8f, run = std::min(1.0f, 0.2f + t * 2);
        glow(c, cx, by, R * (0.5f + 0.5f * t), pal_("earth"), 0.5f * fade);
        for (int i = 0; i < 5; ++i) {
            // The five directions lie between 198 and 342 degrees, where the sine is negative.
            // Subtracting it below moves each step slightly down, so the cracks spread sideways
            // over the ground.
            float a = kPi + kPi * (float(i) + 0.5f) / 5;
            float x0 = cx, y0 = by;
            for (int s = 0; s < 4; ++s) {
                float step = R * 0.22f * run;
                // The sideways jitter is not scaled by run, so the kinks keep their size while the
                // crack lengthens. Each of the four pieces is thinner than the last.
                float x1 = x0 + std::cos(a) * step * 1.6f + rng.range(-4, 4),
                      y1 = y0 - std::sin(a) * step * 0.3f;
                c.fill(
                    [=](float x, float y) { return sdSegment(x, y, x0, y0, x1, y1, 1.8f - 0.3f * float(s)); },
                    pal_("ink").withAlpha(fade));
                x0 = x1;
                y0 = y1;
            }
        }
        for (int i = 0; i < 9; ++i) {
            float px = cx + rng.range(-0.8f, 0.8f) * R, up = rng.range(0.4f, 1.0f) * R * 1.2f;
            // Throw and fall: a stone with up = 0.48 R peaks at t = 0.48 and is back near the
            // ground at the end, while one with 1.2 R is still rising.
            float py = by - up * t + 0.5f * R * t * t, s = rng.range(3, 6);
            std::vector<float> stone = polygon(px, py, s, 5, rng.range(0, kPi) + t * 3);
            c.fill([&](float x, float y) { return sdPolygon(x, y, stone); }, pal_("rock").withAlpha(fade));
        }
    } else if (kind == "talisman") {
        // A paper charm, yellow with a red seal written down it, glowing as it settles.
        float tilt = (1 - t) * 0.5f, hw = R * 0.28f, hh = R * 0.62f;
        // Instead of turning the charm, each sample point is turned back by the tilt and tested
        // against an upright rectangle.
        auto rect = [=](float x, float y) {
            float dx = x - cx, dy = y - cy, s = std::sin(tilt), co = std::cos(tilt);
            return sdRoundRect(cx + dx * co + dy * s, cy - dx * s + dy * co, cx, cy, hw, hh, 2);
        };
        glow(c, cx, cy, R * 0.9f, pal_("goldLight"), 0.4f * fade);
        c.fill(rect, pal_("parchmentLight").mix(pal_("goldLight"), 0.5f).withAlpha(fade));
        c.stroke(rect, 1.2f, pal_("seal").withAlpha(fade));
        for (int i = 0; i < 4; ++i) {
            // The strokes start at -0.75, -0.3, 0.15 and 0.6 of hh and drop by 0.25, so the last
            // ends at 0.85, inside the paper. wob slants a stroke without taking it past 0.9 of
            // hw.
            float y0 = -hh * 0.75f + float(i) * hh * 0.45f, wob = rng.range(-0.4f, 0.4f) * hw;
            c.fill(
                [=](float x, float y) {
                    // The same turn as in rect, but left relative to the centre because the
                    // stroke's coordinates are too. Change both together or the writing slides off
                    // the paper.
                    float dx = x - cx, dy = y - cy, s = std::sin(tilt), co = std::cos(tilt);
                    float rx = dx * co + dy * s, ry = -dx * s + dy * co;
                    return sdSegment(rx, ry, -hw * 0.5f + wob, y0, hw * 0.5f - wob, y0 + hh * 0.25f, 1.6f);
                },
                pal_("seal").withAlpha(fade));
        }
    } else if (kind == "wind") {
        // Three swept arcs turning round the middle: a whirlwind.
        for (int i = 0; i < 3; ++i) {
            float r = R * (0.35f + 0.2f * float(i)) * (0.7f + 0.3f * t);
            // 2.1 is close to a third of a turn, which spaces the three arcs evenly.
            float a0 = t * 5 + float(i) * 2.1f;
            c.fill(
                [=](float x, float y) {
                    float a = std::atan2(y - cy, x - cx) - a0;
                    // fmod keeps the sign of its first argument. a0 reaches about 9.2, so the
                    // angle can fall to about -12.3; adding two full turns (12.57) keeps the
                    // result between 0 and a full turn.
                    a = std::fmod(a + 4 * kPi, 2 * kPi);
                    float ring = std::fabs(std::hypot(x - cx, y - cy) - r) - 2.2f;
                    // The half-width tapers from 3.5 at the start of the arc to 2.2 at its end;
                    // the huge distance marks the rest of the circle as outside.
                    return a < 2.2f ? ring - 1.3f * (1 - a / 2.2f) : 1e9f;
                },
                pal_("white").mix(pal_("jadeLight"), 0.35f).withAlpha(0.9f * fade));
        }
    } else if (kind == "water") {
        // A splash: drops thrown up in an arc and a ripple widening beneath.
        c.stroke(
            [=](float x, float y) {
                return sdEllipse(x, y, cx, cy + R * 0.45f, R * (0.3f + 0.6f * t), R * (0.1f + 0.2f * t));
            },
            2, pal_("water").mix(pal_("white"), 0.4f).withAlpha(fade));
        for (int i = 0; i < 14; ++i) {
            // Angles stop 0.15 short of the horizontal, so each drop leaves with some upward speed
            // before the t * t term pulls it down.
            float a = rng.range(0.15f, kPi - 0.15f), v = R * rng.range(0.5f, 1.0f);
            float px = cx + std::cos(a) * v * t,
                  py = cy + R * 0.4f - std::sin(a) * v * 1.2f * t + R * 0.9f * t * t;
            float r = rng.range(2.5f, 5.0f) * (1 - 0.4f * t);
            c.fill([=](float x, float y) { return sdCircle(x, y, px, py, r); },
                   pal_("water").mix(pal_("waterDeep"), rng.uniform()).withAlpha(fade));
        }
    } else if (kind == "feather") {
        // Plumes like blades, fanning out from the middle.
        for (int i = 0; i < 5; ++i) {
            // The gap between plumes opens from 0.18 to 0.45 radians. The middle one (i = 2)
            // points straight up and the outer pair ends 0.9 radians to either side.
            float a = -kPi / 2 + (float(i) - 2) * 0.45f * (0.4f + 0.6f * t);
            float l = R * (0.5f + 0.35f * std::min(1.0f, t * 2));
            float bx = cx + std::cos(a) * l, by = cy + R * 0.35f + std::sin(a) * l;
            float ax = cx, ay = cy + R * 0.35f;
            c.fill([=](float x, float y) { return sdSegment(x, y, ax, ay, bx, by, R * 0.09f); },
                   pal_("jade").mix(pal_("mp"), float(i) / 5).withAlpha(0.85f * fade));
            c.fill([=](float x, float y) { return sdSegment(x, y, ax, ay, bx, by, 0.8f); },
                   pal_("white").withAlpha(fade));
        }
    } else if (kind == "shell") {
        // The plates of a tortoise's shell drawn over a rounded guard.
        float r = R * (0.6f + 0.25f * std::min(1.0f, t * 2));
        glow(c, cx, cy, r * 1.15f, pal_("jadeLight"), 0.45f * fade);
        c.stroke([=](float x, float y) { return sdEllipse(x, y, cx, cy, r, r * 0.85f); }, 2.5f,
                 pal_("bronzeLight").withAlpha(fade));
        std::vector<float> mid = polygon(cx, cy, r * 0.32f, 6, 0);
        c.stroke([&](float x, float y) { return sdPolygon(x, y, mid); }, 1.8f,
                 pal_("bronze").withAlpha(fade));
        for (int i = 0; i < 6; ++i) {
            float a = kPi / 3 * float(i);
            // The ribs use the same angles and the same 0.32 r as the hexagon, so each starts on
            // one of its corners and ends just inside the outline.
            float ax = cx + std::cos(a) * r * 0.32f, ay = cy + std::sin(a) * r * 0.32f;
            float bx = cx + std::cos(a) * r * 0.95f, by = cy + std::sin(a) * r * 0.8f;
            c.fill([=](float x, float y) { return sdSegment(x, y, ax, ay, bx, by, 1.2f); },
                   pal_("bronze").withAlpha(fade));
        }
    } else if (kind == "wave") {
        // Dark rings of sound spreading out, one after another.
        for (int i = 0; i < 3; ++i) {
            // Wrapping at 1 sends a ring that has reached the outside back to the middle. At t =
            // 0.5 the three stand at 0.5, 0.83 and 0.17 of the way.
            float k = std::fmod(t + float(i) / 3, 1.0f), r = R * (0.15f + 0.8f * k);
            c.stroke([=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, 3 * (1 - k) + 1,
                     pal_("sealDark").mix(pal_("inkSoft"), k).withAlpha(fade * (1 - k * 0.7f)));
        }
    } else if (kind == "hellfire") {
        // Dark red flames with a black heart, flickering.
        for (int i = 0; i < 3; ++i) {
            // The layers shrink to 1, 0.72 and 0.44 and are painted from large to small, so the
            // dark heart ends up on top.
            float s = (1 - 0.28f * float(i)) * (0.8f + 0.2f * fade);
            float flick = std::sin((t * 2 + 0.3f * float(i)) * 2 * kPi) * R * 0.07f;
            Rgba col = i == 0   ? pal_("seal").withAlpha(0.7f * fade + 0.2f)
                       : i == 1 ? pal_("sealDark")
                                : pal_("ink");
            // Only the top corner moves with flick, so the foot of the flame stands still.
            std::vector<float> p{cx + flick, cy - R * 0.88f * s, cx + R * 0.45f * s, cy + R * 0.2f * s,
                                 cx,         cy + R * 0.62f * s, cx - R * 0.45f * s, cy + R * 0.2f * s};
            // Subtracting a constant from the distance swells the polygon and rounds its corners.
            c.fill([&](float x, float y) { return sdPolygon(x, y, p) - R * 0.12f * s; },
                   col.withAlpha(col.a * fade));
        }
    } else {
        // Reached before any fill, so the canvas is unchanged for an unknown kind.
        return false;
    }
    return true;
}

}  // namespace lodestar::assetgen
