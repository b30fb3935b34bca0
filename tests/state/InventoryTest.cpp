/*
 * Tests equipment forging, enchantment rolls, package bookkeeping and skill records of a game
 * archive. Every test calls newGame() and reads item data through itemRecord(); a piece is either
 * built loose or obtained into the package, where the archive holds its own object. Forging and
 * enchanting draw random numbers, so tests that depend on the draws pin the entropy and clear it
 * before they end, as that setting would otherwise carry into later tests. Tables of rows cover
 * the numeric rules, and each row starts a fresh game so that none inherits another's stock or
 * attributes.
 */
#include <gtest/gtest.h>

#include <climits>

#include "StateTestSupport.h"
#include "platform/Entropy.h"
#include "platform/RandomEngine.h"

using namespace lodestar;
using namespace lodestar::test;
using A = CharacterAttr;

namespace {

// Builds a piece outside the package. The star is set directly, so tests can start from any star
// without paying for forging.
Ptr<UserEquipment> piece(int id, int star = 0) {
    Ptr<UserEquipment> p = UserEquipment::create(Ptr<ItemModel>(itemRecord(id)));
    p->setStar(star);
    return p;
}

// Dereferences the lookup unchecked, so the item must still be listed. Forge stones qualify even
// at amount 0, which lets a test ask for a stone after the last one is spent.
UserItem& owned(Archive& game, int id) {
    return *game.getUserItem(itemRecord(id));
}

TEST(Forge, SuccessChanceByStoneLevelStarAndTalent) {
    struct Row {
        int stone, pieceId, star, rate, want;
    };
    // In these traces a round takes 45 points while the chance is above 100 and 20 from 100
    // downwards. Each star then costs 10 points and the game's success rate is added, before the
    // result is clamped to 0 to 100.
    const Row rows[] = {
        {50003, 2003, 2, 0, 60},    // level 35: 190 -> 145 -> 100 -> 80, then -20
        {50005, 2004, 0, 0, 100},   // level 80: six rounds at most
        {50001, 2002, 0, 0, 100},   // level 1: no round
        {50001, 2001, 0, 0, 60},    // level 20: 100 -> 80 -> 60
        {50002, 2001, 1, 10, 80},   // 145 -> 100 -> 80, +10 -10
        {50001, 2004, 5, 0, 0},     // far below 0: clamped
        {50005, 2002, 0, 50, 100},  // far above 100: clamped
        {9001, 2002, 0, 0, 0},      // not a forge stone
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.stone << " on " << r.pieceId);
        Archive& game = newGame();
        // The rate belongs to the archive and is not passed to calculateForgeProbability(), so it
        // must be set on the current game first.
        game.setAttribute(ArchiveAttr::ForgeSuccessRate, r.rate);
        Ptr<UserItem> stone = UserItem::generate(r.stone, 1);
        EXPECT_EQ(piece(r.pieceId, r.star)->calculateForgeProbability(*stone), r.want);
    }
}

TEST(Forge, CostAndStarBonus) {
    newGame();
    // The cost is 200 for each star plus 200, capped at 1000: star 3 gives 800, star 4 gives 1000,
    // and star 9 stays there.
    for (auto [star, cost] : {std::pair{0, 200}, {1, 400}, {3, 800}, {4, 1000}, {9, 1000}})
        EXPECT_EQ(piece(2001, star)->calculateForgeCost(), cost) << star;
    // The bonus is not linear in the stars, and a piece without stars already gives 1.
    for (auto [star, bonus] : {std::pair{0, 1}, {1, 3}, {2, 7}, {10, 35}})
        EXPECT_EQ(piece(2001, star)->calculateStarAttr(A::PhysicalAttack), bonus) << star;
}

TEST(Forge, OutcomesSpendMaterialsAndRefreshTheWearer) {
    setDeterministicEntropy(7);
    Archive& game = newGame();
    game.obtainItem(itemRecord(50005), 1);
    Character* hero = game.getPartyMember(1);
    game.obtainItem(itemRecord(2002), 1);
    // Points at the piece the package holds, not a copy, so the forging below changes what the
    // hero wears.
    Ptr<UserEquipment> armour(dynamic_cast<UserEquipment*>(game.getUserItem(itemRecord(2002))));
    ASSERT_TRUE(hero->replaceEquipment(1, armour));
    // Read after the piece is put on, so its bonus of 1 is already included and a rise to 5 shows
    // as +4.
    int maxHP = hero->getAttribute(A::MaxHP);

    // A certain success: the star rises and the wearer's panel follows (bonus 1 -> 5).
    EXPECT_EQ(armour->forge(&owned(game, 50005), nullptr), ForgeResult::Success);
    EXPECT_EQ(armour->getStar(), 1);
    EXPECT_EQ(hero->getAttribute(A::MaxHP), maxHP + 4);
    EXPECT_EQ(owned(game, 50005).getAmount(), 0);  // the last stone stays listed
    // With the amount at 0 the call stops before any roll result is applied, so the star stays at
    // 1.
    EXPECT_EQ(armour->forge(&owned(game, 50005), nullptr), ForgeResult::NoMaterial);
    EXPECT_EQ(armour->getStar(), 1);

    // A certain failure (chance 0): below 4 stars nothing is lost, at 4 a star may drop.
    Ptr<UserEquipment> boots = piece(2004, 3);
    game.obtainItem(itemRecord(50001), 400);
    game.obtainItem(itemRecord(50006), 50);
    EXPECT_EQ(boots->forge(&owned(game, 50001), nullptr), ForgeResult::Failure);
    EXPECT_EQ(boots->getStar(), 3);
    boots->setStar(4);
    // The second argument is the protecting material. One unit goes with the failed attempt (50 to
    // 49) and the star is kept.
    EXPECT_EQ(boots->forge(&owned(game, 50001), &owned(game, 50006)), ForgeResult::Failure);
    EXPECT_EQ(boots->getStar(), 4);  // protected
    EXPECT_EQ(owned(game, 50006).getAmount(), 49);
    int dropped = 0;
    for (int i = 0; i < 200; ++i) {
        // Resets the star on each pass, because a piece that fell to 3 could lose no more and
        // would skew the count.
        boots->setStar(4);
        ForgeResult result = boots->forge(&owned(game, 50001), nullptr);
        EXPECT_EQ(boots->getStar(), result == ForgeResult::StarLost ? 3 : 4);
        dropped += result == ForgeResult::StarLost;
    }
    // The bounds lie evenly around 100 of 200, which fits a star lost in about half of the
    // failures.
    EXPECT_GT(dropped, 60);
    EXPECT_LT(dropped, 140);
    // Each failed attempt uses one stone: one at 3 stars, one protected and 200 in the loop make
    // 202.
    EXPECT_EQ(owned(game, 50001).getAmount(), 400 - 202);
    clearDeterministicEntropy();
}

TEST(Enchant, RolledValuesOfEveryAttributeSurviveSaving) {
    newGame();
    Ptr<UserEnchant> enchant = UserEnchant::generate(115, 20);
    ASSERT_TRUE(enchant);
    // The whole map is compared, so a missing or extra attribute fails too. An attribute without a
    // value must stay in the map as 0 and not vanish.
    const HasAttributes::AttributeMap want = {{A::PhysicalAttack, 40},
                                              {A::UseItemAPGain, 6},
                                              {A::MagicVampire, 6},
                                              {A::DebuffImmunity, 0}};  // no value listed: 0
    EXPECT_EQ(enchant->getAttributes(), want);
    // Saving writes the rolled numbers, so loading restores them without a new roll. The text
    // comparison also fixes the key order.
    std::string json = enchant->toJsonString();
    EXPECT_EQ(
        json,
        R"({"id":115,"attributes":{"PhysicalAttack":40,"UseItemAPGain":6,"MagicVampire":6,"DebuffImmunity":0}})");
    Ptr<UserEnchant> back = UserEnchant::parse(parseJson(json)->root());
    EXPECT_EQ(back->getAttributes(), want);
    EXPECT_EQ(back->getImagePath(), "title_affix_115.png");

    EXPECT_EQ(UserEnchant::generate(115, 7)->getAttribute(A::PhysicalAttack), 0);       // level not listed
    EXPECT_EQ(UserEnchant::generate(115, 99)->getAttribute(A::MagicVampire), INT_MAX);  // 2e9 x 2 saturates
    EXPECT_FALSE(UserEnchant::generate(999, 20));
    // Generating an unknown id gives nothing, but loading one keeps its saved attributes with a
    // null record, so callers of getRecord() must allow for null.
    Ptr<UserEnchant> unknown =
        UserEnchant::parse(parseJson(R"({"id":999,"attributes":{"Speed":3}})")->root());
    EXPECT_EQ(unknown->getRecord(), nullptr);
    EXPECT_EQ(unknown->getAttribute(A::Speed), 3);
}

TEST(Enchant, GrantsRollTheirEnchantment) {
    newGame();
    // Equipment does not stack: the granted amount of 4 still yields one piece with amount 1. The
    // enchantId names what to roll, not finished values.
    Ptr<UserItem> granted = UserItem::generate(parseJson(R"({"id":2002,"amount":4,"enchantId":17})")->root());
    auto* armour = dynamic_cast<UserEquipment*>(granted.get());
    ASSERT_TRUE(armour);
    EXPECT_EQ(armour->getAmount(), 1);
    ASSERT_TRUE(armour->getEnchant());
    EXPECT_EQ(armour->getEnchant()->getId(), 17);
    int rolled = armour->getEnchant()->getAttribute(A::MaxHP);
    EXPECT_GE(rolled, 10);  // base 10 at level 1, factor in [1, 2)
    EXPECT_LT(rolled, 20);
}

TEST(Enchant, RollsDrawFromTheGamesOneRandomEngine) {
    newGame();
    setDeterministicEntropy(5);
    reseedRandomEngine();
    // The pinned entropy is needed only for the reseed; from here on the engine's own state
    // decides the draws.
    clearDeterministicEntropy();
    // Copying the engine copies its state, so the copy predicts the rolls without advancing the
    // real one.
    std::mt19937 expected = randomEngine();  // the draws the roll must make
    for (int i = 0; i < 8; ++i) {
        // The type has to stay float: a double distribution would take two engine outputs per
        // value and the sequences would part. A draw of 0.5 gives g = 1.5 and MaxHP 150.
        float f = std::uniform_real_distribution<float>(0.f, 1.f)(expected);
        float g = 1.f + f * (2.f - 1.f);  // enchantment 17: MaxHP in [1, 2), base 100 at level 20
        EXPECT_EQ(UserEnchant::generate(17, 20)->getAttribute(A::MaxHP), static_cast<int>(100.f * g));
    }
    // Equal states show that the rolls took exactly as many draws as predicted, which equal
    // results alone would not.
    EXPECT_EQ(randomEngine(), expected);
}

TEST(Enchant, RandomDropsRollKindAndGrade) {
    newGame();
    setDeterministicEntropy(11);
    constexpr int kDrops = 4000;
    int plain = 0;
    std::map<int, int> grades;
    for (int i = 0; i < kDrops; ++i) {
        Ptr<UserEquipment> drop = UserEquipment::generate(Ptr<ItemModel>(itemRecord(2001)), true);
        EXPECT_EQ(drop->getStar(), 0);
        UserEnchant* enchant = drop->getEnchant();
        if (!enchant) {
            ++plain;
            continue;
        }
        // The id packs the kind above the low four bits and the grade within them: 115 is kind 7,
        // grade 3, and 17 is kind 1, grade 1.
        int kind = enchant->getId() / 16, grade = enchant->getId() % 16;
        EXPECT_TRUE(kind >= 1 && kind <= 19 && grade >= 1 && grade <= 4) << enchant->getId();
        ++grades[grade];
    }
    clearDeterministicEntropy();
    // Expects 1200 plain drops of 4000, give or take 120.
    EXPECT_NEAR(plain, kDrops * 0.3, kDrops * 0.03);
    int enchanted = kDrops - plain;
    // The shares apply to enchanted drops only. With about 2800 of them, grade 1 should come near
    // 280 and grade 4 near 1120, within 112. A grade that never appeared reads as 0 and fails.
    for (auto [grade, share] : {std::pair{1, 0.1}, {2, 0.2}, {3, 0.3}, {4, 0.4}})
        EXPECT_NEAR(grades[grade], enchanted * share, enchanted * 0.04) << grade;
}

TEST(Enchant, PlainDropsAndUnknownItems) {
    newGame();
    // Random drops stay plain about 30 % of the time, so twenty plain ones in a row can hardly be
    // luck.
    for (int i = 0; i < 20; ++i) {
        Ptr<UserEquipment> drop = UserEquipment::generate(Ptr<ItemModel>(itemRecord(2001)), false);
        EXPECT_FALSE(drop->getEnchant());
        EXPECT_EQ(drop->getStar(), 0);
    }
    EXPECT_FALSE(UserItem::generate(31337, 1));
    EXPECT_TRUE(dynamic_cast<UserCanUseItem*>(UserItem::generate(50101, 2).get()));
    EXPECT_FALSE(dynamic_cast<UserCanUseItem*>(UserItem::generate(9001, 2).get()));
}

TEST(Package, ObtainingAnItemStoresACopy) {
    Archive& game = newGame();
    Ptr<UserEquipment> offer = piece(2001, 3);
    offer->setEnchant(
        UserEnchant::parse(parseJson(R"({"id":115,"attributes":{"PhysicalAttack":9}})")->root()));
    // Marks the offer as worn by hero 2; the stored copies must come out with 0, worn by nobody.
    offer->setCharacterId(2);
    game.obtainItem(*offer);
    game.obtainItem(*offer);
    const auto& list = game.getEquipmentList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[0].get(), list[1].get());
    EXPECT_NE(list[0].get(), offer.get());
    for (const auto& p : list) {
        EXPECT_EQ(p->getStar(), 3);
        EXPECT_EQ(p->getCharacterId(), 0);
        ASSERT_TRUE(p->getEnchant());
        // The enchantment is copied as well. Sharing it would let a change to one piece alter the
        // others, which the edits below would reveal.
        EXPECT_NE(p->getEnchant(), offer->getEnchant());
        EXPECT_EQ(p->getEnchant()->getAttribute(A::PhysicalAttack), 9);
    }
    list[0]->setStar(5);
    list[0]->getEnchant()->setAttribute(A::PhysicalAttack, 1);
    EXPECT_EQ(list[1]->getStar(), 3);
    EXPECT_EQ(list[1]->getEnchant()->getAttribute(A::PhysicalAttack), 9);
    EXPECT_EQ(offer->getStar(), 3);

    // Stackable items add to the entry already there: the 3 herbs of the default game become 7,
    // and the offered object itself is not stored.
    Ptr<UserItem> herbs = UserItem::generate(7001, 4);
    game.obtainItem(*herbs);
    EXPECT_EQ(game.getItemCount(itemRecord(7001)), 3 + 4);
    EXPECT_NE(game.getUserItem(itemRecord(7001)), herbs.get());
}

TEST(Package, LosingItemsByKind) {
    // answer is what loseItem() returns, listed tells whether an entry remains afterwards, and
    // left is the amount then counted.
    struct Row {
        const char* what;
        int id, have, lose;
        bool answer, listed;
        int left;
    };
    // A loss larger than the stock is refused whole: asking for 3 of 2 leaves 2. What happens on
    // reaching 0 depends on the kind of item.
    const Row rows[] = {
        {"last forge stone stays", 50001, 1, 1, true, true, 0},
        {"last pet food stays", 50101, 1, 1, true, true, 0},
        {"last medicine leaves", 7001, 1, 1, true, false, 0},
        {"mission item", 9001, 2, 1, true, true, 1},
        {"more than owned", 7001, 2, 3, false, true, 2},
        {"not owned", 9002, 0, 1, false, false, 0},
        {"stone at 0", 50002, 0, 1, false, true, 0},
        {"a piece of equipment", 2001, 1, 1, true, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Archive& game = newGame();
        game.loseItem(itemRecord(7001), 3);  // the default game's herbs
        // Stone 50002 is listed although nothing is obtained here, so the new game already holds
        // it with amount 0.
        if (r.have) game.obtainItem(itemRecord(r.id), r.have);
        EXPECT_EQ(game.loseItem(itemRecord(r.id), r.lose), r.answer);
        EXPECT_EQ(game.getUserItem(itemRecord(r.id)) != nullptr, r.listed);
        EXPECT_EQ(game.getItemCount(itemRecord(r.id)), r.left);
    }
}

TEST(Package, AmountsSaturate) {
    Archive& game = newGame();
    game.obtainItem(itemRecord(50003), INT_MAX);
    game.obtainItem(itemRecord(50003), 2);
    game.obtainItem(itemRecord(9001), INT_MAX);
    game.obtainItem(itemRecord(9001), INT_MAX);
    EXPECT_EQ(game.getItemCount(itemRecord(50003)), INT_MAX);
    EXPECT_EQ(game.getItemCount(itemRecord(9001)), INT_MAX);
}

TEST(Package, MoneyNeverGoesBelowZero) {
    Archive& game = newGame();  // 100 coins
    EXPECT_TRUE(game.addMoney(200));
    // A refused payment changes nothing: 300 - 500 leaves 300, not 0. Paying exactly 300 is
    // allowed.
    EXPECT_FALSE(game.addMoney(-500));
    EXPECT_EQ(game.getMoney(), 300);
    EXPECT_TRUE(game.addMoney(-300));
    EXPECT_EQ(game.getMoney(), 0);
    EXPECT_TRUE(game.addMoney(INT_MAX));
    EXPECT_FALSE(game.addMoney(1));  // no wrap-around
    EXPECT_EQ(game.getMoney(), INT_MAX);
}

TEST(Skills, RecordsOfPetsAndEnemies) {
    newGame();
    auto pet = dynamicPtrCast<PetModel>(Config::getInstance()->getRole(11));
    Ptr<PetSkill> bite = PetSkill::create(pet->getSkill(1101), false);
    EXPECT_EQ(bite->getLevel(), 1);
    EXPECT_EQ(bite->toJsonString(), R"({"id":1101,"inUse":0})");
    Ptr<EnemySkill> howl = EnemySkill::create(pet->getSkill(1102), 30);
    EXPECT_EQ(howl->getWeight(), 30);
    EXPECT_EQ(howl->getLevel(), 1);
    // Level 0 means not learnt: there is no level model, so the cost falls back to 0, yet the
    // skill is still saved.
    Ptr<UserSkill> unlearnt = UserSkill::create(pet->getSkill(1101), 0);
    EXPECT_EQ(unlearnt->getLevelModel(), nullptr);
    EXPECT_EQ(unlearnt->getConsume(A::MP), 0);
    EXPECT_EQ(unlearnt->toJsonString(), R"({"id":1101,"level":0})");
}

}  // namespace
