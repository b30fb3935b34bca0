#pragma once

// Where the talents of each hero's tree stand. Hero n's talents have the ids n·10000 + 10·tier +
// k (k from 1), in five tiers from the top; each talent hangs from one talent of the tier above,
// spread evenly. The talent screen places its nodes by this, and the asset generator draws the
// tree's line picture by it, so the two always meet. Node-free: both include it.

#include <array>

namespace lodestar::TalentTreeLayout {

constexpr int HeroCount = 3;
constexpr int TierCount = 5;
// The size of the line picture; node positions are measured from its top-left corner, y down.
constexpr float ImageWidth = 700, ImageHeight = 470;
constexpr float TopTierY = 0.1f, TierStepY = 0.2f;  // fractions of the picture's height

constexpr std::array<std::array<int, TierCount>, HeroCount> TierSizes = {{
    {2, 3, 6, 4, 5},
    {2, 5, 7, 8, 5},
    {2, 4, 6, 7, 5},
}};

// 0 for a hero without a tree or a tier outside it.
constexpr int tierSize(int hero, int tier) {
    return hero >= 1 && hero <= HeroCount && tier >= 0 && tier < TierCount
               ? TierSizes[size_t(hero - 1)][size_t(tier)]
               : 0;
}
constexpr int talentId(int hero, int tier, int index) {
    return hero * 10000 + tier * 10 + index + 1;
}
constexpr float nodeX(int hero, int tier, int index) {
    return ImageWidth * float(index + 1) / float(tierSize(hero, tier) + 1);
}
constexpr float nodeY(int tier) {
    return ImageHeight * (TopTierY + TierStepY * float(tier));
}
// The talent of the tier above (its index there) that a talent of tier ≥ 1 hangs from.
constexpr int parentIndex(int hero, int tier, int index) {
    return tierSize(hero, tier) ? index * tierSize(hero, tier - 1) / tierSize(hero, tier) : 0;
}

}  // namespace lodestar::TalentTreeLayout
