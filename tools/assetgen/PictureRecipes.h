#pragma once

#include <SDL_ttf.h>
#include <rapidjson/document.h>

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Palette.h"

namespace lodestar::assetgen {

// Draws one manifest picture from its recipe name and parameters. Unknown recipes and shapes are
// errors, so a typo in the manifest never ships as an empty image.
class PictureRecipes {
  public:
    PictureRecipes(const Palette& palette, TTF_Font* brushFont, TTF_Font* plainFont)
        : pal_(palette), brush_(brushFont), plain_(plainFont) {}

    bool draw(const rapidjson::Value& entry, Canvas& out, std::string& error) const;
    // The bitmap number fonts: the characters side by side in cells of cellW x cellH.
    Canvas numberStrip(const std::string& chars, int cellW, int cellH, const std::string& colour) const;
    // Soft round spark used by the fire particle system.
    Canvas particleTexture(int size) const;

  private:
    struct Style {
        Rgba top, bottom, rim, line, text, textOutline;
        bool grain;
    };
    Style style(const std::string& name) const;

    void panel(Canvas& c, const std::string& style, const std::string& title) const;
    void button(Canvas& c, const std::string& style, const std::string& text, bool lit) const;
    void medal(Canvas& c, const std::string& style, const std::string& text, const std::string& icon) const;
    void word(Canvas& c, const std::string& text, const std::string& colour, bool banner) const;
    void seal(Canvas& c, const std::string& text, const std::string& style, bool round) const;
    void card(Canvas& c, const std::string& text, const std::string& style) const;
    bool icon(Canvas& c, const std::string& shape, const std::string& colour, const std::string& glyph) const;
    void bar(Canvas& c, const std::string& style, bool vertical) const;
    void head(Canvas& c, int hero, float cx, float cy, float r) const;
    // Face, fringe, top knot and hairpin centred on (cx, fy) with face radius fr.
    void face(Canvas& c, int hero, float cx, float fy, float fr) const;
    void portrait(Canvas& c, int hero, bool frame) const;
    // A standing or walking figure; robe "" takes the hero's colours.
    void person(Canvas& c, int hero, const std::string& dir, int step, float cx, float footY, float scale,
                float tilt, const std::string& robe = "") const;
    bool itemIcon(Canvas& c, const std::string& kind, int tier) const;
    // A pet: fox, tiger or crane-like spirit beast in one of the palette's colours.
    void beast(Canvas& c, int variant, int frame, int frames, bool withBackdrop,
               const std::string& shape = {}, const std::string& coat = {}) const;
    bool tileset(Canvas& c, const std::string& kind) const;
    void bubble(Canvas& c, const std::string& kind, int frame, int frames) const;
    bool effect(Canvas& c, const std::string& kind, int frame, int frames) const;
    void backdrop(Canvas& c, const std::string& kind, unsigned seed) const;
    void cloud(Canvas& c, unsigned seed) const;
    void logo(Canvas& c, const std::string& text, const std::string& sub) const;
    void pagoda(Canvas& c, bool base) const;
    void tab(Canvas& c, int hero, bool lit) const;
    void talentLines(Canvas& c, int hero) const;
    void skillIcon(Canvas& c, unsigned seed, int hero) const;
    void offer(Canvas& c, const std::string& text, const std::string& price) const;

    Rgba heroRobe(int hero) const;
    Rgba heroTrim(int hero) const;

    const Palette& pal_;
    TTF_Font* brush_;
    TTF_Font* plain_;
};

}  // namespace lodestar::assetgen
