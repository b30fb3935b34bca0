/*
 * Checks the tables that turn symbols into enum values, enum values back into symbols and display
 * names, and then the behaviour of gameRand. Lookups go through tables of cases compared as plain
 * integers, so a renumbered enum shows up as a failure. The random tests share a fixture that
 * fixes the entropy before each test and clears it afterwards, which makes their draws repeatable.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "core/GameRand.h"
#include "platform/Entropy.h"

using namespace lodestar;

namespace {
// Reduces an enum value to its number, so that results from several different enums fit the one
// int column of a case table and print readably on failure.
template <class E>
int v(E e) {
    return static_cast<int>(e);
}
}  // namespace

TEST(Symbols, LookupIsExactWithEachTablesFallback) {
    // Fallbacks differ by table. An unknown role gives 1 while "NPC" gives 0, and an unknown skill
    // type gives 1 while "Attack" gives 0, so a misspelt symbol stays distinct from the value
    // numbered 0. The other tables fall back to 0.
    struct Case {
        const char* what;
        int got;
        int expected;
    } cases[] = {
        {"MaxHP", v(getCharacterAttrFromSymbol("MaxHP")), 3},
        {"maxhp (case counts)", v(getCharacterAttrFromSymbol("maxhp")), 0},
        {"MaxHP with a space", v(getCharacterAttrFromSymbol("MaxHP ")), 0},
        {"UseItemAPGain", v(getCharacterAttrFromSymbol("UseItemAPGain")), 17},
        {"TalentPoint", v(getCharacterAttrFromSymbol("TalentPoint")), 22},
        {"Constant", v(getCharacterAttrFromSymbol("Constant")), 25},
        {"DamageTakenPercent has no symbol", v(getCharacterAttrFromSymbol("DamageTakenPercent")), 0},
        {"PetFood", v(getItemTypeFromSymbol("PetFood")), 12},
        {"Others", v(getItemTypeFromSymbol("Others")), 14},
        {"unknown item type", v(getItemTypeFromSymbol("Hat")), 0},
        {"NPC", v(getRoleTypeFromSymbol("NPC")), 0},
        {"Pet", v(getRoleTypeFromSymbol("Pet")), 3},
        {"unknown role", v(getRoleTypeFromSymbol("npc")), 1},
        {"empty role", v(getRoleTypeFromSymbol("")), 1},
        {"skill type Skill", v(getSkillTypeFromSymbol("Skill")), 2},
        {"skill type Attack", v(getSkillTypeFromSymbol("Attack")), 0},
        {"category symbol as skill type", v(getSkillTypeFromSymbol("Summon")), 1},
        {"Summon category", v(getSkillCategoryFromSymbol("Summon")), 3},
        {"unknown category", v(getSkillCategoryFromSymbol("Magic")), 0},
        {"Archive talent", v(getTalentTypeFromSymbol("Archive")), 5},
        {"unknown talent", v(getTalentTypeFromSymbol("archive")), 0},
        {"Unique flag", v(getBuffFlagFromSymbol("Unique")), 8},
        {"Death flag", v(getBuffFlagFromSymbol("Death")), 7},
        {"unknown flag", v(getBuffFlagFromSymbol("Stun")), 0},
        {"HPDown mode", v(getBuffExeModeFromSymbol("HPDown")), 2},
        {"unknown mode", v(getBuffExeModeFromSymbol("x")), 0},
        {"Percent", v(getValueTypeFromSymbol("Percent")), 1},
        {"percent", v(getValueTypeFromSymbol("percent")), 0},
        {"PetMaxInWar", v(getArchiveAttrFromSymbol("PetMaxInWar")), 2},
        {"unknown archive attribute", v(getArchiveAttrFromSymbol("Money")), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(Symbols, AttributeSymbolsRoundTripOnlyWhereWrittenBack) {
    // These numbers must give an empty symbol. Just the keys matter, as the loop tests presence
    // alone. Numbers 17 and 25 are one-way: "UseItemAPGain" and "Constant" are read as them in the
    // test above, but nothing is written back.
    const std::map<int, std::string> noSymbol = {{17, ""}, {19, ""}, {20, ""}, {21, ""},
                                                 {25, ""}, {26, ""}, {-1, ""}};
    // Covers 28 numbers, from -1 to 26: seven have no symbol and the other 21 must come back from
    // their symbol as the same number. An attribute given a symbol, or losing one, has to be moved
    // in or out of the map.
    for (int i = -1; i <= 26; ++i) {
        std::string symbol = getAttrSymbol(static_cast<CharacterAttr>(i));
        if (noSymbol.count(i)) {
            EXPECT_EQ(symbol, "") << i;
        } else {
            ASSERT_FALSE(symbol.empty()) << i;
            EXPECT_EQ(v(getCharacterAttrFromSymbol(symbol)), i) << symbol;
        }
    }
}

TEST(Symbols, DisplayNames) {
    EXPECT_EQ(getAttrName(CharacterAttr::MaxHP), "最大生命值");
    EXPECT_EQ(getAttrName(CharacterAttr::PhysicalVampire), "吸血");
    EXPECT_EQ(getAttrName(CharacterAttr::Spirit), "灵力");
    EXPECT_EQ(getAttrName(CharacterAttr::UseItemAPGain), "");
    EXPECT_EQ(getAttrName(CharacterAttr::Constant), "");
    // A number outside the enum must give an empty name rather than read past the names.
    EXPECT_EQ(getAttrName(static_cast<CharacterAttr>(99)), "");
    // Two item types share one display name, so a name can't be turned back into a type.
    EXPECT_EQ(getItemTypeName(ItemType::RemoveDebuffMedicine), "药物");
    EXPECT_EQ(getItemTypeName(ItemType::Medicine), "药物");
    EXPECT_EQ(getItemTypeName(ItemType::Others), "其他");
    // "Others" is 14, so 15 is the first number past the end; -1 checks the other side.
    EXPECT_EQ(getItemTypeName(static_cast<ItemType>(15)), "");
    EXPECT_EQ(getItemTypeName(static_cast<ItemType>(-1)), "");
    EXPECT_EQ(getGameModeName(GameMode::Normal), "普通模式");
    EXPECT_EQ(getGameModeName(GameMode::Hell), "地狱模式");
}

class GameRandTest : public testing::Test {
  protected:
    // Runs before each test of the fixture, so the draws of one test don't depend on which tests
    // ran earlier.
    void SetUp() override { setDeterministicEntropy(20261222); }
    void TearDown() override { clearDeterministicEntropy(); }
};

TEST_F(GameRandTest, SingleValueRangeAndSwappedBounds) {
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(gameRand(5, 5), 5);
    for (int i = 0; i < 200; ++i) {
        // The larger bound comes first. The result must still lie in 3 to 9, both ends included.
        int r = gameRand(9, 3);
        EXPECT_GE(r, 3);
        EXPECT_LE(r, 9);
    }
}

TEST_F(GameRandTest, EveryValueOfARangeIncludingBothEndsIsEquallyLikely) {
    std::map<int, int> counts;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i)
        ++counts[gameRand(0, 99)];
    // The map holds just the values drawn. A hundred distinct integers with 0 as the smallest and
    // 99 as the largest can only be the full range, so no value is missing and none lies outside.
    ASSERT_EQ(counts.size(), 100u);
    EXPECT_EQ(counts.begin()->first, 0);
    EXPECT_EQ(counts.rbegin()->first, 99);
    for (const auto& [value, count] : counts) {
        // The limits lie 150 from the mean, nearly five sigma, so an even generator has ample room
        // while a value drawn a fifth too often, about 1200 times, fails.
        EXPECT_GT(count, 850) << value;  // expected 1000 each, sigma about 31
        EXPECT_LT(count, 1150) << value;
    }
}

TEST_F(GameRandTest, SameEntropyGivesTheSameDraws) {
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(gameRand(-1000, 1000));
    // Setting the same seed again restarts the sequence. Without it the second loop would carry on
    // from draw 21 and the comparison would fail.
    setDeterministicEntropy(20261222);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(gameRand(-1000, 1000), first[i]) << i;
}
