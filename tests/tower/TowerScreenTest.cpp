/*
 * Tests the tower screen on a small fixture tower: which floor opens, fighting and sweeping a
 * floor, the look of the floor nodes, and the daily power claim. Floor progress and money are read
 * from the saved game, power and the time of the last claim from the account singleton. The fights
 * run through the real combat screen. The claims go to a local service whose answer arrives on
 * another thread, so they are followed in real time until the tower stops claiming. Cards and
 * buttons are looked up again after a rebuild, since old pointers may no longer be on screen.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "combat_ui/CombatLayer.h"
#include "combat_ui/CombatOperBtnGroup.h"
#include "combat_ui/CombatRolesPanel.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/SweepRules.h"
#include "combat_ui/WinLayer.h"
#include "commerce/MiniMarketLayer.h"
#include "core/Config.h"
#include "core/HttpUtils.h"
#include "models/ItemModel.h"
#include "platform/Button.h"
#include "platform/LabelAtlas.h"
#include "script/MyMessageBox.h"
#include "service/ServiceFixture.h"
#include "support/FixtureAssets.h"
#include "support/LoopbackServer.h"
#include "support/MenuScreenTest.h"
#include "tower/TowerLayer.h"
#include "tower/TowerNode.h"
#include "tower/TowerRushLayer.h"

namespace lodestar::test {
namespace {

// The menu scene over a tower of two floors: floor 1 costs 2 power, floor 2 costs 3.
class TowerScreenTest : public MenuScreenTest {
  protected:
    // The asset folder must be chosen before the base SetUp, as the first choice holds for the
    // whole process.
    void SetUp() override {
        // The first fixture asked for is the one this process uses.
        useFixtureAssets("tower");
        MenuScreenTest::SetUp();
        // Removes a host given by the environment, so the tests depend on the one they set
        // themselves.
        unsetenv(HttpUtils::kHostEnv);
        CombatLayer::registerFactory();
    }
    static GlobalData* account() { return GlobalData::getInstance(); }
    TowerLayer* openTower() { return open(TowerLayer::create()); }
    // The box's text, closing it.
    std::string takeMessage() {
        auto* box = onScene<MyMessageBox>();
        std::string said = box ? text(box->getChildByTag(MyMessageBox::TextTag)) : "<no box>";
        if (box) tap(Vec2(568, 320));
        return said;
    }
    Node* card(TowerLayer* tower, int tag) { return child(tower, {TowerLayer::CardTag, tag}); }
    // Steps frames in real time until `done` holds: service answers come from another thread.
    bool settle(const std::function<bool()>& done, int seconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Attacks the first enemy every turn until the victory screen shows.
    bool winBattle() {
        if (!stepUntil([&] { return dynamic_cast<CombatLayer*>(game->getCombatLayer()) != nullptr; }, 200))
            return false;
        // Holds a reference of its own, so the layer stays valid here even when the game lets go
        // of it.
        Ptr<CombatLayer> battle(dynamic_cast<CombatLayer*>(game->getCombatLayer()));
        // A fight not decided after 30 turns falls through to the wait for the victory screen,
        // which then times out.
        for (int turn = 0; turn < 30; ++turn) {
            if (!stepUntil(
                    [&] {
                        // Either event ends the wait: the fight may finish during the enemies'
                        // moves, when the buttons will not accept input again.
                        return battle->getResultLayer() ||
                               (battle->getButtons() && battle->getButtons()->isAccepting());
                    },
                    900))
                return false;
            if (battle->getResultLayer()) break;
            tap(battle->getButtons()->getButton(CombatOperBtnGroup::AttackTag));
            // Attacking takes two steps. The button puts the panel into target choice, and only
            // then does a tap on a candidate count.
            CombatRolesPanel* panel = battle->getRolesPanel();
            if (!stepUntil([&] { return panel->isChoosingTarget(); }, 60)) return false;
            // The candidate's position is relative to the panel, while a tap needs a point on the
            // screen.
            tap(panel->convertToWorldSpace(panel->getCandidates()[0]->getPosition()));
        }
        if (!stepUntil([&] { return dynamic_cast<WinLayer*>(battle->getResultLayer()) != nullptr; }, 900))
            return false;
        // Return leaves the victory screen; the battle is over for the caller when the game no
        // longer has a combat layer.
        pressKey(SDLK_RETURN);
        return stepUntil([&] { return game->getCombatLayer() == nullptr; }, 300);
    }
};

TEST_F(TowerScreenTest, TheOpeningFloorIsClampedToTheFloorsThatExist) {
    // Expected floors are 1, 2, 2 and 2: a saved floor past the top opens the highest one there
    // is.
    for (int saved : {1, 2, 7, 40}) {
        SCOPED_TRACE(saved);
        archive->setTowerFloor(saved);
        Ptr<TowerLayer> tower = TowerLayer::create();
        ASSERT_TRUE(tower);
        EXPECT_EQ(tower->getSelectedFloor(), std::min(saved, 2));
    }
    // A floor above the saved game's is not selected.
    archive->setTowerFloor(1);
    Ptr<TowerLayer> tower = TowerLayer::create();
    // Floor 2 exists, but the saved game has only reached 1, so the request leaves the selection
    // where it was.
    tower->buildSelectedTower(2);
    EXPECT_EQ(tower->getSelectedFloor(), 1);
}

TEST_F(TowerScreenTest, AFloorIsFoughtRewardedAndThenSwept) {
    ASSERT_EQ(archive->getTowerFloor(), 1);
    // addPower adds a difference, so this brings the account to exactly 10 whatever it had before.
    account()->addPower(10 - account()->getPower());
    TowerLayer* tower = openTower();
    ASSERT_EQ(tower->getSelectedFloor(), 1);
    // Power held over the cost of the floor: 10 in hand, 2 to enter.
    EXPECT_EQ(text(card(tower, TowerLayer::PowerLineTag)), "10/2");
    EXPECT_EQ(text(card(tower, TowerLayer::NameTag)), "第一层");
    // Floor 1 is not cleared yet: it can be fought, not swept.
    EXPECT_FALSE(dynamic_cast<Button*>(card(tower, TowerLayer::SweepTag))->isEnabled());
    screenshot(buildDir() + "/screenshots/tower.png");
    int moneyBefore = archive->getMoney();

    tap(card(tower, TowerLayer::StartTag));
    // The cost is taken when the fight starts, 10 - 2 = 8, before anyone has won.
    EXPECT_EQ(account()->getPower(), 8);
    ASSERT_TRUE(winBattle());
    EXPECT_EQ(archive->getTowerFloor(), 2);
    EXPECT_GT(archive->getMoney(), moneyBefore);

    // Back in the tower floor 1 is cleared: without a ticket the sweep opens the ticket market
    // and spends nothing.
    tower = openTower();
    // The win moved the saved floor to 2 and the new screen opens there, so floor 1 has to be
    // picked by its node.
    EXPECT_EQ(tower->getSelectedFloor(), 2);
    tap(tower->getFloorNode(1));
    ASSERT_EQ(tower->getSelectedFloor(), 1);
    auto* sweep = dynamic_cast<Button*>(card(tower, TowerLayer::SweepTag));
    ASSERT_TRUE(sweep && sweep->isEnabled());
    tap(sweep);
    // Still 8: a sweep without a ticket must not take the power first and then fail.
    EXPECT_EQ(account()->getPower(), 8);
    auto* market = onScene<MiniMarketLayer>();
    ASSERT_NE(market, nullptr);
    // The market is taken away so that the taps that follow reach the tower.
    market->removeFromParent();

    Ptr<ItemModel> ticket = Config::getInstance()->getItem(SweepRules::TicketItemId);
    ASSERT_TRUE(ticket);
    archive->obtainItem(ticket.get(), 1);
    // The ticket was added behind the screen's back, so the card has to be built again to show 1
    // held of 1 needed. The sweep button is fetched anew below for the same reason.
    tower->rebuild();
    EXPECT_EQ(text(card(tower, TowerLayer::TicketTag)), "1/1");
    int moneyAfterFight = archive->getMoney();
    tap(card(tower, TowerLayer::SweepTag));
    // The sweep costs the same as a fight on this floor, 8 - 2 = 6, and uses up the one ticket.
    EXPECT_EQ(account()->getPower(), 6);
    EXPECT_EQ(SweepRules::ticketCount(), 0);
    EXPECT_GT(archive->getMoney(), moneyAfterFight);
    EXPECT_EQ(archive->getTowerFloor(), 2);  // a sweep opens no floor
    EXPECT_EQ(text(card(tower, TowerLayer::PowerLineTag)), "6/2");
    // The sweep result: the party's heads with their levels, the figures won; the game is saved.
    stepSeconds(0.4f);
    auto* rush = onScene<TowerRushLayer>();
    ASSERT_TRUE(rush) << dumpScene();
    Node* window = rush->getChildByTag(CombatRushLayer::WindowTag);
    ASSERT_TRUE(window);
    // The window must show the gain of this sweep and not the total, hence the difference from the
    // money noted just before the tap.
    EXPECT_EQ(text(window->getChildByTag(CombatRushLayer::MoneyTag)),
              std::to_string(archive->getMoney() - moneyAfterFight));
    auto* head = dynamic_cast<Sprite*>(window->getChildByTag(CombatRushLayer::FirstMemberTag));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->getSpriteFrameName(), "tower_head_1.png");
    // Reads slot 0 from the store and not from memory, so equal money shows that the sweep saved
    // the game.
    SlotContents saved = Archive::readSlot(0);
    ASSERT_EQ(saved.state, SlotContents::State::Valid);
    EXPECT_EQ(saved.document->root().getInt("money"), archive->getMoney());
    // Escape has to close only the topmost window; the tower must still be the game's first layer
    // afterwards.
    pressKey(SDLK_ESCAPE);
    stepSeconds(0.5f);
    EXPECT_FALSE(onScene<TowerRushLayer>());
    EXPECT_EQ(game->getFirstLayer(), tower) << "the tower stays under the window";
}

TEST_F(TowerScreenTest, FloorNodesShowTheirNumberTheirStateAndThePartyOnTheSelectedOne) {
    // With the saved floor at 2, floor 1 counts as cleared and floor 2 as not yet, so both states
    // are on screen together.
    archive->setTowerFloor(2);
    TowerLayer* tower = openTower();
    ASSERT_EQ(tower->getSelectedFloor(), 2);
    for (int floor : {1, 2}) {
        SCOPED_TRACE(floor);
        Node* node = tower->getFloorNode(floor);
        ASSERT_TRUE(node);
        auto* number = dynamic_cast<LabelAtlas*>(node->getChildByTag(TowerNode::NumberTag));
        ASSERT_TRUE(number) << "the floor number in the tower's number font";
        EXPECT_EQ(number->getString(), std::to_string(floor));
        // The number's height inside its node differs by floor: 240 on floor 1 and 90 on the top
        // floor.
        EXPECT_EQ(number->getPositionY(), floor == 1 ? 240 : 90);
        Found(node, "the floor node")
            .find(byFrame(floor < 2 ? "tower_word_clear.png" : "tower_word_fail.png"));
    }
    Node* heads = tower->getFloorNode(2)->getChildByTag(TowerNode::HeadsTag);
    ASSERT_TRUE(heads);
    // One head for each party member, in party order, so the child at index 1 is the second head
    // picture.
    ASSERT_EQ(heads->getChildrenCount(), archive->getParty().size());
    EXPECT_EQ(dynamic_cast<Sprite*>(heads->getChildren()[1].get())->getSpriteFrameName(), "tower_head_2.png");
    EXPECT_FALSE(tower->getFloorNode(1)->getChildByTag(TowerNode::HeadsTag));
    // Selecting another floor moves the party there; the tower itself is not built again.
    Node* first = tower->getFloorNode(1);
    tap(first);
    EXPECT_EQ(tower->getSelectedFloor(), 1);
    EXPECT_EQ(tower->getFloorNode(1), first);
    EXPECT_TRUE(tower->getFloorNode(1)->getChildByTag(TowerNode::HeadsTag));
    EXPECT_FALSE(tower->getFloorNode(2)->getChildByTag(TowerNode::HeadsTag));
    EXPECT_EQ(text(card(tower, TowerLayer::NameTag)), "第一层");
    // The backdrop and the crown of plain storeys are there.
    find(byFrame("tower_bg.png"));
    // For the two floors here this asks for at least 2 - 1 + 4 = 5 pictures of a plain storey.
    EXPECT_GE(findAll(byFrame("tower_node.png")).size(), tower->getFloors().size() - 1 + 4);
    find(byFrame("tower_cloud1.png"));
    EXPECT_EQ(getTowerCharacterHead(3), "tower_head_3.png");
    // A number without a head picture gives an empty name, not a null or a default picture.
    EXPECT_EQ(getTowerCharacterHead(4), "");
}

TEST_F(TowerScreenTest, ThePowerClaimPaysOncePerServiceDayAndNothingWithTheServiceDown) {
    TempDir home;
    // Held by pointer so that the test can stop the service halfway; the folder is declared first
    // and so outlives it.
    auto service = std::make_unique<RunningService>(home.path() + "/service.db");
    ASSERT_TRUE(HttpUtils::getInstance()->setHost(service->url()));
    int64_t today = int64_t(std::time(nullptr));
    // The service's clock is fixed to this value, which lets the stored claim time be compared
    // exactly further down.
    service->now = today;
    TowerLayer* tower = openTower();
    auto* claim = dynamic_cast<Button*>(child(tower, {TowerLayer::ClaimTag}));
    ASSERT_TRUE(claim && claim->isEnabled());
    // The answer is held back: a quick one would otherwise be taken during the tap's own frames.
    service->hold();
    tap(claim);
    ASSERT_TRUE(tower->isClaiming());
    // A second tap while the claim is pending sends nothing.
    tap(child(tower, {TowerLayer::ClaimTag}));
    // One clock read shows that the request has reached the service. The answer is still held
    // back, so the tower must go on claiming.
    ASSERT_TRUE(settle([&] { return service->clockReads() > 0; }));
    EXPECT_TRUE(tower->isClaiming());
    service->release();
    ASSERT_TRUE(settle([tower] { return !tower->isClaiming(); }));
    EXPECT_EQ(takeMessage(), TowerLayer::Claimed);
    EXPECT_EQ(account()->getPower(), GlobalData::kDefaultPower + TowerLayer::ClaimPower);
    // The time stored is the one the service answered, and later claims are measured against it.
    EXPECT_EQ(account()->getPowerObtainTime(), today);
    EXPECT_EQ(text(child(tower, {TowerLayer::PowerTag})), std::to_string(account()->getPower()));
    // Today's claim is taken: the button is grey and a tap sends nothing.
    EXPECT_FALSE(dynamic_cast<Button*>(child(tower, {TowerLayer::ClaimTag}))->isEnabled());
    tap(child(tower, {TowerLayer::ClaimTag}));
    EXPECT_FALSE(tower->isClaiming());
    EXPECT_EQ(service->clockReads(), 1) << "one request for all the taps";

    // The service down: the player is told, quickly, nothing is credited and the button is back
    // once the device's day has moved on.
    account()->setPowerObtainTime(today - 3 * 86400);
    tower->rebuild();
    service.reset();
    int power = account()->getPower();
    auto started = std::chrono::steady_clock::now();
    tap(child(tower, {TowerLayer::ClaimTag}));
    ASSERT_TRUE(settle([tower] { return !tower->isClaiming(); }));
    // settle would wait up to 10 seconds; this asks that a refused connection be reported in under
    // 5.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(takeMessage(), TowerLayer::ClaimFailed);
    EXPECT_EQ(account()->getPower(), power);
    // A failed claim leaves the stored time alone, so the day is not used up and the button can be
    // pressed again.
    EXPECT_EQ(account()->getPowerObtainTime(), today - 3 * 86400);
    EXPECT_TRUE(dynamic_cast<Button*>(child(tower, {TowerLayer::ClaimTag}))->isEnabled());
}

// A service of the test's own whose tower answers with one fixed text.
class ScriptedTower {
  public:
    // The route keeps a pointer to this object, which therefore has to stay in place; the mutex
    // member already rules out copying. The route is added before the server starts.
    ScriptedTower() {
        http.server.Get("/RX9/servlet/tower", [this](const httplib::Request&, httplib::Response& res) {
            // This runs on the server's thread while the test may be setting the next answer, so
            // both sides take the lock.
            std::lock_guard<std::mutex> lock(mutex);
            // The tower's answers travel as Base64, so even the malformed texts are encoded and
            // reach the claim's own parsing.
            res.set_content(CryptoUtils::encodeWithBase64(answer), "text/plain");
        });
        http.start();
    }
    std::string url() const { return http.url(); }
    void setAnswer(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        answer = text;
    }

    std::mutex mutex;
    std::string answer;
    LoopbackServer http;  // last: stopped before the members its routes use go
};

TEST_F(TowerScreenTest, OnlyAWellFormedClaimOfANewServiceDayPays) {
    ScriptedTower service;
    ASSERT_TRUE(HttpUtils::getInstance()->setHost(service.url()));
    // Five days back, so that a time one day later is a new service day and still lies in the
    // past.
    int64_t last = int64_t(std::time(nullptr)) - 5 * 86400;
    std::string later = std::to_string(last + 86400);
    const struct {
        std::string answer;
        bool pays;
    } cases[] = {
        {R"({"code":100,"time":")" + later + R"("})", true},
        {R"({"code":100,"time":")" + std::to_string(last + 60) + R"("})", false},  // the same day
        {R"({"code":101,"time":")" + later + R"("})", false},
        {R"({"code":100,"time":)" + later + "}", false},  // a number, not digits
        {R"({"code":100,"time":"-)" + later + R"("})", false},
        {R"({"code":100,"time":"12ab"})", false},
        {R"({"code":100})", false},
        {R"([100])", false},
        {"not json", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case starts from 20 power and the same last claim, so a case that paid can't affect
        // the next.
        account()->addPower(20 - account()->getPower());
        account()->setPowerObtainTime(last);
        Ptr<TowerLayer> tower = TowerLayer::create();
        game->addChild(tower);
        service.setAnswer(c.answer);
        // Calls the claim directly, so the cases do not depend on the button's state.
        tower->claim();
        ASSERT_TRUE(tower->isClaiming());
        ASSERT_TRUE(settle([&] { return !tower->isClaiming(); }));
        EXPECT_EQ(takeMessage(), c.pays ? TowerLayer::Claimed : TowerLayer::ClaimFailed);
        // A good claim adds 12, 20 + 12 = 32; any other answer must leave the 20 untouched.
        EXPECT_EQ(account()->getPower(), c.pays ? 32 : 20);
        tower->removeFromParent();
    }
    // Power is never claimed beyond the tower's cap.
    account()->addPower(TowerLayer::PowerCap - 5 - account()->getPower());
    account()->setPowerObtainTime(last);
    Ptr<TowerLayer> tower = TowerLayer::create();
    game->addChild(tower);
    // The answer that paid in the first case is used again, so only the cap can be the cause of
    // the refusal.
    service.setAnswer(cases[0].answer);
    tower->claim();
    ASSERT_TRUE(settle([&] { return !tower->isClaiming(); }));
    EXPECT_EQ(takeMessage(), TowerLayer::ClaimFailed);
    EXPECT_EQ(account()->getPower(), TowerLayer::PowerCap - 5);
}

}  // namespace
}  // namespace lodestar::test
