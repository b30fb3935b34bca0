/*
 * Follows a hero's talents through learning, saving, loading and resetting, and compares snapshots
 * of the attributes taken along the way. SetUp() loads the training assets, an empty account and a
 * new Normal game in slot 0, so the tests share state through the GlobalData and Archive
 * singletons. Talent points are left out of the snapshots and checked on their own.
 */
#include <gtest/gtest.h>

#include "core/GlobalData.h"
#include "state/Archive.h"
#include "state/TalentReset.h"
#include "support/FixtureAssets.h"

namespace lodestar::test {
namespace {

// Talents learnt, stored and reset, without a screen.
class TalentResetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useFixtureAssets("training");
        GlobalData::getInstance()->init("{}");
        ASSERT_TRUE(Archive::init(0, GameMode::Normal));
    }
    // Looked up on each call, so that after Archive::load() the tests read the hero of the loaded
    // game.
    static Character* su() { return Archive::getInstance()->getPartyMember(1); }
    static void learn(int talentId) {
        ASSERT_TRUE(su()->learnTalent(*su()->getCharacterModel()->getTalent(talentId))) << talentId;
    }
    // The hero's attributes without the points (they are what a reset gives back) and the
    // saved-game bonus the forge talent gives.
    static std::pair<HasAttributes::AttributeMap, int> attributes() {
        HasAttributes::AttributeMap map = su()->getAttributes();
        map.erase(CharacterAttr::TalentPoint);
        return {map, Archive::getInstance()->getAttribute(ArchiveAttr::ForgeSuccessRate)};
    }
};

TEST_F(TalentResetTest, LearnSaveLoadResetAndLearnAgainGivesTheSameAttributes) {
    auto before = attributes();
    learn(10001);  // a percent of MaxHP
    learn(10002);  // PhysicalDefense + 5
    learn(10013);  // the forge's success rate + 5, on the saved game
    auto learnt = attributes();
    // Guards the checks below: if learning changed nothing, before and learnt would be equal and
    // the reset would prove nothing.
    ASSERT_NE(learnt, before);
    EXPECT_EQ(learnt.second, before.second + 5);

    ASSERT_TRUE(Archive::getInstance()->save());
    ASSERT_TRUE(Archive::load(0));
    EXPECT_EQ(attributes(), learnt);

    GlobalData::getInstance()->addDiamond(50);
    ASSERT_EQ(TalentReset::resetForDiamonds(*su()), TalentReset::Result::Done);
    EXPECT_EQ(attributes(), before);
    // The points come from the level, not from what was spent: level 10 gives (10 − 1) × 3 = 27,
    // though the hero started with 3.
    EXPECT_EQ(su()->getAttribute(CharacterAttr::TalentPoint), 27);
    EXPECT_EQ(GlobalData::getInstance()->getDiamond(), 0);

    learn(10001);
    learn(10002);
    learn(10013);
    EXPECT_EQ(attributes(), learnt);
}

TEST_F(TalentResetTest, WithoutTheDiamondsNothingChanges) {
    learn(10001);
    auto learnt = attributes();
    // One short of the price of 50. The refused reset keeps the talent, the 49 diamonds and the 2
    // points left of 3.
    GlobalData::getInstance()->addDiamond(49);
    EXPECT_EQ(TalentReset::resetForDiamonds(*su()), TalentReset::Result::TooFewDiamonds);
    EXPECT_EQ(attributes(), learnt);
    EXPECT_EQ(su()->getTalentLevel(10001), 1);
    EXPECT_EQ(su()->getAttribute(CharacterAttr::TalentPoint), 2);
    EXPECT_EQ(GlobalData::getInstance()->getDiamond(), 49);
}

TEST_F(TalentResetTest, AResetHeroHasThreePointsPerLevelGainedOnly) {
    // Pays for both resets below, at 50 each.
    GlobalData::getInstance()->addDiamond(100);
    Character* liu = Archive::getInstance()->getPartyMember(2);
    ASSERT_EQ(TalentReset::resetForDiamonds(*liu), TalentReset::Result::Done);
    EXPECT_EQ(liu->getAttribute(CharacterAttr::TalentPoint), 0);  // level 1
    liu->setAttribute(CharacterAttr::Level, 20);
    ASSERT_EQ(TalentReset::resetForDiamonds(*liu), TalentReset::Result::Done);
    // (20 − 1) × 3 = 57; the first level gives no points.
    EXPECT_EQ(liu->getAttribute(CharacterAttr::TalentPoint), 57);
}

}  // namespace
}  // namespace lodestar::test
