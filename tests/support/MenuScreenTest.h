#pragma once

// Menu screens over a game scene at the design size 1136 x 640, on the small trade data set: a new
// game of that data is current, the account is fresh, and the scene's map is a plain layer that
// counts how often its controls come and go.

#include <string>

#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/GlobalData.h"
#include "core/SceneLayers.h"
#include "platform/Label.h"
#include "state/Archive.h"
#include "support/FixtureAssets.h"
#include "support/ScreenTest.h"

namespace lodestar::test {

class PlainMapLayer : public ExplorationLayer {
  public:
    void dynamicMapObjsDisappear() override {}
    void dynamicMapObjsRestore() override {}
    void playMusic() override {}
    std::string getMusic() const override { return ""; }
    void setPreMusic(const std::string&) override {}
    void onEnterShow() override {}
    void showOperationGroup() override { ++controlsShown; }
    void removeOperationGroup() override { ++controlsRemoved; }
    int getCombatInterval() const override { return 1000; }
    SceneStep* getEncounter() override { return nullptr; }
    int controlsShown = 0;
    int controlsRemoved = 0;
};

class MenuScreenTest : public ScreenTest {
  protected:
    MenuScreenTest() {
        frameWidth = 1136;
        frameHeight = 640;
    }

    void SetUp() override {
        ScreenTest::SetUp();
        useFixtureAssets("trade");
        ScaleFactor = 1;
        SceneFactories::get().gameLayer = [](const std::string&, int) -> Ptr<ExplorationLayer> {
            return createWithInit<PlainMapLayer>();
        };
        GlobalData::getInstance()->init("{}");
        ASSERT_TRUE(Archive::init(0, GameMode::Normal));
        archive = Archive::getInstance();
        Ptr<GameScene> s = GameScene::create("data/scenes/village.scene", 1, false);
        ASSERT_TRUE(s);
        game = s.get();
        boot(s);
        // The map hands the player control once it is on screen.
        game->setCanPlay(true);
    }

    void TearDown() override {
        ScreenTest::TearDown();
        SceneFactories::get().gameLayer = nullptr;
    }

    void stepSeconds(float seconds) { step(int(seconds * 60 + 0.5f)); }
    PlainMapLayer* map() { return dynamic_cast<PlainMapLayer*>(game->getGameLayer()); }

    // Shows a screen as the system layer and lets it drop in.
    template <class T>
    T* open(Ptr<T> screen) {
        T* shown = screen.get();
        EXPECT_TRUE(shown);
        game->showSystemLayer(std::move(screen));
        stepSeconds(0.3f);
        return shown;
    }

    // A node's descendant by a path of tags, starting at any node.
    static Node* child(Node* node, const std::vector<int>& tags) {
        return node ? node->getDescendantByTagPath(tags) : nullptr;
    }

    // The first node of that kind straight on the running scene (pop-ups and boxes sit there).
    template <class T>
    T* onScene() {
        for (const auto& node : scene()->getChildren())
            if (auto* found = dynamic_cast<T*>(node.get())) return found;
        return nullptr;
    }
    // The text of a label, or a mark that the node is none.
    static std::string text(Node* node) {
        auto* label = dynamic_cast<Label*>(node);
        return label ? label->getString() : "<no label>";
    }

    void setMoney(int money) { ASSERT_TRUE(archive->addMoney(money - archive->getMoney())); }
    void setDiamonds(int diamonds) {
        ASSERT_TRUE(
            GlobalData::getInstance()->addDiamond(diamonds - GlobalData::getInstance()->getDiamond()));
    }

    Archive* archive = nullptr;
    GameScene* game = nullptr;
};

}  // namespace lodestar::test
