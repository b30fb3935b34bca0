#pragma once

#include "state/StateHooks.h"

namespace lodestar {

// What the player state asks of the screens, answered with the story's message boxes: a learnt
// skill shows its box; the steps of a mission hand-in run as one chain of message boxes on the
// running scene while the player cannot move, each step applied as its box appears.
class ScriptStateHooks : public StateHooks {
  public:
    // Installs the script system's hooks for the life of the process.
    static void install();

    void showCharacterSkill(Character& hero, UserSkill& skill) override;
    void showPetSkill(Pet& pet, PetSkill& skill) override;
    void runMissionSteps(Archive& archive, std::vector<MissionStep> steps) override;
};

}  // namespace lodestar
