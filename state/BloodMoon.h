#pragma once

namespace lodestar {

class Archive;

// The blood moon of the story: it rises when 白无常's rite is complete (mission 20022 done) and
// stays in the sky for the rest of the game. Beneath it every battle's enemies carry 血月之力
// unless the party owns one of the divine beasts sold in the market.
namespace BloodMoon {

constexpr int RisingMission = 20022;
constexpr int DivineBeasts[] = {13, 14, 15};

bool hasRisen(const Archive& archive);
bool ownsDivineBeast(const Archive& archive);
// Risen, and no divine beast to keep its power off the enemies.
bool empowersEnemies(const Archive& archive);

}  // namespace BloodMoon
}  // namespace lodestar
