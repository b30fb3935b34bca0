/*
 * Drives battles on the battle screen with simulated taps and keys and compares what it shows with
 * what the combat engine holds. A test loads a saved game, opens a field of enemies given as id
 * and place, steps frames until the screen reaches a wanted state, then acts or calls the layer
 * directly. The engine settles a chosen action at once and the screen animates it afterwards, so
 * engine values can be checked straight after a tap, while sprites and bars need more frames. The
 * battle, its layer and the reported endings are shared through the fixture.
 */
#include <algorithm>

#include "combat/CombatItem.h"
#include "combat/CombatQueue.h"
#include "combat/CombatUnit.h"
#include "combat/Enemy.h"
#include "combat_ui/CombatOperBtnGroup.h"
#include "combat_ui/CombatQueueWidget.h"
#include "combat_ui/CombatRolesPanel.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/CombatStatusGroup.h"
#include "combat_ui/CombatUiTestSupport.h"
#include "combat_ui/ItemChoosePanel.h"
#include "combat_ui/LoseLayer.h"
#include "combat_ui/ScreenPresenter.h"
#include "combat_ui/SkillChoosePanel.h"
#include "combat_ui/StatusActions.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/LabelAtlas.h"
#include "state/Character.h"
#include "support/ReferenceImage.h"
#include "support/SavedGame.h"

namespace lodestar::test {
namespace {

// Helpers that find things on the screen anew at each use and compare them with the engine. An
// ASSERT inside a helper leaves only that helper, so the test that called it still runs on after
// the failure.
class BattleScreenTest : public CombatUiTest {
  protected:
    CombatRolesPanel* panel() { return layer->getRolesPanel(); }
    // Null while a target is being chosen, because the group goes away once a button is pressed.
    // Call it again after each waitForCommand instead of keeping the pointer.
    CombatOperBtnGroup* buttons() { return layer->getButtons(); }

    // Sprites are placed in the panel's own space while a tap is given in world space, hence the
    // conversion.
    void tapFighter(const CombatItem& fighter) {
        CombatSprite* s = panel()->getCombatSprite(fighter);
        ASSERT_NE(s, nullptr);
        tap(panel()->convertToWorldSpace(s->getPosition()));
    }

    // The fighters in the order the battle's queue holds them, as borrowed pointers. Comparing
    // this with the widget's shown order checks identity and sequence together.
    std::vector<const CombatItem*> engineOrder() {
        std::vector<const CombatItem*> order;
        for (const Ptr<QueueItem>& e : combat->getQueue().entries())
            order.push_back(e->getFighter().get());
        return order;
    }

    // The status panel shows the fighter's own values: bars, numbers and what it remembers.
    void expectStatusAtEngineValues(const CombatItem& hero) {
        CombatCharacterSprite* sprite = panel()->getCharacterSprite(hero);
        ASSERT_NE(sprite, nullptr);
        CombatStatusGroup* status = sprite->getStatusGroup();
        // Each meter goes with the attribute that limits it, since a bar's width depends on both.
        const std::pair<CharacterAttr, CharacterAttr> meters[] = {{CharacterAttr::HP, CharacterAttr::MaxHP},
                                                                  {CharacterAttr::MP, CharacterAttr::MaxMP},
                                                                  {CharacterAttr::AP, CharacterAttr::MaxAP}};
        for (auto [attr, maximum] : meters) {
            const int value = hero.getAttribute(attr);
            EXPECT_EQ(status->getShownValue(attr), value) << getAttrName(attr);
            EXPECT_EQ(status->getNumber(attr)->getString(), std::to_string(value)) << getAttrName(attr);
            StatusBar* bar = status->getBar(attr);
            // The expected width comes from the bar's own widthFor, so this checks which values
            // the bar was given, not its size in pixels. A bar still moving fails here, so callers
            // step enough frames first.
            EXPECT_FLOAT_EQ(bar->getVisibleWidth(), bar->widthFor(value, hero.getAttribute(maximum)))
                << getAttrName(attr);
        }
    }
};

// A whole battle by taps: a plain attack fells the first enemy, a skill is used on the second, and
// the victory is reported once.
TEST_F(BattleScreenTest, OneHeroBeatsTwoEnemiesByTaps) {
    loadGame(game(1));
    ASSERT_TRUE(open({{5001, 0}, {5002, 1}}));
    ASSERT_TRUE(waitForCommand());
    Ptr<CombatItem> hero = combat->getParty()[0];
    Ptr<CombatItem> wolf = combat->getEnemies()[0], boar = combat->getEnemies()[1];
    EXPECT_TRUE(panel()->getCharacterSprite(*hero)->getStatusGroup()->isLit());
    EXPECT_EQ(panel()->getQueueWidget()->getShownOrder(), engineOrder());

    // Attack: the buttons slide away and every enemy is a candidate.
    tap(buttons()->getButton(CombatOperBtnGroup::AttackTag));
    // The choice opens only after the buttons have left, so the test waits up to 60 frames, one
    // second, rather than checking right after the tap.
    ASSERT_TRUE(stepUntil([&] { return panel()->isChoosingTarget(); }, 60));
    EXPECT_EQ(buttons(), nullptr);
    EXPECT_EQ(panel()->getCandidates().size(), 2u);
    EXPECT_NE(layer->getChildByTag(CombatLayer::CancelTag), nullptr);
    // Taken before the blow, so the later comparison proves that the very same sprite stays on the
    // field and was not replaced.
    CombatEnemySprite* wolfSprite = panel()->getEnemySprite(*wolf);
    tapFighter(*wolf);
    EXPECT_FALSE(panel()->isChoosingTarget());
    EXPECT_EQ(layer->getChildByTag(CombatLayer::CancelTag), nullptr);
    // The hero's panel is lit only while it waits for a command; giving the target ends that.
    EXPECT_FALSE(panel()->getCharacterSprite(*hero)->getStatusGroup()->isLit());
    ASSERT_NE(panel()->getChildByTag(CombatRolesPanel::TipTag), nullptr);

    // The wolf falls at once in the battle, but its sprite stays for its death animation.
    EXPECT_EQ(combat->getDeadEnemies().size(), 1u);
    // Twenty frames are a third of a second: the engine already counts the wolf dead, yet its
    // sprite must still be there. It then has up to three seconds to go.
    step(20);
    EXPECT_EQ(panel()->getEnemySprite(*wolf), wolfSprite);
    ASSERT_TRUE(stepUntil([&] { return panel()->getEnemySprite(*wolf) == nullptr; }, 180));

    // A skill through the chooser and the target choice.
    ASSERT_TRUE(waitForCommand());
    EXPECT_EQ(panel()->getQueueWidget()->getShownOrder(), engineOrder());
    tap(buttons()->getButton(CombatOperBtnGroup::SkillTag));
    ASSERT_TRUE(stepUntil([&] { return layer->getChooser() != nullptr; }, 60));
    auto* chooser = dynamic_cast<SkillChoosePanel*>(layer->getChooser());
    ASSERT_NE(chooser, nullptr);
    step(10);
    ASSERT_FALSE(chooser->getNodes().empty());
    EXPECT_EQ(chooser->getNodes()[0]->getSkill()->getId(), 1101);
    tap(chooser->getNodes()[0]->getBody());
    ASSERT_TRUE(stepUntil([&] { return panel()->isChoosingTarget(); }, 60));
    EXPECT_EQ(layer->getChooser(), nullptr);
    // Only the boar is left to aim at; the dead wolf must not be offered.
    EXPECT_EQ(panel()->getCandidates().size(), 1u);
    tapFighter(*boar);

    ASSERT_TRUE(waitForEnd());
    // Comparing the whole list also catches an end handler that runs twice.
    EXPECT_EQ(endings, std::vector<bool>{true});
    EXPECT_EQ(combat->getOutcome(), CombatOutcome::Victory);
    step(120);  // the bars finish their moves
    expectStatusAtEngineValues(*hero);
    // Skill 1101 is used once and accounts for the 10 MP; a second charge, or a cost on the plain
    // attack, would break the equality.
    EXPECT_EQ(hero->getAttribute(CharacterAttr::MP), hero->getAttribute(CharacterAttr::MaxMP) - 10);
}

// No command is given here: the enemy has to win before the hero's turn comes. If the hero got a
// turn, the screen would wait for input and the 900 frames, 15 seconds, would run out.
TEST_F(BattleScreenTest, AFallenHeroKeepsItsLastDeathFrameAndTheEnemyTurnShowsItsTip) {
    loadGame(game(1, 1, 1));
    ASSERT_TRUE(open({{5006, 0}}));
    Ptr<CombatItem> hero = combat->getParty()[0];
    CombatCharacterSprite* sprite = panel()->getCharacterSprite(*hero);
    bool tipSeen = false;
    // The tip is looked for inside the wait because it may be gone by the time the result layer
    // appears. The |= keeps an earlier sighting when later frames show another tip or none.
    ASSERT_TRUE(stepUntil(
        [&] {
            if (auto* tip = panel()->getChildByTag(CombatRolesPanel::TipTag))
                for (const Ptr<Node>& child : tip->getChildren())
                    if (auto* label = dynamic_cast<Label*>(child.get()))
                        tipSeen |= label->getString() == "狼王使用了撕咬";
            return layer->getResultLayer() != nullptr;
        },
        900));
    EXPECT_TRUE(tipSeen);
    // A battle that may not be lost offers to fight again.
    EXPECT_NE(dynamic_cast<LoseLayer*>(layer->getResultLayer()), nullptr);
    // The lose layer stands in front of the ending: the handler is not told anything while the
    // player can still choose to fight again.
    EXPECT_TRUE(endings.empty());
    step(60);
    // The same sprite as at the start, now on its final death frame and with its status panel
    // still attached, unlike an enemy, whose sprite is removed.
    EXPECT_EQ(panel()->getCharacterSprite(*hero), sprite);
    EXPECT_EQ(sprite->getSpriteFrameName(), "battle_1_4_3.png");
    EXPECT_NE(sprite->getStatusGroup()->getParent(), nullptr);
    expectStatusAtEngineValues(*hero);
}

TEST_F(BattleScreenTest, CancellingGoesBackOneStep) {
    loadGame(game(1));
    ASSERT_TRUE(open({{5003, 0}}));
    ASSERT_TRUE(waitForCommand());
    // An attack's target choice goes back to the buttons.
    tap(buttons()->getButton(CombatOperBtnGroup::AttackTag));
    ASSERT_TRUE(stepUntil([&] { return panel()->isChoosingTarget(); }, 60));
    tap(layer->getChildByTag(CombatLayer::CancelTag));
    EXPECT_FALSE(panel()->isChoosingTarget());
    // Cancelling must also clear the engine's command, not just the screen, or the next choice
    // would start from a half-made attack.
    EXPECT_EQ(combat->getCommand().operation, CombatOperation::None);
    ASSERT_TRUE(waitForCommand(60));
    // A magic's target choice goes back to the magic chooser.
    tap(buttons()->getButton(CombatOperBtnGroup::MagicTag));
    ASSERT_TRUE(stepUntil([&] { return layer->getChooser() != nullptr; }, 60));
    step(10);
    auto* chooser = dynamic_cast<SkillChoosePanel*>(layer->getChooser());
    ASSERT_NE(chooser, nullptr);
    tap(chooser->getNodes()[0]->getBody());
    ASSERT_TRUE(stepUntil([&] { return panel()->isChoosingTarget(); }, 60));
    tap(layer->getChildByTag(CombatLayer::CancelTag));
    // Read without stepping a frame, so the chooser has to be back within the tap itself. The
    // earlier chooser pointer is out of date, as the layer drops its chooser once a skill is
    // picked.
    auto* again = dynamic_cast<SkillChoosePanel*>(layer->getChooser());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getOperation(), CombatOperation::Magic);
    EXPECT_EQ(combat->getCommand().operation, CombatOperation::Magic);
    // Only the last step is undone: the operation stays Magic while the picked skill is forgotten.
    EXPECT_EQ(combat->getCommand().skill, nullptr);
    // The chooser's close button goes back to the buttons.
    step(10);
    tap(again->getChildByTag(SkillChoosePanel::CloseTag));
    ASSERT_TRUE(waitForCommand(60));
    EXPECT_EQ(layer->getChooser(), nullptr);
}

TEST_F(BattleScreenTest, ChoosersListOnlyWhatCanBeUsedAndRefuseWithTheReason) {
    loadGame(game(1));
    ASSERT_TRUE(open({{5003, 0}}));
    ASSERT_TRUE(waitForCommand());
    tap(buttons()->getButton(CombatOperBtnGroup::SkillTag));
    ASSERT_TRUE(stepUntil([&] { return layer->getChooser() != nullptr; }, 60));
    step(10);
    auto* chooser = dynamic_cast<SkillChoosePanel*>(layer->getChooser());
    ASSERT_NE(chooser, nullptr);
    // 1103 is not learnt; 1102 wants 90 AP.
    ASSERT_EQ(chooser->getNodes().size(), 2u);
    // A learnt skill that cannot be paid for is still listed, but it has no check box and so
    // cannot be made the shortcut.
    SkillChooseNode* dear = chooser->getNodes()[1];
    EXPECT_EQ(dear->getSkill()->getId(), 1102);
    EXPECT_FALSE(dear->isUsable());
    EXPECT_EQ(dear->getCheckBox(), nullptr);
    EXPECT_NE(chooser->getNodes()[0]->getCheckBox(), nullptr);
    tap(dear->getBody());
    EXPECT_FALSE(panel()->isChoosingTarget());
    // A refused tap leaves the same chooser open; the only answer is the tip with its reason on
    // the panel behind.
    EXPECT_EQ(layer->getChooser(), chooser);
    Node* tip = panel()->getChildByTag(CombatRolesPanel::TipTag);
    ASSERT_NE(tip, nullptr);
    bool reasonShown = false;
    for (const Ptr<Node>& child : tip->getChildren())
        if (auto* label = dynamic_cast<Label*>(child.get()))
            reasonShown |= label->getString() == "怒气值不足";
    EXPECT_TRUE(reasonShown);
    EXPECT_EQ(combat->getParty()[0]->getAttribute(CharacterAttr::AP), 0);

    // The check box makes 1101 the skill shortcut.
    tap(chooser->getNodes()[0]->getCheckBox());
    EXPECT_TRUE(chooser->getNodes()[0]->isChecked());
    // The choice is written to the character itself and not just to the check box, which is why
    // the saved attribute is read here.
    const auto* hero = dynamic_cast<const Character*>(combat->getParty()[0]->getRole().get());
    EXPECT_EQ(hero->getAttribute(Character::ShortcutSkillId), 1101);

    // The item chooser leaves out the medicine none of which is left.
    tap(chooser->getChildByTag(SkillChoosePanel::CloseTag));
    ASSERT_TRUE(waitForCommand(60));
    tap(buttons()->getButton(CombatOperBtnGroup::ItemTag));
    ASSERT_TRUE(
        stepUntil([&] { return dynamic_cast<ItemChoosePanel*>(layer->getChooser()) != nullptr; }, 60));
    step(10);
    auto* items = dynamic_cast<ItemChoosePanel*>(layer->getChooser());
    std::vector<int> listed;
    for (const auto& item : ItemChoosePanel::listedItems())
        listed.push_back(item->getId());
    // Compares order as well as content; the panel must then show one cell for each of the two
    // ids.
    EXPECT_EQ(listed, (std::vector<int>{20001, 20003}));
    ASSERT_EQ(items->getCells().size(), 2u);
    tap(items->getCells()[0]);
    // Tapping a cell only opens the item's popup. The item is used, and a target asked for, by the
    // popup's own button.
    ASSERT_NE(items->getPopup(), nullptr);
    EXPECT_EQ(items->getPopup()->getItem()->getId(), 20001);
    // Using it aims at the party.
    tap(items->getPopup()->getChildByTag(CombatItemPopupPanel::UseTag));
    ASSERT_TRUE(stepUntil([&] { return panel()->isChoosingTarget(); }, 60));
    EXPECT_EQ(panel()->getCandidates()[0]->getFighterPtr(), combat->getParty()[0]);
}

TEST_F(BattleScreenTest, ShortcutsThatCannotBeUsedAreGreyAndEscapeFollowsTheStarter) {
    // Three shortcuts are preset: 1102 needs more AP than the hero has, 20002 is the item missing
    // from the chooser's list, and 1201 can be cast. Two must be grey and one live.
    loadGame(
        game(1, 30, -1, R"("shortcutSkillId": 1102, "shortcutMagicId": 1201, "shortcutItemId": 20002,)"));
    Ptr<FixedBattleStarter> starter = FixedBattleStarter::create({{5003, 0}});
    // Must be set before the battle is created from the starter, so this test builds the combat,
    // layer and scene by hand instead of calling open.
    starter->setCanEscape(false);
    combat = ScreenPresenter::createCombat(starter);
    layer = CombatLayer::create(combat);
    layer->setEndHandler([this](bool won) { endings.push_back(won); });
    Ptr<Scene> s = Scene::create();
    s->addChild(layer);
    boot(s);
    // The battle begins only after the layer is on the running scene.
    layer->gameBegin();
    ASSERT_TRUE(waitForCommand());
    EXPECT_FALSE(buttons()->getButton(CombatOperBtnGroup::SkillShortcutTag)->isEnabled());
    EXPECT_FALSE(buttons()->getButton(CombatOperBtnGroup::ItemShortcutTag)->isEnabled());
    EXPECT_FALSE(buttons()->getButton(CombatOperBtnGroup::EscapeTag)->isEnabled());
    EXPECT_TRUE(buttons()->getButton(CombatOperBtnGroup::MagicShortcutTag)->isEnabled());
    // Pressed by hand: no button takes these touches.
    for (int tag : {CombatOperBtnGroup::EscapeTag, CombatOperBtnGroup::SkillShortcutTag}) {
        Button* b = buttons()->getButton(tag);
        tap(b->getParent()->convertToWorldSpace(b->getPosition()));
    }
    // The group still being there shows that neither touch started a command.
    EXPECT_NE(buttons(), nullptr);
    EXPECT_FALSE(panel()->isChoosingTarget());
    // The magic shortcut goes straight to the target choice: the party, dead ones included.
    tap(buttons()->getButton(CombatOperBtnGroup::MagicShortcutTag));
    ASSERT_TRUE(stepUntil([&] { return panel()->isChoosingTarget(); }, 60));
    // The shortcut fills in the skill without any chooser, so the command is complete but for its
    // target.
    EXPECT_EQ(combat->getCommand().skill->getId(), 1201);
    EXPECT_EQ(panel()->getCandidates().size(), 1u);
}

// The same flow by keyboard: number keys for buttons, Back to cancel, arrows to move the highlight
// and Return to confirm.
TEST_F(BattleScreenTest, KeysPressTheButtonsInScreenOrderAndChooseTargets) {
    loadGame(game(1));
    ASSERT_TRUE(open({{5003, 0}, {5004, 1}}));
    ASSERT_TRUE(waitForCommand());
    const auto& order = buttons()->getScreenOrder();
    ASSERT_EQ(order.size(), 9u);
    EXPECT_EQ(order[1]->getTag(), CombatOperBtnGroup::AttackTag);
    // Number keys count from one while the order counts from zero: key 2 presses order[1], checked
    // above to be the attack button.
    pressKey(static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + 2));  // attack
    ASSERT_TRUE(stepUntil([&] { return panel()->isChoosingTarget(); }, 60));
    pressKey(KeyCode::KEY_BACK);
    EXPECT_FALSE(panel()->isChoosingTarget());
    ASSERT_TRUE(waitForCommand(60));
    pressKey(static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + 2));
    ASSERT_TRUE(stepUntil([&] { return panel()->isChoosingTarget(); }, 60));
    pressKey(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(panel()->getHighlighted(), 1);
    // Held by its own pointer, because the candidates are only there while the target is being
    // chosen.
    Ptr<CombatItem> second = panel()->getCandidates()[1]->getFighterPtr();
    const int before = second->getAttribute(CharacterAttr::HP);
    pressKey(KeyCode::KEY_RETURN);
    EXPECT_FALSE(panel()->isChoosingTarget());
    // No frame is stepped after Return: the damage is already in the engine before the blow is
    // drawn.
    EXPECT_LT(second->getAttribute(CharacterAttr::HP), before);
}

TEST_F(BattleScreenTest, AFallenHeroMayBeChosenOnlyByWhatRemovesDeath) {
    loadGame(game(2));
    ASSERT_TRUE(open({{5003, 0}}));
    ASSERT_TRUE(waitForCommand());
    // Hero 1 (the one with the skills) acts; the other falls.
    while (!panel()->getCharacterSprite(*combat->getParty()[0])->getStatusGroup()->isLit() ||
           combat->getParty()[0]->getRoleId() != 1) {
        // Each round spends the other hero's turn on a plain attack, until the first party
        // member's panel lights up. Missing buttons or a battle that ends early stop the test here
        // instead of looping on.
        ASSERT_NE(buttons(), nullptr);
        tap(buttons()->getButton(CombatOperBtnGroup::AttackTag));
        ASSERT_TRUE(stepUntil([&] { return panel()->isChoosingTarget(); }, 60));
        tapFighter(*combat->getEnemies()[0]);
        ASSERT_TRUE(waitForCommand());
    }
    Ptr<CombatItem> fallen = combat->getParty()[1];
    // The fall is staged by hand in three steps: HP to zero, the unit marked dead, then the battle
    // told. The check for buff 7 confirms the state that the rest of the test relies on.
    fallen->setAttribute(CharacterAttr::HP, 0);
    CombatUnit::create(fallen)->dead();
    combat->combatantDead(*fallen);
    ASSERT_TRUE(fallen->containsBuff(7));

    // A heal without Death in its remove list passes over the fallen.
    tap(buttons()->getButton(CombatOperBtnGroup::MagicTag));
    ASSERT_TRUE(stepUntil([&] { return layer->getChooser() != nullptr; }, 60));
    step(10);
    auto* chooser = dynamic_cast<SkillChoosePanel*>(layer->getChooser());
    ASSERT_EQ(chooser->getNodes().size(), 2u);
    tap(chooser->getNodes()[1]->getBody());  // 1202 疗伤
    ASSERT_TRUE(stepUntil([&] { return panel()->isChoosingTarget(); }, 60));
    // Both heroes count as candidates, the fallen one too; the refusal comes when it is tapped,
    // and the choice then stays open.
    EXPECT_EQ(panel()->getCandidates().size(), 2u);
    tapFighter(*fallen);
    EXPECT_TRUE(panel()->isChoosingTarget());
    tap(layer->getChildByTag(CombatLayer::CancelTag));
    step(10);

    // 回春 (1201) removes Death: the fallen may be chosen and rises.
    chooser = dynamic_cast<SkillChoosePanel*>(layer->getChooser());
    ASSERT_NE(chooser, nullptr);
    tap(chooser->getNodes()[0]->getBody());
    ASSERT_TRUE(stepUntil([&] { return panel()->isChoosingTarget(); }, 60));
    tapFighter(*fallen);
    EXPECT_FALSE(panel()->isChoosingTarget());
    // Checked straight after the tap, with no frames between: the buff goes and HP comes back in
    // the engine at once.
    EXPECT_FALSE(fallen->containsBuff(7));
    EXPECT_GT(fallen->getAttribute(CharacterAttr::HP), 0);
}

// Calls the column directly with a made-up new order, then follows it at fixed moments. At 60
// frames a second, 38 frames, about 0.63 s, must cover the leaving, moving and arriving phases.
TEST_F(BattleScreenTest, TheQueueColumnAnimatesInThreePhasesAndSummonsFadeIn) {
    loadGame(game(1));
    ASSERT_TRUE(open({{5003, 0}}, false));
    CombatQueueWidget* column = panel()->getQueueWidget();
    const auto& entries = combat->getQueue().entries();
    ASSERT_EQ(entries.size(), 2u);
    Ptr<QueueItem> first = entries[0], second = entries[1];
    // Both nodes are fetched before the refresh, because it renumbers the entries at once:
    // afterwards index 1 is the arriving one, though nothing has moved yet.
    Node* leaving = column->getEntryNode(0);
    Node* staying = column->getEntryNode(1);
    Ptr<QueueItem> arriving = QueueItem::create(combat->getParty()[0], 5000);
    bool done = false;
    column->refresh({second, arriving}, [&] { done = true; });
    step(6);  // 0.1 s: the leaving entry fades, nothing has moved, the new one is not there yet
    EXPECT_LT(leaving->getOpacity(), 255);
    EXPECT_EQ(staying->getPosition(), column->slotPosition(1));
    Node* arrived = column->getEntryNode(1);
    EXPECT_FALSE(arrived->isVisible());
    step(12);  // 0.3 s: the staying one is on its way up
    // Slot 0 lies above slot 1, so on its way up the entry's height is strictly between the two.
    EXPECT_LT(staying->getPositionY(), column->slotPosition(0).y);
    EXPECT_GT(staying->getPositionY(), column->slotPosition(1).y);
    EXPECT_FALSE(arrived->isVisible());
    step(12);  // 0.5 s: the new one slides in from the right
    EXPECT_TRUE(arrived->isVisible());
    EXPECT_GT(arrived->getPositionX(), column->slotPosition(1).x);
    EXPECT_FALSE(done);
    step(8);
    EXPECT_TRUE(done);
    EXPECT_EQ(staying->getPosition(), column->slotPosition(0));
    EXPECT_EQ(arrived->getPosition(), column->slotPosition(1));
    EXPECT_EQ(arrived->getOpacity(), 255);

    // A summoned enemy fades in at its place.
    Ptr<CombatItem> summoned = CombatItem::create(Enemy::create(5004), 3);
    // Told to the layer alone, so this checks the screen's part of a summon. The sprite must stand
    // at place 3 from the first moment, with only its opacity still changing, and be solid a third
    // of a second later.
    layer->enemyAdded(summoned);
    CombatSprite* sprite = panel()->getCombatSprite(*summoned);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPosition(), CombatRolesPanel::enemyPosition(3, Size(1136, 640)));
    EXPECT_LT(sprite->getOpacity(), 255);
    step(20);
    EXPECT_EQ(sprite->getOpacity(), 255);
}

TEST_F(BattleScreenTest, EscapeTakesEveryEnemyAndItsResultWaitsForATap) {
    loadGame(game(1));
    ASSERT_TRUE(open({{5003, 0}, {5004, 1}}));
    // An attempt may fail, so it is repeated up to 20 times until an ending is reported. A failed
    // one must show its message and wait for a tap in the same way before the battle goes on.
    for (int attempt = 0; attempt < 20 && endings.empty(); ++attempt) {
        ASSERT_TRUE(waitForCommand());
        tap(buttons()->getButton(CombatOperBtnGroup::EscapeTag));
        ASSERT_TRUE(stepUntil([&] { return panel()->isChoosingTarget(); }, 60));
        EXPECT_EQ(panel()->getCandidates().size(), 2u);
        tap(Vec2(300, 300));  // anywhere: all are taken at once
        ASSERT_TRUE(stepUntil([&] { return layer->getChildByTag(CombatLayer::MessageTag) != nullptr; }, 120));
        step(30);
        EXPECT_NE(layer->getChildByTag(CombatLayer::MessageTag), nullptr);  // until the player taps
        EXPECT_TRUE(endings.empty());
        tap(Vec2(568, 320));
        EXPECT_EQ(layer->getChildByTag(CombatLayer::MessageTag), nullptr);
        // Gives the screen a second and a half to report the ending, or to carry on towards the
        // next command.
        step(90);
    }
    // An escape is reported as not won, so isEscaped is what tells that the party got away.
    EXPECT_EQ(endings, std::vector<bool>{false});
    EXPECT_TRUE(combat->isEscaped());
}

TEST_F(BattleScreenTest, AScriptFaultIsLoggedOnceAndItsActionEndsAtOnce) {
    loadGame(game(1));
    ASSERT_TRUE(open({{5003, 0}}, false));
    CombatAction action;
    action.script = "404.dat";
    action.actor = CombatUnit::create(combat->getParty()[0]);
    int ended = 0;
    ::testing::internal::CaptureStderr();
    // The callback has to run even when the script cannot be played, or whatever waits for the
    // action would never go on. The second call repeats the fault to show that it is not logged
    // again.
    layer->playAction(action, [&] { ++ended; });
    step(2);
    layer->playAction(action, [&] { ++ended; });
    step(2);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ended, 2);
    const size_t first = log.find("data/animations/combat/404.dat");
    ASSERT_NE(first, std::string::npos) << log;
    // Searching from one past the first match finds any second mention of the path.
    EXPECT_EQ(log.find("data/animations/combat/404.dat", first + 1), std::string::npos) << log;
}

TEST_F(BattleScreenTest, ATurnStartShowsEachPeriodicHitInTurnThenGoesOn) {
    loadGame(game(1));
    ASSERT_TRUE(open({{5003, 0}}, false));
    Ptr<CombatItem> snake = combat->getEnemies()[0];
    Ptr<CombatUnit> unit = CombatUnit::create(snake);
    const int hp = snake->getAttribute(CharacterAttr::HP);
    // Two hits of 3 HP, each given as the change and the value it leaves: from hp to hp - 3, then
    // to hp - 6. The leading 0 and 1 keep them apart, so they are shown one after the other.
    unit->setAttribute(0, CharacterAttr::HP, -3, hp - 3);
    unit->setAttribute(1, CharacterAttr::HP, -3, hp - 6);
    // Counts the floating numbers on the field, which are label atlases placed directly in the
    // panel. The count of 2 below needs the first number to be still there when the second
    // appears.
    auto numbers = [&] {
        int n = 0;
        for (const Ptr<Node>& child : panel()->getChildren())
            n += dynamic_cast<LabelAtlas*>(child.get()) != nullptr;
        return n;
    };
    bool went = false;
    layer->playTurnStart(unit, [&] { went = true; });
    step(6);
    EXPECT_EQ(numbers(), 1);
    step(24);  // 0.5 s: the second hit, 0.4 s after the first
    EXPECT_EQ(numbers(), 2);
    EXPECT_FALSE(went);
    step(24);
    // At 0.9 s, 54 frames in, both hits have been shown and the turn may go on; at 0.5 s it must
    // not have.
    EXPECT_TRUE(went);
}

TEST_F(BattleScreenTest, TheFieldOfThreeHeroesAndFiveEnemiesMatchesItsPicture) {
    loadGame(game(3));
    ASSERT_TRUE(open({{5001, 0}, {5002, 1}, {5003, 2}, {5004, 3}, {5005, 4}}, false));
    // A single frame is drawn before the capture; with more, the fighters' idle animations could
    // move away from the stored picture.
    step(1);
    EXPECT_TRUE(matchesReference(capture(), sourceDir() + "/tests/combat_ui/reference/field.png"));
}

}  // namespace
}  // namespace lodestar::test
