/*
 * Sells a talent reset for diamonds, paying first so that a refusal leaves the hero untouched.
 */
#include "state/TalentReset.h"

#include "core/GlobalData.h"
#include "platform/KeyValueStore.h"
#include "state/Archive.h"

namespace lodestar::TalentReset {

Result resetForDiamonds(Character& hero) {
    GlobalData* account = GlobalData::getInstance();
    if (account->getDiamond() < DiamondCost || !account->addDiamond(-DiamondCost))
        return Result::TooFewDiamonds;
    hero.resetTalent();
    // The diamonds and the reset hero are stored together.
    KeyValueStore::getInstance().together([&] {
        Archive* game = Archive::getInstance();
        // The account is saved first; without a current game it is saved alone.
        return account->save() && (!game || game->save());
    });
    return Result::Done;
}

}  // namespace lodestar::TalentReset
