/*
 * Runs one battle through the real game scene, from the map being hidden to the map coming back. A
 * map that logs its calls enters through SceneFactories, and CombatLayer registers its own
 * factory; both must be in place before the scene asks for its layers. The test then plays by
 * input alone, with a tap on the attack button, a tap on the wolf and the Return key, and compares
 * the log along the way to check the order of the hand-over.
 */
#include <SDL.h>

#include "combat_ui/CombatLayer.h"
#include "combat_ui/CombatOperBtnGroup.h"
#include "combat_ui/CombatRolesPanel.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/CombatUiTestSupport.h"
#include "combat_ui/ScreenPresenter.h"
#include "combat_ui/WinLayer.h"
#include "core/GameScene.h"
#include "core/SceneLayers.h"
#include "platform/Button.h"
#include "support/SavedGame.h"

namespace lodestar::test {
namespace {

// A map that only notes what the game scene asks of it.
class NotingMap : public ExplorationLayer {
  public:
    void dynamicMapObjsDisappear() override { log.push_back("disappear"); }
    void dynamicMapObjsRestore() override { log.push_back("restore"); }
    void playMusic() override { log.push_back("music"); }
    std::string getMusic() const override { return "bgm03"; }
    void setPreMusic(const std::string&) override {}
    void onEnterShow() override {}
    void showOperationGroup() override {}
    void removeOperationGroup() override {}
    int getCombatInterval() const override { return 1000; }
    SceneStep* getEncounter() override { return nullptr; }
    std::vector<std::string> log;
};

class GameSceneBattleTest : public CombatUiTest {
  protected:
    void TearDown() override {
        // The factories are global and the gameLayer one holds the map of this test, so they are
        // emptied here; otherwise a later test could be handed this map.
        SceneFactories::get() = SceneFactories{};
        CombatUiTest::TearDown();
    }
};

TEST_F(GameSceneBattleTest, TheSceneShowsTheBattleBehindTheCurtainAndGivesTheMapBack) {
    loadGame(game(1));
    Ptr<NotingMap> map = make<NotingMap>();
    SceneFactories::get().gameLayer = [map](const std::string&, int) -> Ptr<ExplorationLayer> { return map; };
    CombatLayer::registerFactory();
    Ptr<GameScene> scene = GameScene::create("maps/test.json", 1, false);
    ASSERT_TRUE(scene);
    boot(scene);
    scene->startCombat(ScreenPresenter::createCombat(FixedBattleStarter::create({{5001, 0}})));
    // The battle screen does not have to exist as soon as startCombat() returns, so the test polls
    // for it within a limit of 120 frames.
    ASSERT_TRUE(
        stepUntil([&] { return dynamic_cast<CombatLayer*>(scene->getCombatLayer()) != nullptr; }, 120));
    EXPECT_EQ(map->log, std::vector<std::string>{"disappear"});
    auto* battle = dynamic_cast<CombatLayer*>(scene->getCombatLayer());
    // The screen began when the curtain lifted: the first command comes after the banner.
    ASSERT_TRUE(stepUntil([&] { return battle->getButtons() && battle->getButtons()->isAccepting(); }, 300));
    tap(battle->getButtons()->getButton(CombatOperBtnGroup::AttackTag));
    CombatRolesPanel* panel = battle->getRolesPanel();
    ASSERT_TRUE(stepUntil([&] { return panel->isChoosingTarget(); }, 60));
    CombatSprite* wolf = panel->getCandidates()[0];
    // The sprite's position is in the panel's space, while a tap needs a world position.
    tap(panel->convertToWorldSpace(wolf->getPosition()));
    // Won: the victory screen, whose "confirm" continues; behind the curtain again the screen goes
    // and the map is back as it was.
    Ptr<CombatLayer> keep(battle);
    // The extra reference keeps the screen alive through these polls even if the scene lets go of
    // it.
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<WinLayer*>(keep->getResultLayer()) != nullptr; }, 600));
    EXPECT_EQ(map->log, std::vector<std::string>{"disappear"});
    pressKey(SDLK_RETURN);
    ASSERT_TRUE(stepUntil([&] { return scene->getCombatLayer() == nullptr; }, 120));
    // The whole log is compared, so a second restore, or music before the map objects are back,
    // would fail here.
    EXPECT_EQ(map->log, (std::vector<std::string>{"disappear", "restore", "music"}));
    EXPECT_EQ(scene->getCurrentCombat(), nullptr);
}

}  // namespace
}  // namespace lodestar::test
