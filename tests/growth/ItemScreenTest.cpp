/*
 * Plays the item screen by taps and checks that the archive, the hero's attributes and the rebuilt
 * screen agree after each step. A tap on a package cell opens a card, and the card's buttons wear,
 * take off, use or forge the item. The steps of the long test build on each other: the blade must
 * be off again before it can be found in the package and sent to the forge. The other test covers
 * refusals, where a tap must change nothing.
 */
#include <gtest/gtest.h>

#include "GrowthScreenTest.h"
#include "menus/EquipmentCard.h"
#include "menus/EquipmentPopupPanel.h"
#include "menus/ForgeLayer.h"
#include "menus/ItemLayer.h"
#include "menus/ItemPopupPanel.h"
#include "state/PackageUse.h"

namespace lodestar::test {
namespace {

class ItemScreenTest : public GrowthScreenTest {
  protected:
    ItemLayer* openItems(bool equipmentTab = true) { return open(ItemLayer::create(equipmentTab)); }
    // A failed assertion here leaves only this helper, not the calling test, so callers still
    // check the card themselves before using it.
    void tapItem(ItemLayer* screen, const UserItem* item) {
        Node* cell = screen->getPackagePanel()->cellOf(item);
        ASSERT_TRUE(cell) << "not listed";
        tap(cell);
        stepSeconds(0.3f);
    }
    // Null when no panel is open or when it is another kind of card, such as the one for
    // medicines. It is asked for again after each tap because a tap may replace or close the
    // panel.
    EquipmentPopupPanel* pieceCard(ItemLayer* screen) {
        return dynamic_cast<EquipmentPopupPanel*>(screen->getPanel());
    }
    // Keeps the panel's own order, so comparing with a list checks the sorting as well as the
    // contents.
    std::vector<int> packageIds(ItemLayer* screen) {
        std::vector<int> ids;
        for (const auto& item : screen->getPackagePanel()->getItems())
            ids.push_back(item->getId());
        return ids;
    }
};

TEST_F(ItemScreenTest, PutOnTakeOffUseAndForge) {
    ItemLayer* screen = openItems();
    Character* su = archive->getPartyMember(1);
    // Worn pieces are left out: the two charms on the first hero are not listed here, though the
    // forge lists them.
    EXPECT_EQ(packageIds(screen), (std::vector<int>{2007, 2004, 2005, 2006}));

    // The blade goes into the weapon slot.
    int attack = su->getAttribute(CharacterAttr::PhysicalAttack);
    UserEquipment* blade = piece(2004);
    tapItem(screen, blade);
    ASSERT_TRUE(pieceCard(screen));
    ASSERT_TRUE(pieceCard(screen)->getButton(0)->isEnabled());
    tap(pieceCard(screen)->getButton(0));
    EXPECT_EQ(su->getEquipment(WeaponSlot), blade);
    // Only a lower bound while the blade is worn; the exact return to the earlier value is checked
    // once it is off.
    EXPECT_GE(su->getAttribute(CharacterAttr::PhysicalAttack), attack + 40);
    EXPECT_EQ(packageIds(screen), (std::vector<int>{2007, 2005, 2006}));
    EXPECT_EQ(text(screen->getEquipmentPanel()->getChildByTag(EquipmentPanel::FirstValueTag)),
              std::to_string(su->getAttribute(CharacterAttr::PhysicalAttack)));

    // A third charm: both accessory slots pulse until the player picks the second one.
    UserEquipment* charm = piece(2006);
    // Read before the swap, since afterwards the slot holds the new charm and the displaced one
    // could not be looked up in the package.
    UserEquipment* second = su->getEquipment(SecondAccessorySlot);
    tapItem(screen, charm);
    tap(pieceCard(screen)->getButton(0));
    ASSERT_TRUE(screen->getEquipmentPanel()->isChoosing());
    // The pulsing slots wait under the choice, which takes the touch wherever it lands.
    tap(centreOf(screen->getEquipmentPanel()->getSlot(SecondAccessorySlot)));
    EXPECT_EQ(su->getEquipment(SecondAccessorySlot), charm);
    // One charm leaves and the displaced one comes back, so the three pieces left after the blade
    // was put on stay three.
    ASSERT_EQ(screen->getPackagePanel()->getItems().size(), 3u);
    EXPECT_EQ(screen->getPackagePanel()->cellOf(second) != nullptr, true);

    // Off again from its slot.
    tap(screen->getEquipmentPanel()->getSlot(WeaponSlot));
    stepSeconds(0.3f);
    ASSERT_TRUE(pieceCard(screen));
    tap(pieceCard(screen)->getButton(0));
    EXPECT_EQ(su->getEquipment(WeaponSlot), nullptr);
    EXPECT_EQ(su->getAttribute(CharacterAttr::PhysicalAttack), attack);
    EXPECT_TRUE(screen->getPackagePanel()->cellOf(blade));

    // The elixir reaches both heroes; its last one closes the card and leaves the package.
    tap(screen->getChildByTag(ItemLayer::ItemTabTag));
    ASSERT_FALSE(screen->isEquipmentTab());
    // What is owned, medicines first whatever their ids; the fruit kept at 0 is not shown.
    EXPECT_EQ(packageIds(screen), (std::vector<int>{7001, 7005, 50001, 50002, 50006, 50101, 9001}));
    Character* qin = archive->getPartyMember(2);
    // Both heroes gain a quarter of the first hero's MaxHP, since the medicine is valued on the
    // screen's hero; each is then capped at their own maximum.
    int gain = su->getAttribute(CharacterAttr::MaxHP) / 4;
    int suHp = su->getAttribute(CharacterAttr::HP), qinHp = qin->getAttribute(CharacterAttr::HP);
    UserItem* elixir = owned(7005);
    tapItem(screen, elixir);
    auto* card = dynamic_cast<ItemPopupPanel*>(screen->getPanel());
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->getCard(1));
    EXPECT_EQ(ItemPopupPanel::effectLines(*elixir),
              std::vector<std::string>{getAttrName(CharacterAttr::HP) + "  +25%"});
    tap(card->getUseButton());
    EXPECT_EQ(su->getAttribute(CharacterAttr::HP),
              std::min(suHp + gain, su->getAttribute(CharacterAttr::MaxHP)));
    EXPECT_EQ(qin->getAttribute(CharacterAttr::HP),
              std::min(qinHp + gain, qin->getAttribute(CharacterAttr::MaxHP)));
    step();
    EXPECT_EQ(screen->getPanel(), nullptr);
    // Looked up by id, because the last elixir has left the archive and the old pointer should not
    // be followed any more.
    EXPECT_EQ(owned(7005), nullptr);
    for (int id : packageIds(screen))
        EXPECT_NE(id, 7005);

    // Mission 10015 is done: a piece goes to the forge, chosen there.
    tap(screen->getChildByTag(ItemLayer::EquipmentTabTag));
    tapItem(screen, blade);
    ASSERT_TRUE(pieceCard(screen)->getButton(1)->isEnabled());
    tap(pieceCard(screen)->getButton(1));
    ASSERT_TRUE(waitUntil([&] { return game->getFirstLayerAs<ForgeLayer>() != nullptr; }, 2));
    EXPECT_EQ(game->getFirstLayerAs<ForgeLayer>()->getPiece(), blade);
}

TEST_F(ItemScreenTest, APieceThatDoesNotSuitStaysInThePackage) {
    // Must precede the card: with the mission only taken, the forge button stays disabled, unlike
    // in the test above.
    archive->addMissionStatus(10015, MissionTaken);
    ItemLayer* screen = openItems();
    Character* su = archive->getPartyMember(1);
    for (int id : {2005, 2007}) {  // a flute, and a sword of level 100
        UserEquipment* unsuited = piece(id);
        tapItem(screen, unsuited);
        EquipmentPopupPanel* card = pieceCard(screen);
        ASSERT_TRUE(card);
        auto* type = dynamic_cast<Label*>(
            card->getChildByTag(EquipmentPopupPanel::WindowTag)->getChildByTag(equipment_card::TypeTag));
        auto* level = dynamic_cast<Label*>(
            card->getChildByTag(EquipmentPopupPanel::WindowTag)->getChildByTag(equipment_card::LevelTag));
        ASSERT_TRUE(type && level);
        EXPECT_EQ(type->getTextColor(), equipment_card::UnsuitedRed);
        // The level line is judged apart from the type: the hero is level 25, so the flute 2005
        // fails by type alone and shows gold here, while 2007 at level 100 fails both.
        EXPECT_EQ(level->getTextColor(),
                  id == 2007 ? equipment_card::UnsuitedRed : equipment_card::SuitsGold);
        EXPECT_FALSE(card->getButton(0)->isEnabled());
        EXPECT_FALSE(card->getButton(1)->isEnabled());  // the forge waits for its mission
        tap(card->getButton(0));
        tap(card->getButton(1));
        EXPECT_EQ(su->getEquipment(WeaponSlot), nullptr);
        EXPECT_TRUE(screen->getPackagePanel()->cellOf(unsuited));
        // A touch outside the card closes it.
        tap(Vec2(5, 5));
        EXPECT_EQ(screen->getPanel(), nullptr);
    }
    // Neither tap on the disabled forge button has put another layer in front.
    EXPECT_EQ(game->getFirstLayer(), screen);
}

}  // namespace
}  // namespace lodestar::test
