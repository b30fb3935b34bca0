#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Palette.h"

namespace lodestar::assetgen {

// The looks of the later fighters' moves, drawn frame by frame like the `effect` recipe's other
// kinds (t runs from 0 at the first frame to 1 at the last; everything fades out towards the end):
// swordqi (a thin blade of light), goldblade (a broad golden crescent), sand (a whirl of grit),
// ice (frost shards), swarm (a cloud of gu insects), soulmark (a violet sigil that closes),
// bloodmoon (a red moon swelling), quake (the ground cracking, stones flying), talisman (a paper
// charm with a red seal), wind (a whirlwind), water (a splash and its ripple), feather (blade-like
// plumes fanning out), shell (a tortoise shell's plates), wave (dark rings of sound), hellfire
// (dark red flames).
class SkillEffects {
  public:
    explicit SkillEffects(const Palette& palette) : pal_(palette) {}

    // False when the kind is none of the above.
    bool draw(Canvas& c, const std::string& kind, float t) const;

  private:
    const Palette& pal_;
};

}  // namespace lodestar::assetgen
