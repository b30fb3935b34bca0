#include <gtest/gtest.h>

#include "core/Config.h"
#include "core/GlobalData.h"
#include "platform/Entropy.h"
#include "state/Archive.h"
#include "state/ForgeRules.h"
#include "state/PackageUse.h"
#include "state/PetCare.h"
#include "support/FixtureAssets.h"

namespace lodestar::test {
namespace {

class GrowthRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useFixtureAssets("growth");
        GlobalData::getInstance()->init("{}");
        ASSERT_TRUE(Archive::init(0, GameMode::Normal));
        game = Archive::getInstance();
    }
    void TearDown() override { clearDeterministicEntropy(); }
    UserEquipment* piece(int id) const {
        for (const auto& p : game->getEquipmentList())
            if (p->getId() == id) return p.get();
        ADD_FAILURE() << "no piece " << id;
        return nullptr;
    }
    UserItem* owned(int id) const { return game->getUserItem(Config::getInstance()->getItem(id).get()); }
    void setMoney(int money) { ASSERT_TRUE(game->addMoney(money - game->getMoney())); }
    Archive* game = nullptr;
};

TEST_F(GrowthRulesTest, BreakingAPieceGivesStonesOfItsLevelUpToTheTopGrade) {
    // Level 1, no enchantment: one stone of grade 1.
    EXPECT_EQ(calculateDecompose(*piece(2004)).stoneId, 50001);
    EXPECT_EQ(calculateDecompose(*piece(2004)).amount, 1);
    // Level 100 with a grade-3 enchantment (115): level / 20 would name the blessing scroll; the top
    // stone grade it is, two of them.
    UserEquipment* old = piece(2007);
    DecomposeYield yield = calculateDecompose(*old);
    EXPECT_EQ(yield.stoneId, 50005);
    EXPECT_EQ(yield.amount, 2);
    ASSERT_TRUE(decompose(*game, *old));
    EXPECT_EQ(game->getItemCount(50005), 2);
    EXPECT_EQ(game->getItemCount(50006), 1);  // the scroll is not handed out
    EXPECT_EQ(game->getItemCount(2007), 0);

    // A worn piece stays whole.
    UserEquipment* charm = game->getPartyMember(1)->getEquipment(FirstAccessorySlot);
    ASSERT_TRUE(charm);
    EXPECT_FALSE(canDecompose(*game, *charm));
    EXPECT_FALSE(decompose(*game, *charm));
    EXPECT_EQ(game->getItemCount(50001), 2);
    EXPECT_EQ(game->getPartyMember(1)->getEquipment(FirstAccessorySlot), charm);
}

TEST_F(GrowthRulesTest, FusionTakesCoinsAndStonesBeforeTheNewStoneAppears) {
    EXPECT_EQ(calculateSynthesisCost(50001), 20);
    EXPECT_EQ(calculateSynthesisCost(50002), 50);
    EXPECT_EQ(calculateSynthesisCost(50003), 50);
    EXPECT_EQ(calculateSynthesisCost(50004), 100);
    EXPECT_EQ(calculateSynthesisCost(50009), 100);
    EXPECT_EQ(synthesisStonesNeeded(*game), 3);

    // Three grade-2 stones but 49 coins: nothing is fused and nothing appears.
    setMoney(49);
    EXPECT_FALSE(canSynthesize(*game, 50002));
    EXPECT_FALSE(synthesize(*game, 50002));
    EXPECT_EQ(game->getItemCount(50003), 0);
    EXPECT_EQ(game->getItemCount(50002), 3);
    EXPECT_EQ(game->getMoney(), 49);
    // Two grade-1 stones are one short, whatever the coins.
    setMoney(1000);
    EXPECT_FALSE(synthesize(*game, 50001));
    EXPECT_EQ(game->getItemCount(50002), 3);
    EXPECT_EQ(game->getItemCount(50001), 2);
    // The top grade fuses into nothing.
    game->obtainItem(Config::getInstance()->getItem(50005).get(), 3);
    EXPECT_FALSE(synthesize(*game, 50005));
    EXPECT_EQ(game->getItemCount(50005), 3);

    ASSERT_TRUE(synthesize(*game, 50002));
    EXPECT_EQ(game->getItemCount(50003), 1);
    EXPECT_EQ(game->getItemCount(50002), 0);
    EXPECT_EQ(game->getMoney(), 950);
}

TEST_F(GrowthRulesTest, StrengtheningIsPaidBeforeTheStoneIsSet) {
    UserEquipment* blade = piece(2004);  // price 1000, level 1: 200 coins at 0 stars
    EXPECT_EQ(blade->calculateForgeCost(), 200);
    UserItem* stone = owned(50001);
    UserItem* scroll = owned(50006);

    // 100 coins do not pay: the star, the stone and the scroll all stay.
    EXPECT_FALSE(canStrengthen(*game, *blade, stone, scroll));
    EXPECT_EQ(strengthen(*game, *blade, stone, scroll), ForgeResult::NoMaterial);
    EXPECT_EQ(blade->getStar(), 0);
    EXPECT_EQ(stone->getAmount(), 2);
    EXPECT_EQ(scroll->getAmount(), 1);
    EXPECT_EQ(game->getMoney(), 100);

    // Paid: a grade-1 stone on a level-1 piece at 0 stars always takes.
    setMoney(250);
    EXPECT_EQ(strengthen(*game, *blade, stone, scroll), ForgeResult::Success);
    EXPECT_EQ(blade->getStar(), 1);
    EXPECT_EQ(game->getMoney(), 50);
    EXPECT_EQ(stone->getAmount(), 1);
    EXPECT_EQ(scroll->getAmount(), 0);

    // No scroll left to protect, no stone, or ten stars: refused before any coin is taken.
    setMoney(5000);
    EXPECT_EQ(strengthen(*game, *blade, stone, scroll), ForgeResult::NoMaterial);
    EXPECT_EQ(strengthen(*game, *blade, owned(50003), nullptr), ForgeResult::NoMaterial);
    blade->setStar(MaxForgeStar);
    EXPECT_EQ(strengthen(*game, *blade, stone, nullptr), ForgeResult::NoMaterial);
    EXPECT_EQ(game->getMoney(), 5000);
    EXPECT_EQ(stone->getAmount(), 1);
}

TEST_F(GrowthRulesTest, FeedingTakesTheFoodBeforeThePetGrows) {
    Pet* pet = game->getPet(11);
    ASSERT_TRUE(pet);
    UserItem* herb = owned(50101);   // 150.7 experience, one owned
    UserItem* fruit = owned(50102);  // listed at 0
    EXPECT_EQ(foodExperience(*herb->getRecord()), 150);

    // A food kept at 0 feeds nothing.
    EXPECT_FALSE(canFeed(*pet, fruit));
    EXPECT_FALSE(feedPet(*game, *pet, *fruit));
    EXPECT_EQ(pet->getAttribute(CharacterAttr::Exp), 0);

    int level = pet->getAttribute(CharacterAttr::Level);
    ASSERT_TRUE(feedPet(*game, *pet, *herb));
    EXPECT_EQ(herb->getAmount(), 0);
    // 150 experience: either it shows, or the pet went up a level with it.
    EXPECT_TRUE(pet->getAttribute(CharacterAttr::Level) > level ||
                pet->getAttribute(CharacterAttr::Exp) == 150);
    EXPECT_FALSE(feedPet(*game, *pet, *herb));

    // At the cap (the highest hero's level + 10) the food stays in the package.
    game->obtainItem(herb->getRecord(), 1);
    pet->setAttribute(CharacterAttr::Level, pet->calculateMaxLevel());
    EXPECT_FALSE(canFeed(*pet, herb));
    EXPECT_FALSE(feedPet(*game, *pet, *herb));
    EXPECT_EQ(herb->getAmount(), 1);
}

TEST_F(GrowthRulesTest, PetsJoinTheFightUpToTheLimit) {
    EXPECT_EQ(game->getPetsInWarCount(), 1);
    EXPECT_FALSE(canJoinWar(*game, *game->getPet(12)));
    game->setAttribute(ArchiveAttr::PetMaxInWar, 2);
    EXPECT_TRUE(canJoinWar(*game, *game->getPet(12)));
    EXPECT_FALSE(canJoinWar(*game, *game->getPet(11)));  // already fighting
}

TEST_F(GrowthRulesTest, WhichHeroWearsWhatAndWhere) {
    struct Case {
        ItemType type;
        bool hero1, hero2, hero3;
    } cases[] = {{ItemType::Broadsword, true, false, false}, {ItemType::Flute, false, true, false},
                 {ItemType::Sword, false, false, true},      {ItemType::Armor_Man, true, false, false},
                 {ItemType::Armor_Woman, false, true, true}, {ItemType::Shoes, true, true, true},
                 {ItemType::Accessories, true, true, true},  {ItemType::Medicine, false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(suitsHero(c.type, 1), c.hero1) << int(c.type);
        EXPECT_EQ(suitsHero(c.type, 2), c.hero2) << int(c.type);
        EXPECT_EQ(suitsHero(c.type, 3), c.hero3) << int(c.type);
    }
    Character* su = game->getPartyMember(1);   // level 25, both accessory slots taken
    Character* qin = game->getPartyMember(2);  // level 20, nothing worn
    EXPECT_TRUE(canWear(*su, *piece(2004)));
    EXPECT_FALSE(canWear(*su, *piece(2005)));   // a flute
    EXPECT_FALSE(canWear(*qin, *piece(2007)));  // a sword, and level 100
    EXPECT_EQ(wearSlotFor(*su, *piece(2004)), WeaponSlot);
    EXPECT_EQ(wearSlotFor(*su, *piece(2006)), ChooseAccessorySlot);
    EXPECT_EQ(wearSlotFor(*qin, *piece(2006)), FirstAccessorySlot);
}

TEST_F(GrowthRulesTest, AMedicineForAllReachesThePartyValuedOnTheScreensHero) {
    Character* su = game->getPartyMember(1);
    Character* qin = game->getPartyMember(2);
    UserItem* elixir = owned(7005);  // a quarter of the source's MaxHP on HP, for everyone
    ASSERT_EQ(medicineTargets(*game, *elixir, *su).size(), 2u);
    int gain = su->getAttribute(CharacterAttr::MaxHP) / 4;
    int suHp = su->getAttribute(CharacterAttr::HP), qinHp = qin->getAttribute(CharacterAttr::HP);
    Ptr<UserItem> held(elixir);
    ASSERT_TRUE(useMedicine(*game, *elixir, *su));
    EXPECT_EQ(su->getAttribute(CharacterAttr::HP),
              std::min(suHp + gain, su->getAttribute(CharacterAttr::MaxHP)));
    EXPECT_EQ(qin->getAttribute(CharacterAttr::HP),
              std::min(qinHp + gain, qin->getAttribute(CharacterAttr::MaxHP)));
    // The last one is gone from the package, and cannot be used again.
    EXPECT_EQ(owned(7005), nullptr);
    EXPECT_FALSE(useMedicine(*game, *elixir, *su));
    EXPECT_EQ(qin->getAttribute(CharacterAttr::HP),
              std::min(qinHp + gain, qin->getAttribute(CharacterAttr::MaxHP)));

    // A medicine for one reaches the screen's hero only; non-medicines are not used here.
    EXPECT_EQ(medicineTargets(*game, *owned(7001), *qin), std::vector<Character*>{qin});
    EXPECT_FALSE(useMedicine(*game, *owned(9001), *su));
}

}  // namespace
}  // namespace lodestar::test
