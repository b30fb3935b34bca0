/*
 * Checks the orders in which menus list items, equipment, skills and heroes. Each list test starts
 * from a shuffled vector, sorts it with the order object under test and compares the whole result;
 * the plain compare functions are then called directly on single pairs. Models come from the
 * "trade" fixture assets, which must be in place before Config is asked for anything.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Config.h"
#include "platform/Json.h"
#include "state/Character.h"
#include "state/ListOrders.h"
#include "support/FixtureAssets.h"

namespace lodestar::test {
namespace {

class ListOrdersTest : public ::testing::Test {
  protected:
    void SetUp() override { useFixtureAssets("trade"); }
    static Ptr<ItemModel> item(int id) { return Config::getInstance()->getItem(id); }
    // A piece with stars and a saved enchantment of this id (0: none).
    static Ptr<UserEquipment> piece(int id, int star, int enchantId) {
        Ptr<UserEquipment> p = UserEquipment::create(item(id));
        p->setStar(star);
        // With id 0 setEnchant is never called, so the piece has no enchantment at all, not one
        // numbered 0.
        if (enchantId != 0) {
            Ptr<JsonDocument> doc =
                JsonDocument::parse(R"({"id": )" + std::to_string(enchantId) + R"(, "attributes": {}})");
            p->setEnchant(UserEnchant::parse(doc->root()));
        }
        return p;
    }
};

TEST_F(ListOrdersTest, ItemsByKindThenId) {
    // Medicine (kind 7) before pet food (12) although its id is higher; ids within a kind.
    Ptr<UserItem> food = UserItem::generate(50101, 1);
    Ptr<UserItem> herb = UserItem::generate(7001, 1);
    Ptr<UserItem> potion = UserItem::generate(7002, 1);
    std::vector<Ptr<UserItem>> items{food, potion, herb};
    std::sort(items.begin(), items.end(), UserItemOrder());
    EXPECT_EQ(items, (std::vector<Ptr<UserItem>>{herb, potion, food}));
    // An element must not come before itself; std::sort requires this of any order it is given.
    EXPECT_FALSE(UserItem_SystemCompare(*herb, *herb));
}

TEST_F(ListOrdersTest, EquipmentByLevelKindStarsThenEnchantment) {
    // Two level-10 swords at 2 stars enchanted 49 and 50, one plain: 49, 50, plain.
    Ptr<UserEquipment> odd = piece(2003, 2, 49), even = piece(2003, 2, 50), plain = piece(2003, 2, 0);
    Ptr<UserEquipment> starred = piece(2003, 3, 0);  // more stars first
    Ptr<UserEquipment> armour = piece(2002, 5, 49);  // level 1: after every level-10 piece
    std::vector<Ptr<UserEquipment>> pieces{plain, armour, even, starred, odd};
    std::sort(pieces.begin(), pieces.end(), EquipmentOrder());
    // The plain piece follows 50, although counting it as 0 would put it ahead of 49. The armour's
    // 5 stars do not help it, because level is compared before stars.
    EXPECT_EQ(pieces, (std::vector<Ptr<UserEquipment>>{starred, odd, even, plain, armour}));
    EXPECT_FALSE(Equipment_SystemCompare(*even, *odd));
    EXPECT_FALSE(Equipment_SystemCompare(*plain, *plain));
}

TEST_F(ListOrdersTest, SkillsByCategoryThenIdAndHeroesById) {
    auto su = dynamicPtrCast<CharacterModel>(Config::getInstance()->getRole(1));
    auto qin = dynamicPtrCast<CharacterModel>(Config::getInstance()->getRole(2));
    // The casts give null if a role is not a CharacterModel, and both pointers are used on the
    // next line.
    ASSERT_TRUE(su && qin);
    Ptr<SkillModel> fire = su->getSkill(101), slash = su->getSkill(102), flute = qin->getSkill(201);
    std::vector<Ptr<SkillModel>> skills{flute, slash, fire};
    std::sort(skills.begin(), skills.end(), SkillOrder());
    EXPECT_EQ(skills, (std::vector<Ptr<SkillModel>>{fire, slash, flute}));

    Ptr<JsonDocument> third = JsonDocument::parse(R"({"id": 3})"),
                      first = JsonDocument::parse(R"({"id": 1})");
    Ptr<Character> a = Character::parse(third->root()), b = Character::parse(first->root());
    ASSERT_TRUE(a && b);
    // Both directions are checked: hero 1 comes before hero 3, and not the other way round.
    EXPECT_TRUE(Character_SystemCompare(*b, *a));
    EXPECT_FALSE(Character_SystemCompare(*a, *b));
}

}  // namespace
}  // namespace lodestar::test
