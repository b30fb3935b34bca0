/*
 * Tests pets: growth with level, the level cap, talents that strengthen them, skill learning, and
 * saving and loading. Most pets are parsed from small save texts, which gives exact levels without
 * playing up to them. Their attributes still depend on the current game, since the cap follows the
 * party's heroes and the bonuses follow hero 2's talents, so the game is prepared before the pet
 * is built or given experience.
 */
#include <gtest/gtest.h>

#include <climits>

#include "StateTestSupport.h"

using namespace lodestar;
using namespace lodestar::test;
using A = CharacterAttr;

namespace {

// The parsed document is a temporary of this statement, so the pet must not rely on the caller to
// keep it.
Ptr<Pet> petFrom(const std::string& json) {
    return Pet::parse(parseJson(json)->root());
}

TEST(Pet, GrowthByPetAndLevel) {
    newGame();
    struct Row {
        int id, spirit, speed;
    };
    for (Row r : {Row{11, 17, 19}, Row{12, 19, 21}, Row{13, 21, 22}, Row{14, 24, 24}, Row{15, 18, 20}}) {
        Ptr<Pet> pet = petFrom(R"({"id":)" + std::to_string(r.id) + R"(,"attributes":{"Level":10}})");
        ASSERT_TRUE(pet) << r.id;
        EXPECT_EQ(pet->getAttribute(A::Spirit), r.spirit) << r.id;
        EXPECT_EQ(pet->getAttribute(A::Speed), r.speed) << r.id;
        // A level needs 100 experience times its number, which the sums in the later tests build
        // on.
        EXPECT_EQ(pet->getAttribute(A::MaxExp), 1000) << r.id;
    }
    EXPECT_FALSE(petFrom(R"({"id":1})"));    // a hero is not a pet
    EXPECT_FALSE(petFrom(R"({"id":900})"));  // nor is a story person
    EXPECT_FALSE(Pet::create(5001));
}

TEST(Pet, LevelCapIsTheHighestPartyHeroPlusTen) {
    struct Row {
        const char* what;
        int level, exp, gain, wantLevel, wantExp;
    };
    // Experience beyond the cap is dropped: 2850 + 100 passes the 2900 of level 29, but the
    // remaining 50 become 0. A pet already above the cap keeps its level and gains nothing. Two
    // levels: 1150 - 500 - 600 leaves 50.
    const Row rows[] = {
        {"at the cap", 30, 0, 100, 30, 0},          {"above the cap", 35, 10, 5000, 35, 10},
        {"reaching the cap", 29, 2850, 100, 30, 0}, {"running into the cap", 10, 0, 100000, 30, 0},
        {"short of a level", 5, 0, 499, 5, 499},    {"one level", 5, 0, 500, 6, 0},
        {"two levels", 5, 0, 1150, 7, 50},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Archive& game = newGame();
        game.getPartyMember(1)->addAttribute(A::Level, 19);  // level 20
        // At level 10 this hero must not lower the cap, which takes the highest level and not the
        // last or the average.
        game.characterJoin(2)->addAttribute(A::Level, 9);
        game.getHero(3)->addAttribute(A::Level, 49);  // absent heroes do not count
        Ptr<Pet> pet = petFrom(R"({"id":12,"attributes":{"Level":)" + std::to_string(r.level) + R"(,"Exp":)" +
                               std::to_string(r.exp) + "}}");
        EXPECT_EQ(pet->calculateMaxLevel(), 30);
        pet->addAttribute(A::Exp, r.gain);
        EXPECT_EQ(pet->getAttribute(A::Level), r.wantLevel);
        EXPECT_EQ(pet->getAttribute(A::Exp), r.wantExp);
        EXPECT_EQ(pet->getAttribute(A::MaxExp), r.wantLevel * 100);
    }
}

TEST(Pet, HeroTwosTalentsStrengthenEveryPet) {
    Archive& game = newGame();  // hero 2 is absent in the default game: still counted
    Character* qin = game.getHero(2);
    qin->setTalentLevel(20015, 2);  // Spirit +9
    qin->setTalentLevel(20027, 1);  // Speed +50 %
    Ptr<Pet> pet = petFrom(R"({"id":11,"attributes":{"Level":10}})");
    EXPECT_EQ(pet->getAttribute(A::Spirit), 17 + 9);
    // Half of 19 is 9.5, and the fraction is cut off.
    EXPECT_EQ(pet->getAttribute(A::Speed), 19 + 9);

    // Learning a Pet talent refreshes every pet of the game.
    game.petJoin(11);
    Pet* owned = game.getPet(11);
    qin->setAttribute(A::TalentPoint, 5);
    qin->setTalentLevel(20015, 0);
    // Recalculates by hand to get a baseline of 2 without the talent. After learnTalent() no such
    // call is made, so the +5 proves that learning refreshes the pet itself.
    owned->setupPanelAttributes();
    EXPECT_EQ(owned->getAttribute(A::Spirit), 2);
    ASSERT_TRUE(qin->learnTalent(*talentRecord(2, 20015)));
    EXPECT_EQ(owned->getAttribute(A::Spirit), 2 + 5);
}

TEST(Pet, SkillsAreLearntOnReachingTheirLevel) {
    RecordingHooks hooks;
    newGame();
    Ptr<Pet> pet = Pet::create(13);
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->getAttribute(A::Level), 1);
    ASSERT_EQ(pet->getSkills().size(), 1u);
    EXPECT_TRUE(pet->getSkill(1301)->isInUse());
    EXPECT_TRUE(hooks.petSkills.empty());  // no message for the first level's skills

    // The sum is exactly what levels 1 to 4 need, so the pet passes several levels in one call and
    // must still learn the skill on the way.
    pet->addAttribute(A::Exp, 100 + 200 + 300 + 400);  // level 5
    EXPECT_EQ(pet->getAttribute(A::Level), 5);
    EXPECT_TRUE(pet->getSkill(1302));
    EXPECT_EQ(hooks.petSkills, (std::vector<std::pair<int, int>>{{13, 1302}}));

    // These skill ids are the pet's id times 100 plus a number, so the check accepts either skill.
    EXPECT_EQ(pet->generateAISkill()->getId() / 100, 13);
    pet->getSkill(1301)->setInUse(false);
    // Ten draws, so that a skill switched off cannot go unnoticed by chance.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pet->generateAISkill(), pet->getSkill(1302));
    pet->getSkill(1302)->setInUse(false);
    // With every skill switched off the result is null, which callers have to handle.
    EXPECT_EQ(pet->generateAISkill(), nullptr);
}

TEST(Pet, SavedSkillsAndUnknownOnes) {
    newGame();
    // Skill 77 is unknown and is dropped on loading; the rest comes back unchanged when saved.
    Ptr<Pet> pet = petFrom(
        R"({"id":14,"attributes":{"Level":3,"Exp":20},"skills":[{"id":1401,"inUse":0},{"id":77}],"inWar":1})");
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->getSkills().size(), 1u);
    EXPECT_EQ(pet->toJsonString(),
              R"({"id":14,"attributes":{"Level":3,"Exp":20},"skills":[{"id":1401,"inUse":0}],"inWar":1})");
    Ptr<Pet> bare = petFrom(R"({"id":14})");
    EXPECT_EQ(bare->getAttribute(A::Level), 1);
    EXPECT_TRUE(bare->getSkills().empty());  // skills come from the saved list only
    EXPECT_FALSE(bare->isInWar());
}

}  // namespace

namespace {

TEST(Pet, HugeNumbersOfASaveSaturate) {
    Archive& game = newGame();
    game.getPartyMember(1)->addAttribute(A::Level, 2000000000);
    // MaxExp would be 1000000000 x 100, far beyond an int, so it stops at INT_MAX.
    Ptr<Pet> pet = petFrom(R"({"id":14,"attributes":{"Level":1000000000,"Exp":2147483600}})");
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->getAttribute(A::MaxExp), INT_MAX);
    EXPECT_EQ(pet->getAttribute(A::Spirit), INT_MAX);
    // Hero 1 starts at level 1, so the cap is 1 + 2000000000 + 10, which still fits.
    EXPECT_EQ(pet->calculateMaxLevel(), 2000000011);
    pet->addAttribute(A::Exp, 1000);  // the sum saturates at MaxExp: one level
    EXPECT_EQ(pet->getAttribute(A::Level), 1000000001);
    EXPECT_EQ(pet->getAttribute(A::Exp), 0);

    Ptr<Pet> low = petFrom(R"({"id":14,"attributes":{"Level":-2000000000}})");
    EXPECT_EQ(low->getAttribute(A::Level), 1);  // levels start at 1
    // Counted from the corrected level 1: 150 - 100 leaves 50 at level 2.
    low->addAttribute(A::Exp, 150);
    EXPECT_EQ(low->getAttribute(A::Level), 2);
    EXPECT_EQ(low->getAttribute(A::Exp), 50);
}

}  // namespace
