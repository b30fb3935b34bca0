/*
 * Opens the status screen over a party of two heroes and compares its texts, bars, photo and hint
 * with the characters' own attributes, then switches heroes by tab and arrow key. Values are
 * changed on the character before the screen opens, and the figures are then read from the nodes
 * on its right side, found by tag or picture name. That side is replaced when another hero is
 * selected, so right() looks it up at each call.
 */
#include <gtest/gtest.h>

#include "commerce/MiniMarketLayer.h"
#include "core/GameGlobals.h"
#include "menus/MenuWidgets.h"
#include "menus/StatusLayer.h"
#include "support/MenuScreenTest.h"
#include "support/TestPictures.h"

namespace lodestar::test {
namespace {

class StatusScreenTest : public MenuScreenTest {
  protected:
    StatusLayer* openStatus() { return open(StatusLayer::create()); }
    static Node* right(StatusLayer* screen, int tag) {
        return screen->getRight() ? screen->getRight()->getChildByTag(tag) : nullptr;
    }
    // The width a bar of that fill is drawn at, in design units.
    static float barWidth(StatusLayer* screen, const std::string& fill) {
        std::vector<Node*> bars = test::findAll(screen->getRight(), byFrame(fill));
        // No match or several give -1, a width no check expects, so a missing or doubled bar fails
        // instead of being measured.
        if (bars.size() != 1) return -1;
        return bars[0]->getContentSize().width * bars[0]->getScaleX();
    }
    Character* hero(int id) {
        for (const auto& member : archive->getParty())
            if (member->getId() == id) return member.get();
        return nullptr;
    }
};

TEST_F(StatusScreenTest, ShowsTheSelectedHerosFiguresBarsAndDescription) {
    std::string root = FileUtils::getInstance().getAssetRoot();
    writePng(root + "/su.png", 120, 160, [](int, int) { return Color4B(200, 120, 90, 255); });
    // With a single hint in the list, the text to expect is known however the screen picks one.
    Hints = {"提示：状态"};
    Character* su = hero(1);
    ASSERT_TRUE(su);
    int maxHp = su->getAttribute(CharacterAttr::MaxHP);
    // With a maximum of 1, half would be 0 and the HP bar would be tested as an empty one.
    ASSERT_GT(maxHp, 1);
    // Integer division: a maximum of 101 gives 50, and the bar is then 312 * 50 / 101 = 154.5
    // wide, not 156. That is why the check below works from maxHp / 2 and not from one half.
    su->setAttribute(CharacterAttr::HP, maxHp / 2);
    su->setAttribute(CharacterAttr::AP, 0);

    StatusLayer* screen = openStatus();
    ASSERT_TRUE(screen->getRight()) << dumpScene();
    EXPECT_EQ(text(right(screen, StatusLayer::NameTag)),
              "Su  Lv." + std::to_string(su->getAttribute(CharacterAttr::Level)));
    EXPECT_EQ(text(right(screen, StatusLayer::HpTag)),
              std::to_string(maxHp / 2) + "/" + std::to_string(maxHp));
    EXPECT_EQ(text(right(screen, StatusLayer::MpTag)),
              std::to_string(su->getAttribute(CharacterAttr::MP)) + "/" +
                  std::to_string(su->getAttribute(CharacterAttr::MaxMP)));
    EXPECT_EQ(text(right(screen, StatusLayer::ExpTag)),
              std::to_string(su->getAttribute(CharacterAttr::Exp)) + "/" +
                  std::to_string(su->getAttribute(CharacterAttr::MaxExp)));
    // The figures' tags follow FirstFigureTag in the order of FightingFigures, so a line moved in
    // that table moves its tag as well.
    int i = 0;
    for (const menu::FigureLine& line : menu::FightingFigures) {
        SCOPED_TRACE(line.name);
        Found(screen, "the status screen").find(byText(line.name));
        EXPECT_EQ(text(right(screen, StatusLayer::FirstFigureTag + i++)),
                  std::to_string(su->getAttribute(line.attr)));
    }
    // Bars in proportion, an empty one still 10 wide.
    EXPECT_NEAR(barWidth(screen, "system_Bar_Hp.png"), 312.0f * float(maxHp / 2) / float(maxHp), 0.5f);
    EXPECT_NEAR(barWidth(screen, "system_Bar_Ap.png"), 10.0f, 0.01f);
    EXPECT_NEAR(barWidth(screen, "system_Bar_Exp.png"), 10.0f, 0.5f) << "a new hero has no experience";
    EXPECT_TRUE(right(screen, StatusLayer::PhotoTag)) << "the photo of the record";
    Node* description = right(screen, StatusLayer::DescriptionTag);
    EXPECT_EQ(text(description), su->getCharacterModel()->getDescription());
    ASSERT_TRUE(description);
    EXPECT_LE(description->getContentSize().width, 305.0f) << "wrapped at 305";
    EXPECT_GT(description->getContentSize().height, 30.0f) << "on more than one line";
    EXPECT_EQ(text(right(screen, StatusLayer::HintTag)), "提示：状态");
    find(byFrame("word_state_title.png"));
}

TEST_F(StatusScreenTest, TabsAndArrowKeysSwitchHeroesAndBackCloses) {
    StatusLayer* screen = openStatus();
    ASSERT_EQ(screen->getTabs().size(), 2u);
    // rfind with position 0 tests for a prefix, as the level follows the name in the same text.
    EXPECT_EQ(text(right(screen, StatusLayer::NameTag)).rfind("Su", 0), 0u);
    tap(screen->getTabs()[1].get());
    step();
    EXPECT_EQ(screen->getSelectedIndex(), 1);
    EXPECT_EQ(text(right(screen, StatusLayer::NameTag)).rfind("Qin", 0), 0u);
    EXPECT_FALSE(right(screen, StatusLayer::PhotoTag)) << "Qin has no photo";
    // Up goes back to the first hero; further up stays there; down goes on again.
    pressKey(SDLK_UP);
    step();
    EXPECT_EQ(screen->getSelectedIndex(), 0);
    EXPECT_EQ(text(right(screen, StatusLayer::NameTag)).rfind("Su", 0), 0u);
    pressKey(SDLK_UP);
    step();
    EXPECT_EQ(screen->getSelectedIndex(), 0);
    pressKey(SDLK_DOWN);
    step();
    EXPECT_EQ(screen->getSelectedIndex(), 1);
    EXPECT_EQ(test::findAll(screen, byTag(StatusLayer::RightTag)).size(), 1u) << "one right side at a time";
    // A pop-up over the screen keeps the hero shown.
    ASSERT_NE(MiniMarketLayer::showMoney(), nullptr);
    stepSeconds(0.3f);
    pressKey(SDLK_UP);
    step();
    EXPECT_EQ(screen->getSelectedIndex(), 1);
    // Back reaches the topmost layer only: the first press closes the pop-up, the second the
    // status screen.
    pressKey(SDLK_ESCAPE);
    stepSeconds(0.3f);
    ASSERT_EQ(onScene<MiniMarketLayer>(), nullptr);
    pressKey(SDLK_ESCAPE);
    stepSeconds(0.3f);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
    // Both the pop-up and the screen must have given play back by now; a count left lower would
    // keep the player from moving on.
    EXPECT_EQ(game->getPlayCounter(), 1);
}

}  // namespace
}  // namespace lodestar::test
