/*
 * Compares the two sides' mean levels to decide whether a battle can be swept, and counts and
 * spends tickets through the shared Archive. Without an archive the count is 0 and nothing can be
 * taken.
 */
#include "combat_ui/SweepRules.h"

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "core/Config.h"
#include "state/Archive.h"

namespace lodestar::SweepRules {

namespace {
// Sum and count of the fighters' levels.
std::pair<long long, long long> levels(const std::vector<Ptr<CombatItem>>& fighters) {
    long long sum = 0;
    for (const Ptr<CombatItem>& f : fighters)
        sum += f->getAttribute(CharacterAttr::Level);
    return {sum, (long long)fighters.size()};
}
}  // namespace

bool offersSweep(const Combat& combat) {
    const BattleStarter& starter = combat.getStarter();
    if (starter.getTowerFloor() != 0 || !starter.canEscape()) return false;
    auto [party, partyCount] = levels(combat.getParty());
    auto [enemies, enemyCount] = levels(combat.getEnemies());
    // With an empty side both products below would be 0 and the comparison would pass.
    if (partyCount == 0 || enemyCount == 0) return false;
    // party / partyCount >= enemies / enemyCount, without rounding.
    return party * enemyCount >= enemies * partyCount;
}

int ticketCount() {
    Archive* archive = Archive::getInstance();
    return archive ? archive->getItemCount(TicketItemId) : 0;
}

bool takeTicket() {
    Archive* archive = Archive::getInstance();
    Ptr<ItemModel> ticket = Config::getInstance()->getItem(TicketItemId);
    return archive && ticket && archive->loseItem(ticket.get(), 1);
}

std::string getAutoCombatCharacterHead(int characterId) {
    if (characterId < 1 || characterId > 3) return "";
    return "autoBattle_head" + std::to_string(characterId) + ".png";
}

}  // namespace lodestar::SweepRules
