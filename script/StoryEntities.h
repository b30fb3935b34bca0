#pragma once

namespace lodestar {

// Registers the story steps of the party, the package, the purse and the story's flow ("Combat",
// "Business", "GetItem", "LoseItem", "NoItem", "CharacterJoin", "CharacterLeave",
// "CharacterRehabilitate", "PetJoin", "OptionResponse", "PayMoney", "GameEnd", "AcupointCheck",
// "MissionMessage", "RemindComment", "GameModeCheck", "Guide", "CG") with the step factory.
void registerStoryEntities();

}  // namespace lodestar
