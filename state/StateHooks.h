#pragma once

#include <vector>

#include "platform/Ref.h"
#include "state/Character.h"
#include "state/UserItem.h"

namespace lodestar {

class Archive;
class Pet;
class PetSkill;

// One step of handing a mission in. Experience, energy and money are already paid when the steps
// are handed over; the item steps take or give their items only when they run, after the player
// has seen what is lost or gained.
struct MissionStep {
    enum class Kind { LoseItems, GainExp, LevelUp, GainEnergy, GainMoney, GetItems };
    MissionStep(Kind kind, Ptr<Character> hero = nullptr, int amount = 0)
        : kind(kind), hero(std::move(hero)), amount(amount) {}

    Kind kind;
    Ptr<Character> hero;               // GainExp, LevelUp, GainEnergy
    int amount = 0;                    // experience, energy or coins
    std::vector<Ptr<UserItem>> items;  // LoseItems, GetItems
};

// What the player state asks of the layers above it: the message boxes of learnt skills, the
// step sequence of a mission hand-in, and the leader's position before a save. The state itself
// draws nothing; the script system installs its own hooks at start-up. Until then (and in tools
// and tests) messages are skipped and mission steps run at once.
class StateHooks {
  public:
    virtual ~StateHooks() = default;

    // A hero's skill rose a level (acupoint practice or a Skill talent).
    virtual void showCharacterSkill(Character& hero, UserSkill& skill) {}
    // A pet learnt a skill on levelling.
    virtual void showPetSkill(Pet& pet, PetSkill& skill) {}
    // The steps of a mission hand-in, to be shown one after the other while the player cannot
    // move. Each step is applied with Archive::applyMissionStep when it runs.
    virtual void runMissionSteps(Archive& archive, std::vector<MissionStep> steps);
    // Called before a save is written, so the exploration layer can store the leader's position.
    virtual void beforeSave(Archive& archive) {}

    static StateHooks& get();
    // Installs the hooks (not owned; null restores the defaults).
    static void install(StateHooks* hooks);
};

}  // namespace lodestar
