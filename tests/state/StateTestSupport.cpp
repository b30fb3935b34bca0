/*
 * Sets up the data and storage that the player-state tests run on, and gives them short ways to
 * reach records. The environment copies the fixture into a temporary asset root and points the
 * file layer at it before the tests run. newGame then resets the global data and builds an archive
 * on top, while the recorder keeps what the state reports for later comparison.
 */
#include <gtest/gtest.h>

#include "StateTestSupport.h"

#include <filesystem>

#include "core/CryptoUtils.h"
#include "core/GlobalData.h"
#include "platform/FileUtils.h"

namespace lodestar::test {

namespace {
// Runs during static initialization, so the environment is known before the tests start;
// googletest takes ownership of the pointer.
const testing::Environment* const registered = testing::AddGlobalTestEnvironment(new StateEnvironment);
}

const TempDir& StateEnvironment::assetRoot() {
    static TempDir root;
    return root;
}

void StateEnvironment::SetUp() {
    // Static, so the directory outlives SetUp and serves the whole run.
    static TempDir home;
    std::filesystem::copy(
        sourceDir() + "/tests/state/fixture", assetRoot().path(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    FileUtils::getInstance().setAssetRoot(assetRoot().path());
    FileUtils::getInstance().setWritablePath(home.path());
    CryptoUtils::installDefaultKey();
    // Comes after the roots and the key are set; a fatal failure here keeps googletest from
    // running the tests on missing data.
    ASSERT_TRUE(Config::getInstance()->getItem(2001)) << "fixture data not loaded";
}

Archive& newGame(int slot, GameMode mode) {
    GlobalData::getInstance()->init("{}");
    EXPECT_TRUE(Archive::init(slot, mode));
    return *Archive::getInstance();
}

ItemModel* itemRecord(int id) {
    return Config::getInstance()->getItem(id).get();
}

Ptr<TalentModel> talentRecord(int heroId, int talentId) {
    auto hero = dynamicPtrCast<CharacterModel>(Config::getInstance()->getRole(heroId));
    return hero ? hero->getTalent(talentId) : nullptr;
}

Ptr<AcupointModel> acupointRecord(int heroId, int acupointId) {
    auto hero = dynamicPtrCast<CharacterModel>(Config::getInstance()->getRole(heroId));
    return hero ? hero->getAcupoint(acupointId) : nullptr;
}

Ptr<JsonDocument> parseJson(const std::string& text) {
    Ptr<JsonDocument> doc = JsonDocument::parse(text);
    EXPECT_TRUE(doc && doc->ok()) << text;
    return doc;
}

Ptr<Character> heroFrom(const std::string& json) {
    Ptr<JsonDocument> doc = parseJson(json);
    return Character::parse(doc->root());
}

void RecordingHooks::showCharacterSkill(Character& hero, UserSkill& skill) {
    // Ids are stored instead of references, so a record stays usable after the hero or skill is
    // gone.
    heroSkills.emplace_back(hero.getId(), skill.getId());
}

void RecordingHooks::showPetSkill(Pet& pet, PetSkill& skill) {
    petSkills.emplace_back(pet.getId(), skill.getId());
}

void RecordingHooks::runMissionSteps(Archive&, std::vector<MissionStep> steps) {
    for (auto& step : steps)
        missionSteps.push_back(std::move(step));
}

}  // namespace lodestar::test
