#pragma once

#include <string>

namespace lodestar {

class Combat;

// When a story battle may be swept instead of fought, and what a sweep costs.
namespace SweepRules {

constexpr int TicketItemId = 50301;

// Outside the tower, when the starter allows escaping and the party's mean level is at least the
// enemies' mean level.
bool offersSweep(const Combat& combat);
// Sweep tickets in the package.
int ticketCount();
// One ticket leaves the package; false, changing nothing, when there is none.
bool takeTicket();
// The sweep window's head of hero 1 to 3; empty for any other id.
std::string getAutoCombatCharacterHead(int characterId);

}  // namespace SweepRules
}  // namespace lodestar
