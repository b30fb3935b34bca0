/*
 * Synthesises sounds from JSON recipes into mono float samples and encodes such samples as Ogg
 * Vorbis. render() picks the path by recipe: a list of single notes, an ambient loop, or a tune,
 * which goes on to theme() when it gives a positive length. All paths size and clear the buffer
 * first, mix notes into it through voice(), and call finish() last, since the level can only be
 * set once everything has been added. Looping pieces treat the buffer as a ring, so tails that run
 * past the end sound at the start. Random choices are seeded from the entry's name, so renaming an
 * entry changes its sound.
 */
#include "tools/assetgen/AudioRecipes.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Canvas.h"

namespace lodestar::assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// Turns a name such as "D4", "F#3" or "Bb3" into hertz by way of the MIDI number, where 69 is A4
// at 440 Hz. D4 gives 12 * 5 + 2 = 62, seven semitones below A4, so about 293.7 Hz. Without an
// octave digit octave 4 is used. A name that does not start with A to G returns 0, which callers
// can test as an error.
float noteFrequency(const std::string& n) {
    // Semitones above C, because octave numbers change at C and not at A.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (n.empty() || n[0] < 'A' || n[0] > 'G') return 0;
    int semi = base[n[0] - 'A'];
    size_t i = 1;
    if (i < n.size() && n[i] == '#')
        semi++, i++;
    else if (i < n.size() && n[i] == 'b')
        semi--, i++;
    int octave = i < n.size() ? std::atoi(n.c_str() + i) : 4;
    int midi = 12 * (octave + 1) + semi;
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

// Adds one note into `buf` at sample `start`; with `ring` set the note wraps around the end.
void voice(std::vector<float>& buf, bool ring, const std::string& inst, float freq, long start, float len,
           float gain, unsigned seed) {
    // Notes are added to what the buffer already holds, so they can overlap and be written in any
    // order. The len is in seconds. An instrument name that matches no branch adds nothing and
    // raises no error.
    const int sr = AudioRecipes::kRate;
    long n = long(len * sr);
    Rng rng(seed);
    auto put = [&](long i, float v) {
        long k = start + i;
        // Wrapping needs a start that is not negative, as % keeps the sign. Without the ring,
        // samples outside the buffer are dropped by the test below.
        if (ring) k %= long(buf.size());
        if (k >= 0 && k < long(buf.size())) buf[size_t(k)] += v * gain;
    };
    if (inst == "qin" || inst == "pipa") {
        // Karplus-Strong string: a noise burst circulating through a damped delay line
        bool pipa = inst == "pipa";
        // The delay line holds one period of the note, so its length sets the pitch; at least two
        // cells are needed for the averaging below.
        int period = std::max(2, int(sr / freq));
        std::vector<float> line(static_cast<size_t>(period));
        float prev = 0;
        for (auto& v : line) {
            float r = rng.range(-1, 1);
            // The pipa starts from raw noise and sounds bright, while the qin's noise is smoothed
            // first for a softer pluck.
            prev = pipa ? r : prev * 0.55f + r * 0.45f;
            v = prev;
        }
        float damp = pipa ? 0.994f : 0.9975f;
        // The string rings on after its written length, for 0.4 s or 1.2 s. From sample n on it
        // also fades with a time constant of 0.12 s, so it is down to about 4 % when the shorter
        // tail ends.
        long tail = n + long(sr * (pipa ? 0.4f : 1.2f));
        for (long i = 0; i < tail; ++i) {
            size_t a = size_t(i % period), b = size_t((i + 1) % period);
            float out = line[a];
            // Averaging two neighbouring cells takes off the high overtones a little more on each
            // round, and damp lowers the whole, as in a real string. The output has to be read
            // before this line overwrites the cell.
            line[a] = 0.5f * (line[a] + line[b]) * damp;
            float env = i < n ? 1.0f : std::exp(-float(i - n) / (sr * 0.12f));
            put(i, out * env * 0.9f);
        }
    } else if (inst == "dizi") {
        float phase = 0, att = 0.04f * sr, rel = 0.09f * sr;
        float lp = 0;
        for (long i = 0; i < n + long(rel); ++i) {
            float t = float(i) / sr;
            // Vibrato of 0.6 % at 5.5 Hz sets in after 0.15 s, so short notes stay straight.
            float vib = t > 0.15f ? 0.006f * std::sin(2 * kPi * 5.5f * t) : 0;
            // The phase is summed step by step, so a changing frequency bends the pitch without a
            // jump in the wave.
            phase += 2 * kPi * freq * (1 + vib) / sr;
            float env = std::min(1.0f, i / att) * (i < n ? 1.0f : std::max(0.0f, 1 - (i - n) / rel));
            // Smoothed noise mixed in below gives the breath of a flute.
            lp = lp * 0.7f + rng.range(-1, 1) * 0.3f;
            float v =
                std::sin(phase) + 0.32f * std::sin(2 * phase) + 0.12f * std::sin(3 * phase) + 0.18f * lp;
            put(i, v * env * 0.45f);
        }
    } else if (inst == "bell") {
        static const float partial[4] = {1.0f, 2.76f, 5.40f, 8.93f};
        // The bell sounds for at least 1.2 s, however short the note is.
        long tail = long(sr * std::max(len, 1.2f));
        for (long i = 0; i < tail; ++i) {
            float t = float(i) / sr, v = 0;
            // The partials are not whole multiples of the pitch, which gives the metallic tone.
            // Higher ones start weaker and die faster: the decay rates are 2.5, 5.5, 8.5 and 11.5
            // per second.
            for (int p = 0; p < 4; ++p)
                v += std::sin(2 * kPi * freq * partial[p] * t) * std::exp(-t * (2.5f + 3.0f * p)) / (1 + p);
            // A ramp over the first 40 samples keeps the strike from clicking.
            put(i, v * 0.5f * std::min(1.0f, i / 40.0f));
        }
    } else if (inst == "drum") {
        // The note's length is not used here; a drum hit takes 0.45 s whatever is asked for, and
        // the wood block below 0.12 s.
        long tail = long(sr * 0.45f);
        float phase = 0;
        for (long i = 0; i < tail; ++i) {
            float t = float(i) / sr;
            // The pitch starts at 2.2 times freq and falls quickly to it, so a drum at 70 Hz
            // begins at 154 Hz.
            phase += 2 * kPi * (freq * (1 + 1.2f * std::exp(-t * 30))) / sr;
            float v = std::sin(phase) * std::exp(-t * 9) + rng.range(-1, 1) * std::exp(-t * 60) * 0.4f;
            put(i, v * 0.9f);
        }
    } else if (inst == "wood") {
        long tail = long(sr * 0.12f);
        for (long i = 0; i < tail; ++i) {
            float t = float(i) / sr;
            put(i, (std::sin(2 * kPi * freq * t) * 0.8f + rng.range(-1, 1) * 0.2f) * std::exp(-t * 55));
        }
    } else if (inst == "noise") {
        // a swept breath: slashes, crumbling and wind
        float lp = 0, bp = 0;
        for (long i = 0; i < n; ++i) {
            float t = float(i) / n;
            // The filter opens from 0.3 to 1.7 times its base setting over the note. The clamp
            // keeps the coefficient between 0 and 1, where the one-pole filters below are stable.
            float cut = std::clamp(freq / sr * (0.3f + 1.4f * t), 0.01f, 0.9f);
            float r = rng.range(-1, 1);
            lp += cut * (r - lp);
            bp += cut * (lp - bp);
            // The difference of the two low-passes leaves a band of noise, and the half sine makes
            // it start and end at silence.
            put(i, (lp - bp) * 2.2f * std::sin(kPi * t));
        }
    }
}

// The five steps of a mode in semitones above its root, ascending from 0; degreeFrequency() relies
// on there being exactly five.
struct ModeScale {
    std::vector<int> semis;
};

// Builds a mode by starting the gong scale on another of its notes. For "shang" the start is 2, so
// the steps become 0, 2, 5, 7 and, wrapped up an octave, 0 - 2 + 12 = 10. An unknown name gives
// gong.
ModeScale pentatonic(const std::string& mode) {
    static const int gong[5] = {0, 2, 4, 7, 9};
    int rot = mode == "shang" ? 1 : mode == "jue" ? 2 : mode == "zhi" ? 3 : mode == "yu" ? 4 : 0;
    ModeScale s;
    for (int i = 0; i < 5; ++i) {
        int k = (i + rot) % 5;
        int semi = gong[k] - gong[rot] + (k < rot ? 12 : 0);
        s.semis.push_back(semi);
    }
    return s;
}

// Maps any whole degree to hertz; 0 is the root and 5 the root an octave up.
float degreeFrequency(float root, const ModeScale& s, int degree) {
    // Division rounded down, so that idx stays within 0 to 4 below the root as well: degree -1
    // gives octave -1 and index 4, the scale note just under the root. Plain division would give
    // index -1. The bass lines stay at or above 0, but the theme's counter-voice goes below it.
    int oct = degree >= 0 ? degree / 5 : -((-degree + 4) / 5);
    int idx = degree - oct * 5;
    return root * std::pow(2.0f, (s.semis[size_t(idx)] + 12 * oct) / 12.0f);
}

// The three readers below fall back to a default, or to false, when a key is missing or has
// another type. The value passed in has to be a JSON object.
std::string strOf(const rapidjson::Value& v, const char* k, const char* d) {
    auto it = v.FindMember(k);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : d;
}
float numOf(const rapidjson::Value& v, const char* k, float d) {
    auto it = v.FindMember(k);
    return it != v.MemberEnd() && it->value.IsNumber() ? float(it->value.GetDouble()) : d;
}
bool flagOf(const rapidjson::Value& v, const char* k) {
    auto it = v.FindMember(k);
    return it != v.MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

using Phrase = std::vector<std::pair<float, int>>;  // (length in beats, scale degree)

// Four bars of melody: a walk over the mode around `centre`; a cadence phrase ends on the tonic.
Phrase makePhrase(Rng& rng, int centre, bool cadence) {
    // Each row adds up to four beats, one bar, and a 0 ends a row early. The phrase helpers below
    // count on phrases of 16 beats, so a new row has to keep that sum.
    static const float rhythms[5][4] = {
        {1, 1, 1, 1}, {1.5f, 0.5f, 1, 1}, {2, 1, 1, 0}, {0.5f, 0.5f, 1, 2}, {1, 0.5f, 0.5f, 2}};
    Phrase ph;
    int deg = centre + rng.below(3) - 1;
    for (int b = 0; b < 4; ++b) {
        const float* r = rhythms[rng.below(5)];
        // The last bar has the fixed rhythm 2, 1, 1. The random draw above is still made, so it
        // takes its place in the sequence either way.
        if (b == 3) r = rhythms[2];
        for (int i = 0; i < 4 && r[i] > 0; ++i) {
            // Moves by at most two degrees, and the clamp keeps the walk within four of the
            // centre: centre 5 stays in 1 to 9.
            deg = std::clamp(deg + rng.below(5) - 2, centre - 4, centre + 4);
            // The test for i == 3 comes first so that r[4] is never read.
            bool last = b == 3 && (i == 3 || r[i + 1] <= 0);
            // Degree 5 is the tonic an octave above the root. Without a cadence the phrase ends
            // one degree over its centre and stays open.
            if (last) deg = cadence ? 5 : centre + 1;
            ph.push_back({r[i], deg});
        }
    }
    return ph;
}

Phrase transposed(Phrase p, int k) {
    // The phrase came in by value, so the caller's copy is left as it was. Shifts are in scale
    // degrees, so 5 is a full octave in any mode.
    for (auto& n : p)
        n.second += k;
    return p;
}

// Mirrored around the phrase's first note, keeping its last note (the cadence) in place.
Phrase inverted(Phrase p) {
    // The phrase may not be empty. With a first note of 5, a 7 becomes 2 * 5 - 7 = 3; results are
    // held within 1 to 11.
    int axis = p.front().second;
    for (size_t i = 0; i + 1 < p.size(); ++i)
        p[i].second = std::clamp(2 * axis - p[i].second, 1, 11);
    return p;
}

// Long notes split into a note and a passing note toward the next one.
Phrase ornamented(const Phrase& p, Rng& rng) {
    Phrase out;
    for (size_t i = 0; i < p.size(); ++i) {
        auto [len, deg] = p[i];
        int next = i + 1 < p.size() ? p[i + 1].second : deg;
        // Notes of a beat or more are split two times in three, and the last note never, so the
        // ending survives. Both halves together keep the old length, so the phrase still fills its
        // bars.
        if (len >= 1 && i + 1 < p.size() && rng.below(3) > 0) {
            out.push_back({len / 2, deg});
            // The passing note lies one degree toward the next note. When both are equal, a random
            // neighbour above or below is taken.
            out.push_back({len / 2, deg + (next > deg ? 1 : next < deg ? -1 : (rng.below(2) ? 1 : -1))});
        } else {
            out.push_back({len, deg});
        }
    }
    return out;
}

// The first two bars twice, the second time a step higher, then the phrase's close.
Phrase fragmented(const Phrase& p) {
    Phrase head;
    float t = 0;
    for (auto& n : p) {
        // t is the beat at which the note starts, so this takes the notes that begin in the first
        // two bars.
        if (t < 8) head.push_back(n);
        t += n.first;
    }
    Phrase out = head;
    float len = 0;
    for (auto& n : head)
        len += n.first;
    // The raised repeat stops at beat 12, so it brings only the first of its two bars and leaves
    // four beats for the close.
    for (auto& n : transposed(head, 1))
        if (len < 12) out.push_back(n), len += n.first;
    float close = 0;  // the close is the phrase's last bar
    Phrase last;
    // Walks back from the end until four beats are gathered, inserting at the front to keep the
    // notes in playing order.
    for (auto it = p.rbegin(); it != p.rend() && close < 4; ++it)
        last.insert(last.begin(), *it), close += it->first;
    float room = 16 - len;
    for (auto& n : last)
        if (room > 0) {
            // Notes are cut to the room left, and any remainder after the loop lengthens the last
            // one, so the result has 16 beats again.
            float l = std::min(n.first, room);
            out.push_back({l, n.second});
            room -= l;
        }
    if (room > 0) out.back().first += room;
    return out;
}

// Normalises with a gentle saturation; the target leaves head room for the codec's overshoot.
void finish(std::vector<float>& buf, float peakTarget) {
    // The tiny starting value keeps a silent buffer from dividing by zero below.
    float peak = 1e-6f;
    for (float v : buf)
        peak = std::max(peak, std::fabs(v));
    float k = peakTarget / peak;
    // peakTarget is the level going into the curve, not the one coming out. A target of 0.55 gives
    // tanh(0.605) / tanh(1.1), a peak of about 0.68. Loud samples are pressed together more than
    // quiet ones.
    for (float& v : buf)
        v = std::tanh(v * k * 1.1f) / std::tanh(1.1f);
}

}  // namespace

// Fills out with samples at kRate, or returns false with the reason in error. On failure out may
// already be resized or partly filled, so it should not be used then.
bool AudioRecipes::render(const rapidjson::Value& e, std::vector<float>& out, std::string& error) const {
    std::string recipe = strOf(e, "recipe", "");
    std::string name = strOf(e, "name", "");
    unsigned seed = hashName(name);
    if (recipe == "sfx") {
        auto notes = e.FindMember("notes");
        if (notes == e.MemberEnd() || !notes->value.IsArray()) {
            error = name + ": a sound needs \"notes\"";
            return false;
        }
        float end = 0;
        for (auto& n : notes->value.GetArray()) {
            // All notes are checked in this first pass, so the second one can read their fields
            // without testing types again.
            if (!n.IsArray() || n.Size() != 5 || !n[0].IsString() || !n[1].IsString() || !n[2].IsNumber() ||
                !n[3].IsNumber() || !n[4].IsNumber()) {
                error = name + ": a note is [instrument, pitch, start, length, gain]";
                return false;
            }
            end = std::max(end, float(n[2].GetDouble() + n[3].GetDouble()));
        }
        // 0.35 s is added after the last written end for the tails; what rings longer is cut, as
        // these notes do not wrap.
        out.assign(size_t((end + 0.35f) * kRate), 0.0f);
        unsigned k = 0;
        for (auto& n : notes->value.GetArray()) {
            float f = noteFrequency(n[1].GetString());
            if (f <= 0) {
                error = name + ": bad pitch " + n[1].GetString();
                return false;
            }
            // Each note gets its own seed, so two equal notes do not share the same noise.
            voice(out, false, n[0].GetString(), f, long(n[2].GetDouble() * kRate), float(n[3].GetDouble()),
                  float(n[4].GetDouble()), seed + k++);
        }
        // short fade so the effect never ends on a step
        size_t fade = std::min(out.size(), size_t(kRate / 20));
        // Counts back from the end: the very last sample is multiplied by 0 and earlier ones by
        // ever more.
        for (size_t i = 0; i < fade; ++i)
            out[out.size() - 1 - i] *= float(i) / fade;
        finish(out, 0.62f);
        return true;
    }
    if (recipe == "ambient") return ambient(e, out, error);
    if (recipe != "tune") {
        error = name + ": unknown sound recipe \"" + recipe + "\"";
        return false;
    }
    float root = noteFrequency(strOf(e, "root", "D4"));
    ModeScale scale = pentatonic(strOf(e, "mode", "gong"));
    float beat = 60.0f / numOf(e, "tempo", 90);
    int bars = int(numOf(e, "bars", 8));
    bool loop = flagOf(e, "loop");
    std::string lead = strOf(e, "lead", "dizi"), bass = strOf(e, "bass", "qin");
    bool drums = flagOf(e, "drums");
    Rng rng(seed);
    // A positive "length" selects the long form, where "bars" has no effect.
    if (numOf(e, "length", 0) > 0) return theme(e, out, error);
    // Four beats to the bar: at tempo 90 a beat is 0.667 s, so 8 bars last 21.3 s. A piece that
    // does not loop gets 2.5 s more for its tails.
    long total = long(bars * 4 * beat * kRate);
    out.assign(size_t(total + (loop ? 0 : long(2.5f * kRate))), 0.0f);
    // Melody: two four-bar phrases (A, B) repeated, a random walk over the mode ending on its tonic.
    static const float rhythms[4][4] = {{1, 1, 1, 1}, {1.5f, 0.5f, 1, 1}, {2, 1, 1, 0}, {0.5f, 0.5f, 1, 2}};
    std::vector<std::vector<std::pair<float, int>>> phrases(2);
    for (auto& ph : phrases) {
        int deg = 5 + rng.below(3);
        for (int b = 0; b < 4; ++b) {
            const float* r = rhythms[rng.below(4)];
            if (b == 3) r = rhythms[2];
            for (int i = 0; i < 4 && r[i] > 0; ++i) {
                int step = rng.below(5) - 2;
                deg = std::clamp(deg + step, 2, 10);
                // The last note of the phrase is put on degree 5, the tonic. In the fixed last
                // rhythm that is the third note, i == 2.
                if (b == 3 && (i == 2 || r[i + 1] <= 0 || i == 3)) deg = 5;
                ph.push_back({r[i], deg});
            }
        }
    }
    float t = 0;
    unsigned k = 0;
    for (int b = 0; b < bars; b += 4) {
        auto& ph = phrases[size_t((b / 4) % 2)];
        for (auto& [len, deg] : ph) {
            // Notes sound for 92 % of their length, which leaves a small gap, while t moves on by
            // the full length to stay on the beat.
            voice(out, loop, lead, degreeFrequency(root, scale, deg), long(t * kRate), len * beat * 0.92f,
                  lead == "dizi" ? 0.55f : 0.5f, seed + k++);
            t += len * beat;
        }
    }
    for (int b = 0; b < bars; ++b) {
        for (int half = 0; half < 2; ++half) {
            // The bass changes to degree 3 for the second half of a bar, except in every fourth
            // bar, where it rests on the root to close the phrase.
            int deg = half == 0 ? 0 : ((b % 4 == 3) ? 0 : 3);
            voice(out, loop, bass, degreeFrequency(root / 2, scale, deg),
                  long((b * 4 + half * 2) * beat * kRate), 1.8f * beat, 0.5f, seed + k++);
        }
        if (drums)
            for (int q = 0; q < 4; ++q)
                voice(out, loop, q % 2 ? "wood" : "drum", q % 2 ? 900.0f : 70.0f,
                      long((b * 4 + q) * beat * kRate), 0.2f, q == 0 ? 0.7f : 0.35f, seed + k++);
        if (b % 4 == 0 && flagOf(e, "bells"))
            voice(out, loop, "bell", degreeFrequency(root * 2, scale, 0), long(b * 4 * beat * kRate), 1.5f,
                  0.25f, seed + k++);
    }
    if (!loop) {
        size_t fade = size_t(1.5f * kRate);
        for (size_t i = 0; i < fade && i < out.size(); ++i)
            out[out.size() - 1 - i] *= float(i) / fade;
    }
    finish(out, 0.55f);
    return true;
}

// A place's or a battle's theme: sections of eight bars that develop two phrases (A, B) and a
// contrasting one (C) along a plan (statement, ornament and lift, contrast on the other voice,
// inversion with a counter-voice, the climax an octave up with full percussion) and end with a
// thinning close that leads back to the start, until the piece lasts about "length" seconds
// (60 to 120).
bool AudioRecipes::theme(const rapidjson::Value& e, std::vector<float>& out, std::string& error) const {
    std::string name = strOf(e, "name", "");
    unsigned seed = hashName(name);
    float root = noteFrequency(strOf(e, "root", "D4"));
    ModeScale scale = pentatonic(strOf(e, "mode", "gong"));
    float beat = 60.0f / numOf(e, "tempo", 90);
    std::string lead = strOf(e, "lead", "dizi"), bass = strOf(e, "bass", "qin");
    std::string other = lead == "dizi" ? "pipa" : "dizi";
    bool drums = flagOf(e, "drums"), bells = flagOf(e, "bells");
    // One section is eight bars of four beats, 32 beats in all.
    float sectionSeconds = 32 * beat;
    int sections = int(std::lround(numOf(e, "length", 90) / sectionSeconds));
    // Holds the piece within one to two minutes in whole sections. At tempo 90 a section lasts
    // 21.3 s, so a length of 90 rounds to 4 sections, within the limits of 3 and 5, and the piece
    // runs 85.3 s.
    sections =
        std::clamp(sections, int(std::ceil(60 / sectionSeconds)), int(std::floor(120 / sectionSeconds)));
    if (sections < 1) {
        error = name + ": a theme needs a tempo that fits eight bars into two minutes";
        return false;
    }
    Rng rng(seed);
    // The three phrases are drawn in this order from one generator, so adding or moving a draw
    // changes the melodies of existing themes.
    Phrase a = makePhrase(rng, 5, false), b = makePhrase(rng, 6, true), c = makePhrase(rng, 7, false);
    out.assign(size_t(long(sections * sectionSeconds * kRate)), 0.0f);
    unsigned k = 0;
    auto at = [&](float beats) { return long(beats * beat * kRate); };
    // `tied` holds the phrase's last note over its end (into the start of the piece, on the ring)
    auto play = [&](const std::string& inst, const Phrase& p, float start, int shift, float gain,
                    bool tied = false) {
        float t = start;
        for (size_t i = 0; i < p.size(); ++i) {
            auto [len, deg] = p[i];
            // The last note of a tied phrase is held half a beat too long instead of being
            // shortened.
            float held = tied && i + 1 == p.size() ? len + 0.5f : len * 0.92f;
            voice(out, true, inst, degreeFrequency(root, scale, deg + shift), at(t), held * beat,
                  gain * (inst == "dizi" ? 1.1f : 1.0f), seed + k++);
            t += len;
        }
    };
    for (int s = 0; s < sections; ++s) {
        float s0 = float(s) * 32;
        // the close comes last; the sections before it spread over the plan from the statement to
        // the climax (and go round it again, with fresh ornaments, in a long piece)
        int step = s + 1 == sections ? 5
                   : sections <= 6
                       ? (sections == 2 ? 0 : int(std::lround(float(s) * 4 / float(sections - 2))))
                       : s % 5;
        Phrase first, second;
        std::string voiceOf = lead;
        switch (step) {
            case 0:
                first = a, second = b;
                break;
            case 1:
                first = ornamented(a, rng), second = transposed(b, 1);
                break;
            case 2:
                first = c, second = transposed(ornamented(c, rng), -1), voiceOf = other;
                break;
            case 3:
                first = inverted(a), second = ornamented(b, rng);
                break;
            case 4:
                first = transposed(a, 5), second = transposed(b, 5);
                break;
            default:
                first = fragmented(b), second = a;
                break;
        }
        second.back().second = 5;  // every section closes on the tonic, so any one leads on
        bool last = s + 1 == sections;
        if (last) {
            // the piece does not stop at its end: a pickup on the last beat runs over into the start
            if (second.back().first >= 2) {
                second.back().first -= 1;
                second.push_back({1, a.front().second + 1});
            }
            // The bass answers on beat 31, the last of the section. Held for 1.5 beats, it reaches
            // half a beat past the end and so into the start of the ring.
            voice(out, true, bass, degreeFrequency(root / 2, scale, 4), at(s0 + 31), 1.5f * beat, 0.45f,
                  seed + k++);
        }
        play(voiceOf, first, s0, 0, 0.5f);
        play(voiceOf, second, s0 + 16, 0, 0.5f, last);
        // The shift of -5 on top of the -2 puts this voice seven degrees under the tune, which can
        // lead to negative degrees.
        if (step == 3) play(other, transposed(first, -2), s0, -5, 0.25f);  // a counter-voice below
        if (step == 4) play(other, second, s0 + 16, -5, 0.22f);
        // Eight bars of four beats fill the 32 beats of the section, so nothing here may be longer
        // without overlapping the next one.
        for (int bar = 0; bar < 8; ++bar) {
            float b0 = s0 + float(bar) * 4;
            // bass: half-bar roots, a walking line in the contrast, held notes in the close
            if (step == 2)
                for (int q = 0; q < 4; ++q)
                    voice(out, true, bass, degreeFrequency(root / 2, scale, (bar + q) % 4 == 3 ? 3 : q % 3),
                          at(b0 + q), 0.9f * beat, 0.4f, seed + k++);
            else if (step == 5)
                voice(out, true, bass, degreeFrequency(root / 2, scale, bar % 4 == 3 ? 3 : 0), at(b0),
                      3.6f * beat, 0.45f, seed + k++);
            else
                for (int half = 0; half < 2; ++half)
                    voice(out, true, bass,
                          degreeFrequency(root / 2, scale, half == 0 ? 0 : (bar % 4 == 3 ? 0 : 3)),
                          at(b0 + half * 2), 1.8f * beat, 0.5f, seed + k++);
            // plucked broken chords once the theme has been stated
            if (step == 1 || step == 4)
                for (int q = 0; q < 8; ++q)
                    voice(out, true, lead == "pipa" ? "qin" : "pipa",
                          degreeFrequency(root, scale, (bar % 4 == 3 ? 3 : 0) + (q % 4 == 3 ? 2 : q % 4)),
                          at(b0 + q * 0.5f), 0.4f * beat, 0.16f, seed + k++);
            // percussion: battles drive on, other places mark the bar with a woodblock in the middle sections
            if (drums) {
                for (int q = 0; q < 4; ++q) {
                    // The first beat is always accented; the climax accents the third as well.
                    bool strong = q == 0 || (step == 4 && q == 2);
                    voice(out, true, q % 2 ? "wood" : "drum", q % 2 ? 900.0f : 70.0f, at(b0 + q), 0.2f,
                          strong      ? 0.7f
                          : step == 5 ? 0.2f
                                      : 0.35f,
                          seed + k++);
                }
                if (step == 2 || step == 4)
                    voice(out, true, "wood", 1200.0f, at(b0 + 1.5f), 0.1f, 0.2f, seed + k++);
                if (step == 4 && bar % 2 == 0)
                    voice(out, true, "noise", 5000.0f, at(b0), 0.5f, 0.25f, seed + k++);
            } else if (step >= 1 && step <= 4) {
                voice(out, true, "wood", 700.0f, at(b0), 0.1f, 0.22f, seed + k++);
                if (step == 4) voice(out, true, "drum", 90.0f, at(b0 + 2), 0.2f, 0.25f, seed + k++);
            }
            // Bells ring twice in a section, at bars 0 and 4.
            if (bells && bar % 4 == 0)
                voice(out, true, "bell", degreeFrequency(root * 2, scale, step == 4 ? 2 : 0), at(b0), 1.5f,
                      0.22f, seed + k++);
        }
    }
    finish(out, 0.55f);
    return true;
}

// Ambient loops rendered onto a ring so they repeat without a seam: the forge (bellows breathing,
// crackling coals, now and then a hammer on the anvil), wind in the forest (gusting filtered
// noise with rustling leaves) and rain (a hush of drops over a low rumble).
bool AudioRecipes::ambient(const rapidjson::Value& e, std::vector<float>& out, std::string& error) const {
    std::string name = strOf(e, "name", ""), kind = strOf(e, "kind", "");
    unsigned seed = hashName(name);
    // Limits the loop to between 4 and 60 seconds, 24 when none is given.
    float length = std::clamp(numOf(e, "length", 24), 4.0f, 60.0f);
    size_t n = size_t(length * kRate);
    out.assign(n, 0.0f);
    Rng rng(seed);
    const float period = float(n);
    auto slow = [&](size_t i, float cycles, float phase) {  // whole cycles per loop, so the ring closes
        // Swings between 0 and 1, so it can scale a level directly.
        return 0.5f + 0.5f * std::sin(2 * kPi * cycles * float(i) / period + phase);
    };
    if (kind == "forge") {
        float lp = 0;
        for (size_t i = 0; i < n; ++i) {
            // Squaring makes the pulls short and the pauses long. At the default 24 s there are 8
            // of them.
            float breath = std::pow(slow(i, length / 3, 0), 2.0f);  // a pull of the bellows every 3 s
            lp += 0.02f * (rng.range(-1, 1) - lp);
            // The strong low-pass leaves little level, hence the factor 6. The added 0.2 keeps the
            // fire audible between breaths.
            out[i] += lp * 6 * (0.2f + breath);
        }
        for (int c = 0; c < int(length * 14); ++c)  // coals
            voice(out, true, "noise", rng.range(3000, 7000), long(rng.range(0, period)),
                  rng.range(0.01f, 0.04f), rng.range(0.1f, 0.35f), seed + unsigned(c));
        // Strokes come in threes, 0.45 s apart, with 3.5 to 6 s from one group to the next. A bell
        // rings for 1.2 s, so a late stroke may carry over into the start of the loop.
        for (float t = 2.5f; t < length - 1; t += rng.range(3.5f, 6.0f))  // the hammer
            for (int h = 0; h < 3; ++h) {
                voice(out, true, "bell", 1480.0f, long((t + h * 0.45f) * kRate), 0.3f, 0.35f,
                      seed + unsigned(t * 100) + unsigned(h));
                voice(out, true, "drum", 110.0f, long((t + h * 0.45f) * kRate), 0.1f, 0.3f,
                      seed + unsigned(h));
            }
    } else if (kind == "wind" || kind == "rain") {
        bool rain = kind == "rain";
        float lp = 0, bp = 0;
        for (size_t i = 0; i < n; ++i) {
            // Multiplying waves of 3 and 5 cycles makes gusts of uneven strength, between 0.25 and
            // 1, that still repeat with the loop. Rain keeps one steady level.
            float gust = rain ? 0.7f : 0.25f + 0.75f * std::pow(slow(i, 3, 1) * slow(i, 5, 2), 1.5f);
            // A stronger gust also opens the filter, so the wind gets brighter as it gets louder.
            float cut = rain ? 0.35f : 0.01f + 0.05f * gust;
            float r = rng.range(-1, 1);
            lp += cut * (r - lp);
            bp += cut * (lp - bp);
            out[i] += (rain ? (lp - bp) * 0.5f + bp * 0.8f : (lp - bp) * 3.0f) * gust;
        }
        // 60 drops a second make 1440 in 24 s, against 72 rustles for wind.
        int events = int(length * (rain ? 60 : 3));
        for (int d = 0; d < events; ++d)  // drops, or leaves rustling in a gust
            voice(out, true, "noise", rain ? rng.range(4000, 9000) : rng.range(2000, 4000),
                  long(rng.range(0, period)), rain ? rng.range(0.005f, 0.02f) : rng.range(0.3f, 0.9f),
                  rain ? rng.range(0.1f, 0.4f) : 0.25f, seed + unsigned(d));
    } else {
        error = name + ": unknown ambient kind \"" + kind + "\"";
        return false;
    }
    finish(out, 0.45f);
    return true;
}

// Encodes one channel at kRate. The result is appended to bytes, which is not cleared here, so the
// caller passes an empty string to get a plain file.
bool AudioRecipes::encodeOgg(const std::vector<float>& samples, unsigned serial, std::string& bytes,
                             std::string& error) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.0f) != 0) {
        vorbis_info_clear(&vi);
        error = "vorbis encoder refused the settings";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask keeps the serial from turning negative as an int.
    ogg_stream_init(&os, int(serial & 0x7fffffff));
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    // The page points into memory owned by the stream, so it has to be copied out before the next
    // call on that stream.
    auto take = [&](ogg_page& p) {
        bytes.append(reinterpret_cast<const char*>(p.header), size_t(p.header_len));
        bytes.append(reinterpret_cast<const char*>(p.body), size_t(p.body_len));
    };
    // Flushing here ends the page after the three headers, since Vorbis in Ogg wants the audio to
    // begin on a fresh page.
    while (ogg_stream_flush(&os, &og))
        take(og);
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t chunk = std::min<size_t>(1024, samples.size() - pos);
        if (chunk == 0) {
            // Writing 0 samples tells the encoder that the input has ended, so it can release its
            // last blocks and mark the final packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(chunk));
            std::copy(samples.begin() + long(pos), samples.begin() + long(pos + chunk), buf[0]);
            vorbis_analysis_wrote(&vd, int(chunk));
            pos += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is asked for here, because the bitrate manager takes the block and hands
            // the packets out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    take(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // Once the input is used up, whatever the stream still holds is flushed and the loop is
        // made to end, even if no page carried the end mark.
        if (chunk == 0 && !eos) {
            while (ogg_stream_flush(&os, &og))
                take(og);
            eos = true;
        }
    }
    // Torn down in reverse order of setup; the block and the dsp state refer to vi, so that goes
    // last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

}  // namespace lodestar::assetgen
