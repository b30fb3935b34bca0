#include <gtest/gtest.h>

#include "commerce/MiniMarketLayer.h"
#include "menus/AcupointLayer.h"
#include "platform/Json.h"
#include "training/TrainingScreenTest.h"

namespace lodestar::test {
namespace {

class AcupointScreenTest : public TrainingScreenTest {
  protected:
    AcupointLayer* openAcupoints() { return open(AcupointLayer::create()); }
    static Node* detailPart(AcupointLayer* screen, int tag) {
        return screen->getDetailPanel() ? screen->getDetailPanel()->getChildByTag(tag) : nullptr;
    }
};

TEST_F(AcupointScreenTest, PractisingSpendsEnergyAndCompletesTheMove) {
    AcupointLayer* screen = openAcupoints();
    AcupointPracticePanel* chart = screen->getChart();
    ASSERT_NE(chart, nullptr);
    Character* su = hero(1);
    // The first acupoint is selected and lit; practised once already, it is drawn in colour.
    EXPECT_EQ(chart->getSelectedIndex(), 0);
    EXPECT_TRUE(chart->isLit(0));
    EXPECT_FALSE(grey(chart->getAcupointSprite(0)));
    EXPECT_TRUE(grey(chart->getAcupointSprite(1)));
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::NameTag)), "百会");
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::CurrentTag)), "最大生命值+2%");
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::NextTag)), "最大生命值+4%");
    // No parents: the hero's level is the condition.
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::FirstRequirementTag)), "角色Lv.2");
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::CostTag)), "20精元");

    ASSERT_TRUE(chart->getPracticeButton()->isEnabled());
    tap(chart->getPracticeButton());
    EXPECT_EQ(su->getAcupointLevel(11), 2);
    EXPECT_EQ(su->getAttribute(CharacterAttr::Energy), 980);
    EXPECT_EQ(su->getSkill(1001)->getLevel(), 1);  // its first level needed 百会 at 1
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::CostTag)), "30精元");
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::EnergyTag)), "980");

    // The next acupoint: its parent is ahead of it now.
    tap(chart->getAcupointSprite(1));
    EXPECT_EQ(chart->getSelectedIndex(), 1);
    EXPECT_TRUE(chart->isLit(1));
    EXPECT_FALSE(chart->isLit(0));
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::FirstRequirementTag)), "百会Lv.1");
    EXPECT_EQ(colour(detailPart(screen, AcupointDetailPanel::FirstRequirementTag)),
              AcupointDetailPanel::HeadingColour);
    tap(chart->getPracticeButton());
    EXPECT_EQ(su->getAcupointLevel(12), 1);
    EXPECT_EQ(su->getAttribute(CharacterAttr::Energy), 970);
    EXPECT_FALSE(grey(chart->getAcupointSprite(1)));
    EXPECT_FALSE(grey(chart->getChildByTag(AcupointPracticePanel::FirstLineTag + 1)));
    EXPECT_EQ(su->getSkill(1001)->getLevel(), 2);  // 百会 at 2 and 膻中 at 1
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::CurrentTag)), "暴击+0.5");
    shot("acupoint");

    // The moves: listed by category, then id; the learnt one with its level.
    tap(screen->getChildByTag(AcupointLayer::MovesTabTag));
    AcupointSkillPanel* moves = screen->getSkillPanel();
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(screen->getSide(), AcupointLayer::Side::Moves);
    ASSERT_EQ(moves->getMoves().size(), 3u);
    EXPECT_EQ(moves->getMoves()[0]->getId(), 1001);
    EXPECT_EQ(moves->getMoves()[1]->getId(), 1002);
    EXPECT_EQ(moves->getMoves()[2]->getId(), 1003);
    EXPECT_FALSE(grey(moves->getMoveIcon(0)));
    EXPECT_TRUE(grey(moves->getMoveIcon(1)));
    // At its top level the move asks for nothing and lights no acupoint; the practice button is grey.
    EXPECT_EQ(child(moves, {AcupointSkillPanel::TextTag, AcupointSkillPanel::FirstRequirementTag}), nullptr);
    for (int k = 0; k < AcupointPracticePanel::AcupointCount; ++k)
        EXPECT_FALSE(chart->isLit(k)) << k;
    EXPECT_FALSE(chart->getPracticeButton()->isEnabled());
    // 横扫 needs 膻中 at 1: met, lit. 铁壁 needs 关元 at 1: unmet, in red.
    tap(moves->getMoveIcon(1));
    EXPECT_TRUE(chart->isLit(1));
    tap(moves->getMoveIcon(2));
    EXPECT_TRUE(chart->isLit(3));
    Node* need = child(moves, {AcupointSkillPanel::TextTag, AcupointSkillPanel::FirstRequirementTag});
    EXPECT_EQ(text(need), "关元Lv.1");
    EXPECT_EQ(colour(need), AcupointSkillPanel::UnmetColour);
    shot("acupoint_moves");

    // The side stays while heroes change; back on inner arts the chart's choice is lit again.
    tap(screen->getTabs()[1].get());
    EXPECT_NE(screen->getSkillPanel(), nullptr);
    tap(screen->getTabs()[0].get());
    tap(screen->getChildByTag(AcupointLayer::InnerArtsTabTag));
    EXPECT_EQ(screen->getSide(), AcupointLayer::Side::Detail);
    EXPECT_EQ(screen->getChart()->getSelectedIndex(), 1);
    EXPECT_TRUE(screen->getChart()->isLit(1));

    pressKey(SDLK_ESCAPE);
    stepSeconds(0.3f);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
}

TEST_F(AcupointScreenTest, WithoutTheEnergyOrTheParentNothingIsPractised) {
    AcupointLayer* screen = openAcupoints();
    // 气海's parent 膻中 is at 0, as 气海 is: grey, and the parent in red with the next level.
    tap(screen->getChart()->getAcupointSprite(2));
    EXPECT_FALSE(screen->getChart()->getPracticeButton()->isEnabled());
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::FirstRequirementTag)), "膻中Lv.1");
    EXPECT_EQ(colour(detailPart(screen, AcupointDetailPanel::FirstRequirementTag)),
              AcupointDetailPanel::UnmetColour);
    pressAndLift(screen->getChart()->getPracticeButton());
    EXPECT_EQ(hero(1)->getAcupointLevel(13), 0);
    EXPECT_EQ(hero(1)->getAttribute(CharacterAttr::Energy), 1000);

    // Hero 2 has 5 energy: the cost of 10 shows in red and the button stays grey.
    tap(screen->getTabs()[1].get());
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::CostTag)), "10精元");
    EXPECT_EQ(colour(detailPart(screen, AcupointDetailPanel::CostTag)), AcupointDetailPanel::UnmetColour);
    EXPECT_EQ(screen->getChart()->getSelectedIndex(), 2);  // kept across heroes
    tap(screen->getChart()->getAcupointSprite(0));
    EXPECT_EQ(colour(detailPart(screen, AcupointDetailPanel::CostTag)), AcupointDetailPanel::UnmetColour);
    EXPECT_FALSE(screen->getChart()->getPracticeButton()->isEnabled());
    pressAndLift(screen->getChart()->getPracticeButton());
    EXPECT_EQ(hero(2)->getAcupointLevel(21), 0);
    EXPECT_EQ(hero(2)->getAttribute(CharacterAttr::Energy), 5);

    // The energy "+" buys energy for this hero; the screen comes back with it, on the same side.
    setDiamonds(20);
    tap(detailPart(screen, AcupointDetailPanel::EnergyPlusTag));
    stepSeconds(0.3f);
    auto* quick = find(byType<MiniMarketLayer>()).as<MiniMarketLayer>();
    ASSERT_NE(quick, nullptr);
    tap(child(quick, {MiniMarketLayer::WindowTag, MiniMarketLayer::BuyTag}));
    EXPECT_EQ(hero(2)->getAttribute(CharacterAttr::Energy), 2505);
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::EnergyTag)), "2505");
    EXPECT_EQ(colour(detailPart(screen, AcupointDetailPanel::CostTag)), AcupointDetailPanel::HeadingColour);
    EXPECT_EQ(screen->getSelectedMember(), hero(2));
    tap(child(quick, {MiniMarketLayer::WindowTag, MiniMarketLayer::CloseTag}));
    EXPECT_TRUE(screen->getChart()->getPracticeButton()->isEnabled());
}

TEST_F(AcupointScreenTest, AHeroAtItsLevelCannotGoPastIt) {
    Character* su = hero(1);
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(su->practiceAcupoint(*su->getCharacterModel()->getAcupoint(11)));
    ASSERT_EQ(su->getAcupointLevel(11), 10);
    AcupointLayer* screen = openAcupoints();
    EXPECT_FALSE(screen->getChart()->getPracticeButton()->isEnabled());
    EXPECT_EQ(text(detailPart(screen, AcupointDetailPanel::FirstRequirementTag)), "角色Lv.11");
    EXPECT_EQ(colour(detailPart(screen, AcupointDetailPanel::FirstRequirementTag)),
              AcupointDetailPanel::UnmetColour);
}

TEST(AcupointEffectText, ShowsLevelTimesValueWithPercentExceptCritAndDodge) {
    struct Case {
        const char* attribute;
        float value;
        int level;
        const char* text;
    } cases[] = {
        {"Crit", 0.5f, 3, "暴击+1.5"},
        {"MaxHP", 2, 3, "最大生命值+6%"},
        {"Dodge", 1, 75, "闪避+75"},
        {"PhysicalAttack", 0.4f, 3, "物理攻击+1.2%"},
        {"MaxHP", 1.0f / 3, 1, "最大生命值+0.333333%"},
    };
    for (const Case& c : cases) {
        Ptr<JsonDocument> doc =
            JsonDocument::parse(std::string("{\"id\": 11, \"attribute\": \"") + c.attribute +
                                    "\", \"value\": " + std::to_string(c.value) + "}",
                                "acupoint");
        ASSERT_TRUE(doc);
        Ptr<AcupointModel> acupoint = AcupointModel::parse(doc->root());
        ASSERT_TRUE(acupoint);
        EXPECT_EQ(AcupointDetailPanel::effectText(*acupoint, c.level), c.text) << c.attribute;
    }
}

}  // namespace
}  // namespace lodestar::test
