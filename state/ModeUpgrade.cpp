/*
 * Checks the mode before the diamonds, so a game that cannot be upgraded costs nothing.
 */
#include "state/ModeUpgrade.h"

#include "core/GlobalData.h"
#include "platform/KeyValueStore.h"
#include "state/Archive.h"

namespace lodestar::ModeUpgrade {

Result upgrade() {
    Archive* game = Archive::getInstance();
    if (!game || game->getMode() != GameMode::Normal) return Result::NoGame;
    GlobalData* account = GlobalData::getInstance();
    if (account->getDiamond() < DiamondCost || !account->addDiamond(-DiamondCost))
        return Result::TooFewDiamonds;
    game->setMode(GameMode::Hell);
    // The account goes first; if its save fails, && skips the game's.
    KeyValueStore::getInstance().together([&] { return account->save() && game->save(); });
    return Result::Done;
}

}  // namespace lodestar::ModeUpgrade
