/*
 * Checks what follows the end of a battle: chest prices and draws, the won and lost screens, and
 * the sweep that settles a battle without fighting it. Chest rules are tested on WinRules
 * directly. The screen tests load a saved game, build a Combat and, where the battle is to end,
 * fell its combatants through endBattle and look for the result layer. Outcomes are read from the
 * nodes on screen, the Archive and the account in GlobalData. SceneFactories is global, so the
 * fixture copies it before a test and puts it back afterwards.
 */
#include <SDL.h>

#include <set>

#include "combat/CombatItem.h"
#include "combat/CombatResult.h"
#include "combat_ui/AutoCombatLayer.h"
#include "combat_ui/ChallengeLoseLayer.h"
#include "combat_ui/CombatRushLayer.h"
#include "combat_ui/CombatUiTestSupport.h"
#include "combat_ui/ExpProgressAction.h"
#include "combat_ui/LoseLayer.h"
#include "combat_ui/ScreenPresenter.h"
#include "combat_ui/StatusActions.h"
#include "combat_ui/SweepRules.h"
#include "combat_ui/WinLayer.h"
#include "combat_ui/WinRules.h"
#include "commerce/MiniMarketLayer.h"
#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/GlobalData.h"
#include "core/MainScene.h"
#include "models/ItemModel.h"
#include "platform/Entropy.h"
#include "platform/KeyValueStore.h"
#include "platform/Label.h"
#include "state/Archive.h"
#include "state/Character.h"
#include "support/SavedGame.h"

namespace lodestar::test {
namespace {

// ---- the chest rules

TEST(WinRulesTest, BracketIsTheKilledEnemiesMeanLevelInTensAndNothingWithoutAKill) {
    // No kill gives -1, which stays distinct from 0, the bracket of a mean level below 10. Both
    // divisions drop the remainder, and the result is not capped: 70 and 90 average 80, which
    // gives 8.
    EXPECT_EQ(WinRules::bracketOf({}), -1);
    EXPECT_EQ(WinRules::bracketOf({52}), 5);
    EXPECT_EQ(WinRules::bracketOf({10, 29}), 1);  // 39 / 2 = 19
    EXPECT_EQ(WinRules::bracketOf({9}), 0);
    EXPECT_EQ(WinRules::bracketOf({70, 90}), 8);
}

TEST(WinRulesTest, PricesFollowTheTableInTheOrderOpened) {
    struct Row {
        int bracket;
        int first, second, third;
    };
    // Each row holds the prices of the first, second and third chest opened in a battle. The rows
    // for 7 and 12 are equal, so prices stop rising at bracket 7, whereas the reward lists already
    // stop at 6.
    for (const Row& row :
         {Row{0, 0, 10, 20}, Row{1, 0, 20, 50}, Row{2, 0, 60, 120}, Row{3, 0, 100, 200}, Row{4, 0, 150, 300},
          Row{5, 150, 250, 400}, Row{6, 200, 350, 450}, Row{7, 450, 450, 450}, Row{12, 450, 450, 450}}) {
        SCOPED_TRACE(row.bracket);
        // The outputs start at -1 because 0 is a real price: the first chest of brackets 0 to 4 is
        // free, and an output left unwritten would otherwise pass there.
        int price = -1, next = -1;
        WinRules::generateMoney(row.bracket, 1, price, next);
        EXPECT_EQ(price, row.first);
        EXPECT_EQ(next, row.second);
        WinRules::generateMoney(row.bracket, 2, price, next);
        EXPECT_EQ(price, row.second);
        EXPECT_EQ(next, row.third);
        WinRules::generateMoney(row.bracket, 3, price, next);
        EXPECT_EQ(price, row.third);
        EXPECT_EQ(next, 0);
    }
}

// Every id a draw may name, by the reward table.
std::set<int> possibleIds(int bracket, int chest, int m, int s, bool withKind2) {
    // These four ids are possible whichever chest is opened. With s = 4 they are 50004, 50301,
    // 20404 and 50104.
    std::set<int> ids{50000 + s, 50301, 20400 + s, 50100 + s};
    // Chest 1 adds four ids that depend on m (20004, 20104, 20204 and 20304 for m = 4). Other
    // chests add two per kind from 0 to 7: kind 7 in bracket 5 gives 10750 + 1 and 10750 + 2, thus
    // 10751 and 10752. Kind 2 is left out where withKind2 is false.
    if (chest == 1) {
        for (int base : {20000, 20100, 20200, 20300})
            ids.insert(base + m);
    } else {
        for (int kind = 0; kind <= 7; ++kind)
            if (kind != 2 || withKind2)
                for (int k : {1, 2})
                    ids.insert(10000 + 100 * kind + 10 * bracket + k);
    }
    return ids;
}

TEST(WinRulesTest, DrawsStayInTheBracketsListAndBracketsAboveSixUseSixs) {
    // The fixed seed makes the 400 draws of each case repeatable, so a test that expects each
    // special id to turn up does not fail by chance on some runs.
    setDeterministicEntropy(3);
    struct Case {
        int bracket, chest, listBracket, m, s;
        bool withKind2;
    };
    // Brackets 7 and 9 carry listBracket 6: the draw is made with the real bracket but checked
    // against bracket 6's ids. For bracket 7 and chest 2, kind 0 must therefore give 10061 or
    // 10062, not 10071.
    for (const Case& c : {Case{0, 2, 0, 1, 1, false}, Case{1, 1, 1, 2, 1, false}, Case{5, 1, 5, 4, 4, true},
                          Case{6, 3, 6, 4, 4, true}, Case{7, 2, 6, 4, 4, true}, Case{9, 1, 6, 4, 4, true}}) {
        SCOPED_TRACE(c.bracket);
        const std::set<int> allowed = possibleIds(c.listBracket, c.chest, c.m, c.s, c.withKind2);
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            const int id = WinRules::drawRewardId(c.bracket, c.chest);
            EXPECT_TRUE(allowed.count(id)) << id;
            seen.insert(id);
        }
        // Every branch of the table is reached.
        for (int special : {50000 + c.s, 50301, 20400 + c.s, 50100 + c.s})
            EXPECT_TRUE(seen.count(special)) << special;
    }
    clearDeterministicEntropy();
}

// ---- the screens

class VictoryScreenTest : public CombatUiTest {
  protected:
    void SetUp() override {
        CombatUiTest::SetUp();
        ScaleFactor = 1;  // the launch's factor for a frame of the design size
        // A copy by value, so that a test may overwrite any factory, even with a lambda that
        // refers to its own locals, without leaving it for the next test.
        saved_ = SceneFactories::get();
    }
    void TearDown() override {
        SceneFactories::get() = saved_;
        CombatUiTest::TearDown();
    }

    // A saved game of `game(heroes, level)` with this much money and these package items.
    static std::string gameWith(int money, const std::string& package = "", int level = 30) {
        std::string json = game(1, level);
        // The patch works on the exact text: 10 is the length of the searched money entry, and 12
        // that of the package opening below. If the JSON from game() were spaced differently, find
        // would return npos and replace would throw std::out_of_range.
        json.replace(json.find(R"("money": 0)"), 10, R"("money": )" + std::to_string(money));
        if (!package.empty())
            json.replace(json.find(R"("package": [)"), 12, R"("package": [)" + package + ", ");
        return json;
    }

    // The battle as the engine leaves it after the given enemies fell, ended as `outcome`.
    void endBattle(CombatOutcome outcome, bool killAll = true) {
        // The loops run over copies of the lists, so combatantDead may take a combatant out of the
        // real list without breaking the iteration. killAll is on by default, so a defeat normally
        // fells the enemies as well, then the party.
        if (killAll)
            for (const Ptr<CombatItem>& enemy : std::vector<Ptr<CombatItem>>(combat->getEnemies()))
                combat->combatantDead(*enemy);
        if (outcome == CombatOutcome::Defeat)
            for (const Ptr<CombatItem>& hero : std::vector<Ptr<CombatItem>>(combat->getParty()))
                combat->combatantDead(*hero);
        layer->battleEnded(outcome);
    }

    // Waits until the layer's result is of type T. The cast is made once more after the wait, so a
    // result that never came, or one of another type, gives null; callers check for that before
    // using it.
    template <class T>
    T* waitForResult(float seconds = 2) {
        waitUntil([this] { return dynamic_cast<T*>(layer->getResultLayer()) != nullptr; }, seconds,
                  "the battle's result screen");
        return dynamic_cast<T*>(layer->getResultLayer());
    }

    static std::string labelText(Node* node) {
        auto* label = dynamic_cast<Label*>(node);
        return label ? label->getString() : "";
    }

    MiniMarketLayer* quickMarket() {
        for (const Ptr<Node>& child : scene()->getChildren())
            if (auto* market = dynamic_cast<MiniMarketLayer*>(child.get())) return market;
        return nullptr;
    }

    // The account is changed by a difference, so the amount added may be negative: going from 25
    // to 10 adds -15. It is saved at once so that the stored text is up to date before a test
    // compares it.
    static void setDiamonds(int n) {
        GlobalData* account = GlobalData::getInstance();
        account->addDiamond(n - account->getDiamond());
        account->save();
    }
    // Returns the stored account text as it is, without reading it back. Comparing it before and
    // after an action shows whether the account was written, which the value in memory cannot
    // show.
    static std::string storedAccount() {
        return KeyValueStore::getInstance().getString(CryptoUtils::encodeWithBase64(GlobalData::kStoreKey));
    }

  private:
    SceneFactories saved_;
};

TEST_F(VictoryScreenTest, AWonBattleShowsTheEnginesFiguresTwoLevelUpsAndConfirmContinues) {
    loadGame(gameWith(0));
    ASSERT_TRUE(open({{6004, 0}}, false));
    Ptr<CombatItem> hero = combat->getParty()[0];
    endBattle(CombatOutcome::Victory);
    WinLayer* win = waitForResult<WinLayer>();
    ASSERT_NE(win, nullptr);
    // The rewards are in the saved game as soon as the screen is made.
    Character* character = Archive::getInstance()->getPartyMember(1);
    EXPECT_EQ(win->getResult().getExperience().at(1), 10000);
    EXPECT_EQ(character->getAttribute(CharacterAttr::Level), 32);
    EXPECT_EQ(Archive::getInstance()->getMoney(), 100);
    find(byText(" 获得经验 10000"));
    find(byText("+100  精元 +3"));
    find(byText("--战利品君不见了--"));

    // The bar fills to the end of level 30, then 31, then part of 32: two level-up effects.
    Node* panel = win->getChildByTag(WinLayer::FirstMemberTag);
    ASSERT_NE(panel, nullptr);
    Node* head = panel->getChildByTag(WinLayer::HeadTag);
    ASSERT_NE(head, nullptr);
    // Each effect seen is held, so a later one cannot be made at the address an earlier one left.
    std::vector<Ptr<Node>> effects;
    std::vector<std::string> levels;
    Label* level = nullptr;
    for (const Ptr<Node>& child : panel->getChildren())
        if (Node* l = child->getChildByTag(WinLayer::LevelTag)) level = dynamic_cast<Label*>(l);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getString(), "30");
    // The animation is sampled over 240 steps. An effect or a level text is recorded only when it
    // differs from the last one recorded, so the two lists hold changes, not frames.
    for (int frame = 0; frame < 60 * 4; ++frame) {
        Node* effect = head->getChildByTag(ExpProgressAction::EffectTag);
        if (effect && (effects.empty() || effects.back() != effect)) effects.emplace_back(effect);
        if (levels.empty() || levels.back() != level->getString()) levels.push_back(level->getString());
        step();
    }
    EXPECT_EQ(effects.size(), 2u);
    EXPECT_EQ(levels, (std::vector<std::string>{"30", "31", "32"}));
    auto* bar = dynamic_cast<StatusBar*>(panel->getChildByTag(WinLayer::BarTag));
    ASSERT_NE(bar, nullptr);
    // The bar must stop at the share of the level reached: with Exp at a quarter of MaxExp, a
    // quarter of ExpBarWidth is visible. Half a unit of tolerance allows for rounding.
    EXPECT_NEAR(bar->getVisibleWidth(),
                WinLayer::ExpBarWidth * float(character->getAttribute(CharacterAttr::Exp)) /
                    float(character->getAttribute(CharacterAttr::MaxExp)),
                0.5f);
    EXPECT_EQ(hero->getAttribute(CharacterAttr::Level), 32);  // the snapshot counted up with the bar

    EXPECT_TRUE(endings.empty());
    pressKey(SDLK_RETURN);
    EXPECT_EQ(endings, std::vector<bool>{true});
}

TEST_F(VictoryScreenTest, ChestsChargeTheTablesPricesInTheOrderOpenedAndGiveAnItemEach) {
    loadGame(gameWith(1000));
    ASSERT_TRUE(open({{6001, 0}}, false));  // a level-52 enemy: bracket 5
    endBattle(CombatOutcome::Victory);
    WinLayer* win = waitForResult<WinLayer>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getBracket(), 5);
    win->offerChests();
    ASSERT_TRUE(win->isChestOffered());
    step(30);
    Node* panel = win->getChildByTag(WinLayer::ChestPanelTag);
    auto priceOf = [&](int chest) {
        Node* tag = panel->getChildByTag(WinLayer::FirstPriceTag + chest);
        for (const Ptr<Node>& child : tag->getChildren())
            if (auto* label = dynamic_cast<Label*>(child.get())) return label->getString();
        return std::string();
    };
    for (int chest = 1; chest <= 3; ++chest)
        EXPECT_EQ(priceOf(chest), "150");
    Archive* archive = Archive::getInstance();
    const int money = archive->getMoney();  // 1000 and the battle's 40
    auto heldItems = [archive] {
        int n = 0;
        for (const auto& [id, record] : Config::getInstance()->getItems())
            n += archive->getItemCount(id);
        return n;
    };
    const int items = heldItems();

    testing::internal::CaptureStderr();  // drawn ids the small item data lacks are logged
    // The third chest is opened first and still costs 150, the price of a first opening. Over the
    // test the money goes from 1040 to 890, then 640, then 240.
    tap(panel->getChildByTag(WinLayer::FirstChestTag + 3));
    EXPECT_TRUE(win->isChestOpened(3));
    EXPECT_EQ(archive->getMoney(), money - 150);
    EXPECT_EQ(priceOf(1), "250");
    EXPECT_EQ(priceOf(2), "250");
    tap(panel->getChildByTag(WinLayer::FirstChestTag + 1));
    EXPECT_EQ(archive->getMoney(), money - 150 - 250);
    EXPECT_EQ(priceOf(2), "400");
    // An opened chest takes no second touch.
    tap(panel->getChildByTag(WinLayer::FirstChestTag + 3));
    // Called directly as well as by a tap, since processChest itself must refuse an opened chest,
    // whatever the touch handling does. The total paid stays at 150 + 250 = 400.
    win->processChest(3);
    EXPECT_EQ(archive->getMoney(), money - 400);
    tap(panel->getChildByTag(WinLayer::FirstChestTag + 2));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(archive->getMoney(), money - 800);
    EXPECT_EQ(win->getOpenedCount(), 3);
    // Each opened chest must give an item even when the drawn id is not in the data: bracket 5
    // then falls back on its material, 50004.
    EXPECT_EQ(heldItems(), items + 3);
    // The opening plays, then the open chest shows the item's icon.
    step(60);
    auto* box = dynamic_cast<Sprite*>(panel->getChildByTag(WinLayer::FirstChestTag + 2));
    EXPECT_EQ(box->getSpriteFrameName(), "battle_chest2.png");
    EXPECT_EQ(box->getChildrenCount(), 2u);
}

TEST_F(VictoryScreenTest, TooLittleMoneyOpensTheMoneyMarketAndTheChestStaysClosed) {
    loadGame(gameWith(0));
    ASSERT_TRUE(open({{6001, 0}}, false));
    endBattle(CombatOutcome::Victory);
    WinLayer* win = waitForResult<WinLayer>();
    ASSERT_NE(win, nullptr);
    win->offerChests();
    step(30);
    ASSERT_EQ(Archive::getInstance()->getMoney(), 40);  // below the first price, 150
    tap(win->getChildByTag(WinLayer::ChestPanelTag)->getChildByTag(WinLayer::FirstChestTag + 2));
    ASSERT_NE(quickMarket(), nullptr);
    EXPECT_EQ(quickMarket()->getOffer()->getId(), MiniMarketLayer::MoneyOfferId);
    EXPECT_FALSE(win->isChestOpened(2));
    EXPECT_EQ(win->getOpenedCount(), 0);
    EXPECT_EQ(Archive::getInstance()->getMoney(), 40);
}

TEST_F(VictoryScreenTest, NoChestWithoutAKillNorAfterATowerBattle) {
    loadGame(gameWith(0));
    // Won without a kill (the enemies fled the field): no bracket, no offer, nothing divided.
    ASSERT_TRUE(open({{6001, 0}}, false));
    // False leaves the enemies alive, so the battle is won with no killed level to average and the
    // bracket is -1.
    endBattle(CombatOutcome::Victory, false);
    WinLayer* win = waitForResult<WinLayer>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getBracket(), -1);
    win->offerChests();
    EXPECT_FALSE(win->isChestOffered());

    // A tower battle never offers the chests (one in five would show in twenty tries).
    Ptr<FixedBattleStarter> tower = FixedBattleStarter::create({{6003, 0}});
    tower->setTowerFloor(3);
    // A screen that offered chests one time in five would still pass all twenty rounds with a
    // probability of 0.8 to the power 20, about 1 percent.
    for (int i = 0; i < 20; ++i) {
        Ptr<Combat> fight = ScreenPresenter::createCombat(tower);
        ASSERT_TRUE(fight);
        // The enemies are killed in each round so that the battle has a valid bracket; a missing
        // offer then comes from the tower floor and not from the lack of a kill.
        for (const Ptr<CombatItem>& enemy : std::vector<Ptr<CombatItem>>(fight->getEnemies()))
            fight->combatantDead(*enemy);
        Ptr<WinLayer> screen = WinLayer::create(fight);
        ASSERT_TRUE(screen);
        EXPECT_FALSE(screen->isChestOffered());
    }
}

TEST_F(VictoryScreenTest, AMissingRewardGivesTheBracketsMaterialAndOnlyAGrantedItemIsPaid) {
    loadGame(gameWith(0));
    testing::internal::CaptureStderr();
    // 10751 is a possible draw for bracket 5 from chest 2 or 3: kind 7, first entry. The fallback
    // is 50000 + 4 = 50004, and the log must name the id that was not found.
    Ptr<ItemModel> given = WinRules::resolveReward(5, 10751);  // no such equipment in the data
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(given);
    EXPECT_EQ(given->getId(), 50004);
    EXPECT_NE(log.find("10751"), std::string::npos) << log;
    // Above bracket 6 the list (and its material) is bracket 6's.
    testing::internal::CaptureStderr();
    given = WinRules::resolveReward(8, 10851);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(given);
    EXPECT_EQ(given->getId(), 50004);
    // Bracket 0's material (50001) exists: an existing drawn id is given as drawn.
    EXPECT_EQ(WinRules::resolveReward(0, 50301)->getId(), 50301);
    // Nothing to give at all (bracket 2's material 50002 is not in the data): nothing is paid.
    testing::internal::CaptureStderr();
    // Both the drawn id and the material are missing here, so the result is null. A chest has to
    // treat that as a refusal and charge nothing, as the next test checks.
    EXPECT_FALSE(WinRules::resolveReward(2, 10221));
    testing::internal::GetCapturedStderr();
}

TEST_F(VictoryScreenTest, AChestWithNothingToGiveStaysClosedAndCostsNothing) {
    // Bracket 2, whose material (50002) and most drawn ids the small item data lacks.
    loadGame(gameWith(5000));
    ASSERT_TRUE(open({{5006, 0}}, false));
    endBattle(CombatOutcome::Victory);
    WinLayer* win = waitForResult<WinLayer>();
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->getBracket(), 2);
    win->offerChests();
    Archive* archive = Archive::getInstance();
    testing::internal::CaptureStderr();
    int refused = 0;
    // Draws are random, so the test tries until all three chests are open, with 40 attempts as the
    // limit. The 5000 coins far exceed the 0 + 60 + 120 of bracket 2, so a refusal cannot come
    // from a lack of money.
    for (int attempt = 0; attempt < 40 && win->getOpenedCount() < 3; ++attempt) {
        const int money = archive->getMoney(), opened = win->getOpenedCount();
        int price = 0, next = 0;
        WinLayer::generateMoney(2, opened + 1, price, next);
        int chest = 1;
        while (win->isChestOpened(chest))
            ++chest;
        win->processChest(chest);
        if (win->getOpenedCount() == opened) {
            ++refused;
            EXPECT_EQ(archive->getMoney(), money);
            EXPECT_FALSE(win->isChestOpened(chest));
        } else {
            EXPECT_EQ(archive->getMoney(), money - price);
        }
    }
    testing::internal::GetCapturedStderr();
    // Without at least one refusal, the branch that checks for unchanged money would not have run
    // and the test would prove nothing about it.
    EXPECT_GT(refused, 0);
}

// ---- defeat

// A map that is only a stage for the battle, and a combat step that fights the fixture's enemies.
class StageLayer : public ExplorationLayer {
  public:
    void dynamicMapObjsDisappear() override {}
    void dynamicMapObjsRestore() override {}
    void playMusic() override {}
    std::string getMusic() const override { return ""; }
    void setPreMusic(const std::string&) override {}
    void onEnterShow() override {}
    void showOperationGroup() override {}
    void removeOperationGroup() override {}
    int getCombatInterval() const override { return 1000; }
    SceneStep* getEncounter() override { return nullptr; }
};

class StageStep : public Ref, public BattleStarter, public CombatStep {
  public:
    std::vector<EnemyPair> generateEnemyPairList() override { return {{6003, 0}}; }
    void execEnd(GameScene*) override { log.push_back("end"); }
    void execFail(GameScene*) override { log.push_back("fail"); }
    void execPost(GameScene*) override { log.push_back("post"); }
    // The step passes itself on as the battle's starter, sharing ownership through Ptr, so it has
    // to be made with make and not on the stack.
    Ptr<Combat> createCombat() override { return ScreenPresenter::createCombat(Ptr<StageStep>(this)); }
    std::vector<std::string> log;
};

class DefeatScreenTest : public VictoryScreenTest {
  protected:
    // The game scene fighting the step's battle; `layer` and `combat` are its battle screen.
    void fightOnStage() {
        // Installed before GameScene::create, so that the scene gets the stub as its map. The
        // fixture's TearDown puts the former factory back.
        SceneFactories::get().gameLayer = [](const std::string&, int) -> Ptr<ExplorationLayer> {
            return createWithInit<StageLayer>();
        };
        CombatLayer::registerFactory();
        step_ = make<StageStep>();
        Ptr<GameScene> game = GameScene::create("stage", 1, false);
        ASSERT_TRUE(game);
        boot(game);
        game->startCombat(step_->createCombat());
        ASSERT_TRUE(stepUntil([&] { return game->getCombatLayer() != nullptr; }, 120));
        adopt();
    }
    // Points the fixture's layer and combat at what the scene holds now. A refight replaces both,
    // so this must be called again afterwards or the helpers would act on the old battle.
    void adopt() {
        layer = Ptr<CombatLayer>(dynamic_cast<CombatLayer*>(gameScene()->getCombatLayer()));
        combat = Ptr<Combat>(gameScene()->getCurrentCombat());
    }
    GameScene* gameScene() { return dynamic_cast<GameScene*>(scene()); }
    Ptr<StageStep> step_;
};

TEST_F(DefeatScreenTest, TenDiamondsFightTheSameBattleAgainFreshAndSaveTheAccount) {
    loadGame(gameWith(0));
    setDiamonds(10);
    fightOnStage();
    // A failed ASSERT inside fightOnStage returns only from that helper, so the test has to check
    // for itself that there is a layer.
    ASSERT_TRUE(layer);
    // Holding the first combat keeps its address in use, so the pointer comparison below cannot
    // mistake a new combat for the old one.
    Ptr<Combat> first = combat;
    endBattle(CombatOutcome::Defeat);
    LoseLayer* lose = waitForResult<LoseLayer>();
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(lose->getHighlighted(), DefeatLayer::Retry);
    const std::string before = storedAccount();
    pressKey(SDLK_RETURN);
    EXPECT_EQ(GlobalData::getInstance()->getDiamond(), 0);
    EXPECT_NE(storedAccount(), before);
    ASSERT_TRUE(stepUntil(
        [&] { return gameScene()->getCurrentCombat() != first.get() && gameScene()->getCombatLayer(); },
        120));
    step(30);
    adopt();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getResultLayer(), nullptr);
    EXPECT_EQ(combat->getEnemies().size(), 1u);
    EXPECT_EQ(combat->getEnemies()[0]->getRoleId(), 6003);
    EXPECT_EQ(combat->getDeadParty().size(), 0u);
    EXPECT_TRUE(step_->log.empty());  // the step has not ended
}

TEST_F(DefeatScreenTest, NineDiamondsOpenTheRechargeSlotAndBackReturnsToTheTitle) {
    loadGame(gameWith(0));
    setDiamonds(9);
    int charges = 0, offers = 0, offerKind = 0;
    SceneFactories::get().chargeLayer = [&]() -> Ptr<Layer> {
        ++charges;
        return Layer::create();
    };
    SceneFactories::get().chargeRewardLayer = [&](int kind) -> Ptr<Layer> {
        ++offers;
        offerKind = kind;
        return Layer::create();
    };
    fightOnStage();
    endBattle(CombatOutcome::Defeat);
    LoseLayer* lose = waitForResult<LoseLayer>();
    ASSERT_NE(lose, nullptr);
    // The first-recharge offer came up over the screen as it entered.
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(offerKind, 2);
    tap(lose->getChildByTag(DefeatLayer::RetryTag));
    EXPECT_EQ(charges, 1);
    EXPECT_EQ(GlobalData::getInstance()->getDiamond(), 9);
    // The arrows move the highlight to "back"; confirm presses it.
    gameScene()->removeChildByTag(GameScene::SystemLayerTag);
    pressKey(SDLK_RIGHT);
    EXPECT_EQ(lose->getHighlighted(), DefeatLayer::Back);
    pressKey(SDLK_RETURN);
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<MainScene*>(scene()) != nullptr; }, 120));
}

TEST_F(VictoryScreenTest, ABattleThatMayBeLostEndsAtOnce) {
    loadGame(gameWith(0));
    Ptr<FixedBattleStarter> starter = FixedBattleStarter::create({{6003, 0}});
    starter->setCanLose(true);
    combat = ScreenPresenter::createCombat(starter);
    layer = CombatLayer::create(combat);
    // The handler must be in place before the battle ends, since the end has to be reported within
    // battleEnded: no step is run between that call and the checks.
    layer->setEndHandler([this](bool won) { endings.push_back(won); });
    Ptr<Scene> s = Scene::create();
    s->addChild(layer);
    boot(s);
    endBattle(CombatOutcome::Defeat);
    EXPECT_EQ(endings, std::vector<bool>{false});
    EXPECT_EQ(layer->getResultLayer(), nullptr);
}

TEST_F(VictoryScreenTest, TheTowerDefeatWithTooLittlePowerOpensTheQuickMarketOnPower) {
    loadGame(gameWith(0));
    GlobalData* account = GlobalData::getInstance();
    account->addPower(2 - account->getPower());
    Ptr<FixedBattleStarter> starter = FixedBattleStarter::create({{6003, 0}});
    starter->setTowerFloor(3);
    combat = ScreenPresenter::createCombat(starter);
    layer = CombatLayer::create(combat);
    int refights = 0;
    layer->setEndHandler([this](bool won) { endings.push_back(won); });
    // This handler only counts, so the defeat screen stays up after a refight is asked for and its
    // other button can be tried too.
    layer->setRefightHandler([&] { ++refights; });
    Ptr<Scene> s = Scene::create();
    s->addChild(layer);
    boot(s);
    endBattle(CombatOutcome::Defeat);
    auto* lose = waitForResult<ChallengeLoseLayer>();
    ASSERT_NE(lose, nullptr);
    find(byText("2/4"));
    find(byText("消灭所有敌人"));
    tap(lose->getChildByTag(DefeatLayer::RetryTag));
    ASSERT_NE(quickMarket(), nullptr);
    EXPECT_EQ(quickMarket()->getOffer()->getId(), 402);
    pressKey(SDLK_RETURN);  // the keys belong to the market while it is open
    EXPECT_EQ(refights, 0);
    EXPECT_EQ(account->getPower(), 2);
    quickMarket()->removeFromParent();
    // With enough power the floor is fought again for its cost.
    account->addPower(3);
    // The account now holds 2 + 3 = 5 power; the refight costs 4 and leaves 1.
    pressKey(SDLK_RETURN);
    EXPECT_EQ(refights, 1);
    EXPECT_EQ(account->getPower(), 1);
    // "back" leaves the battle as lost.
    pressKey(SDLK_LEFT);
    pressKey(SDLK_RETURN);
    EXPECT_EQ(endings, std::vector<bool>{false});
}

// ---- sweeping

TEST_F(VictoryScreenTest, TheSweepIsOfferedOnlyToAPartyAtLeastAsStrongOutsideTheTower) {
    // After the first case, which passes with level 5 against 5, each case breaks one condition: 4
    // against 5 is too weak, and the two level 30 cases fail only on the tower and on a battle
    // that cannot be escaped.
    struct Case {
        int heroLevel;
        int enemy;
        bool tower, canEscape, offered;
    };
    // Enemy 6003 is level 5.
    for (const Case& c : {Case{5, 6003, false, true, true}, Case{4, 6003, false, true, false},
                          Case{30, 6003, true, true, false}, Case{30, 6003, false, false, false}}) {
        SCOPED_TRACE(c.heroLevel);
        loadGame(gameWith(0, "", c.heroLevel));
        Ptr<FixedBattleStarter> starter = FixedBattleStarter::create({{c.enemy, 0}});
        if (c.tower) starter->setTowerFloor(3);
        starter->setCanEscape(c.canEscape);
        Ptr<Combat> fight = Combat::create(starter);
        ASSERT_TRUE(fight);
        EXPECT_EQ(SweepRules::offersSweep(*fight), c.offered);
    }
    EXPECT_EQ(SweepRules::getAutoCombatCharacterHead(2), "autoBattle_head2.png");
    EXPECT_EQ(SweepRules::getAutoCombatCharacterHead(4), "");
}

TEST_F(VictoryScreenTest, WithoutATicketTheSweepOpensTheTicketMarketAndNothingHappens) {
    loadGame(gameWith(0));
    boot();
    Ptr<Combat> fight = Combat::create(FixedBattleStarter::create({{6003, 0}}));
    int started = 0;
    AutoCombatLayer* offer = AutoCombatLayer::show(fight, [&](Ptr<Combat>) { ++started; });
    ASSERT_NE(offer, nullptr);
    step(30);
    find(byText("0/1"));
    tap(offer->getChildByTag(AutoCombatLayer::WindowTag)->getChildByTag(AutoCombatLayer::SweepTag));
    ASSERT_NE(quickMarket(), nullptr);
    EXPECT_EQ(quickMarket()->getOffer()->getId(), MiniMarketLayer::TicketOfferId);
    // The refused sweep leaves the offer on the scene, so the player can return to it once the
    // market is closed.
    EXPECT_EQ(offer->getParent(), scene());
    EXPECT_EQ(Archive::getInstance()->getMoney(), 0);
    EXPECT_EQ(started, 0);
    pressKey(SDLK_RIGHT);  // the market has the keys
    EXPECT_EQ(offer->getHighlighted(), AutoCombatLayer::Sweep);
    // Fighting closes the offer, then starts the battle.
    quickMarket()->removeFromParent();
    pressKey(SDLK_RIGHT);
    pressKey(SDLK_RETURN);
    stepSeconds(0.5f);
    EXPECT_EQ(started, 1);
}

TEST_F(VictoryScreenTest, AKnownBattleIsSweptWithItsCostsAndResults) {
    loadGame(gameWith(0, R"({"id": 50301, "amount": 1})"));
    boot();
    Character* hero = Archive::getInstance()->getPartyMember(1);
    // A sweep must leave health alone. An unusual value such as 77 would reveal both a loss and a
    // refill.
    hero->setAttribute(CharacterAttr::HP, 77);
    const int exp = hero->getAttribute(CharacterAttr::Exp);
    Ptr<Combat> fight = Combat::create(FixedBattleStarter::create({{6001, 0}, {6003, 1}}));
    AutoCombatLayer* offer = AutoCombatLayer::show(fight, [](Ptr<Combat>) { FAIL() << "fought"; });
    ASSERT_NE(offer, nullptr);
    step(30);
    find(byText("1/1"));
    pressKey(SDLK_RETURN);  // the sweep is highlighted first
    // The one ticket, item 50301 from the saved package, is taken as soon as the sweep is chosen;
    // the result window may come up to 60 steps later.
    EXPECT_EQ(Archive::getInstance()->getItemCount(SweepRules::TicketItemId), 0);
    ASSERT_TRUE(stepUntil([&] { return !findAll(byType<CombatRushLayer>()).empty(); }, 60));
    auto* rush = find(byType<CombatRushLayer>()).as<CombatRushLayer>();
    ASSERT_NE(rush, nullptr);
    // Both enemies count once: 40 + 10 money, 7 + 2 energy, and the experience of both.
    EXPECT_EQ(Archive::getInstance()->getMoney(), 50);
    EXPECT_EQ(rush->getResult().getEnergy(), 9);
    EXPECT_GT(hero->getAttribute(CharacterAttr::Exp), exp);
    EXPECT_EQ(hero->getAttribute(CharacterAttr::HP), 77);
    Node* window = rush->getChildByTag(CombatRushLayer::WindowTag);
    EXPECT_EQ(labelText(window->getChildByTag(CombatRushLayer::MoneyTag)), "50");
    EXPECT_EQ(labelText(window->getChildByTag(CombatRushLayer::EnergyTag)), "9");
    EXPECT_NE(window->getChildByTag(CombatRushLayer::FirstItemTag), nullptr);  // the trophy 20001
    find(byText("Lv.30"));
    stepSeconds(1.5f);
    // "confirm" closes the window.
    pressKey(SDLK_RETURN);
    stepSeconds(0.5f);
    EXPECT_TRUE(findAll(byType<CombatRushLayer>()).empty());
}

}  // namespace
}  // namespace lodestar::test
