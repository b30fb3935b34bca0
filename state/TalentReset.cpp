#include "state/TalentReset.h"

#include "core/GlobalData.h"
#include "state/Archive.h"

namespace lodestar::TalentReset {

Result resetForDiamonds(Character& hero) {
    GlobalData* account = GlobalData::getInstance();
    if (account->getDiamond() < DiamondCost || !account->addDiamond(-DiamondCost))
        return Result::TooFewDiamonds;
    hero.resetTalent();
    account->save();
    if (Archive* game = Archive::getInstance()) game->save();
    return Result::Done;
}

}  // namespace lodestar::TalentReset
