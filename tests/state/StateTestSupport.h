#pragma once

#include <string>
#include <vector>

#include "core/Config.h"
#include "platform/Json.h"
#include "state/Archive.h"
#include "state/StateHooks.h"
#include "support/TestSupport.h"

namespace lodestar::test {

// Every test of the player state runs against the small fixture data of tests/state/fixture,
// copied into a private asset root, with the store in a private writable directory.
class StateEnvironment : public testing::Environment {
  public:
    void SetUp() override;
    static const TempDir& assetRoot();
};

// A new game in `slot` from the fixture's default game, with no pets recorded account-wide.
Archive& newGame(int slot = 0, GameMode mode = GameMode::Normal);

ItemModel* itemRecord(int id);
Ptr<TalentModel> talentRecord(int heroId, int talentId);
Ptr<AcupointModel> acupointRecord(int heroId, int acupointId);
// A hero read from a saved-game record.
Ptr<Character> heroFrom(const std::string& json);
Ptr<JsonDocument> parseJson(const std::string& text);

// Records what the state asks of the screens; mission steps are kept, not run.
class RecordingHooks : public StateHooks {
  public:
    RecordingHooks() { install(this); }
    ~RecordingHooks() override { install(nullptr); }
    void showCharacterSkill(Character& hero, UserSkill& skill) override;
    void showPetSkill(Pet& pet, PetSkill& skill) override;
    void runMissionSteps(Archive& archive, std::vector<MissionStep> steps) override;

    std::vector<std::pair<int, int>> heroSkills;  // hero id, skill id
    std::vector<std::pair<int, int>> petSkills;   // pet id, skill id
    std::vector<MissionStep> missionSteps;
};

}  // namespace lodestar::test
