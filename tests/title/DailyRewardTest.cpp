/*
 * Checks the daily rewards at three levels: the payment rules called directly on a saved game and
 * an account, the reward screen inside a running game, and the counting of login days from the
 * time a service answers. The counters live in the GlobalData singleton, which the fixture empties
 * before each test, so a test loads its own numbers before it opens a screen or takes a reward.
 * The service tests set the host first and then bring up the title, since the request starts from
 * the title layer. Answers come from another thread, so those tests step frames in real time until
 * the counters change.
 */
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/GlobalData.h"
#include "core/HttpUtils.h"
#include "platform/MainThreadQueue.h"
#include "script/MyMessageBox.h"
#include "service/ServiceFixture.h"
#include "state/Archive.h"
#include "support/LoopbackServer.h"
#include "title/DailyRewardLayer.h"
#include "title/DailyRewards.h"
#include "title/MainLayer.h"
#include "title/TitleFixture.h"

namespace lodestar::test {
namespace {

// Seconds in a day, added to the clock of the running service to move it to a later login day.
constexpr int64_t Day = 86400;

class DailyRewardTest : public TitleTest {
  protected:
    GlobalData* account() { return GlobalData::getInstance(); }
    // Loads the four counters through the account's own JSON reader, days reached before rewards
    // taken for each ladder. For example setCounts(3, 1, 0, 0) is a longest run of three days with
    // one reward of that ladder taken.
    void setCounts(int longestRun, int continuousTaken, int totalDays, int totalTaken) {
        account()->init("{\"maxContinuousDays\": " + std::to_string(longestRun) +
                        ", \"continuousRewardObtainCount\": " + std::to_string(continuousTaken) +
                        ", \"totalDays\": " + std::to_string(totalDays) +
                        ", \"totalRewardObtainCount\": " + std::to_string(totalTaken) + "}");
    }
    // One visit of the title screen: its frames run until `done` or `seconds` of real time.
    void visitTitle(const std::function<bool()>& done, double seconds = 2) {
        // Every visit builds a new title scene, so each call gives the title another chance to ask
        // the service for the time.
        bootTitle();
        // The limit is wall-clock time and not frames, because the answer depends on a server
        // thread that stepping does not drive. Running out of time is no failure here; the
        // caller's checks on the counters decide.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Two more frames let work that was queued with the answer finish before the scene is
        // dropped.
        step(2);
        // The scene is torn down and a new headless view is set, so the next visit has something
        // to boot into.
        director()->reset();
        director()->setRenderView(RenderView::createHeadless(frameWidth, frameHeight));
    }
    // Order of the result: current run, longest run, total days. A vector lets one comparison show
    // all three when it fails.
    std::vector<int> counts() {
        return {account()->getCurrentContinuousDays(), account()->getMaxContinuousDays(),
                account()->getTotalDays()};
    }
};

TEST_F(DailyRewardTest, TheLaddersFollowTheirTables) {
    ASSERT_TRUE(Archive::init(0, GameMode::Normal));
    Archive& game = *Archive::getInstance();
    // R = 3, K = 1: open, pays item 50301 x 3 and stays open for day 3.
    setCounts(3, 1, 0, 0);
    const int before = game.getItemCount(50301);
    ASSERT_TRUE(daily_rewards::takeContinuous(game, *account()));
    EXPECT_EQ(game.getItemCount(50301), before + 3);
    // The first take moved the count from 1 to 2, and 2 taken of 3 days still leaves one open. The
    // next take brings it to 3 of 3, where the ladder closes.
    EXPECT_TRUE(daily_rewards::canTakeContinuous(account()->getContinuousRewardObtainCount(), 3));
    ASSERT_TRUE(daily_rewards::takeContinuous(game, *account()));  // K = 3
    EXPECT_FALSE(daily_rewards::takeContinuous(game, *account())) << "caught up with the days";
    // Thirty days would allow more by the day count alone; it is the length of the ladder that
    // refuses an eighth reward.
    EXPECT_FALSE(daily_rewards::canTakeContinuous(7, 30)) << "seven rewards at most";

    // T = 12, U = 12 is closed; the thirteenth day opens it and pays item 50105 x 5.
    setCounts(0, 0, 12, 12);
    EXPECT_FALSE(daily_rewards::takeTotal(game, *account()));
    setCounts(0, 0, 13, 12);
    const int potions = game.getItemCount(50105);
    ASSERT_TRUE(daily_rewards::takeTotal(game, *account()));
    EXPECT_EQ(game.getItemCount(50105), potions + 5);
    EXPECT_EQ(account()->getTotalRewardObtainCount(), 13);
    // The same limit on the other ladder: 30 rewards taken and 40 days reached is still closed, as
    // the table has no day 31.
    EXPECT_FALSE(daily_rewards::canTakeTotal(30, 40));

    // The fourteenth: eight different pieces, one of each; coins and diamonds go where they belong.
    ASSERT_NE(daily_rewards::total(14), nullptr);
    EXPECT_EQ(daily_rewards::total(14)->items.size(), 8u);
    EXPECT_EQ(daily_rewards::total(14)->items.back(), std::make_pair(10741, 1));
    EXPECT_EQ(daily_rewards::continuous(1)->coins, 100);
    EXPECT_EQ(daily_rewards::continuous(7)->pet, 15);
    EXPECT_EQ(daily_rewards::total(30)->pet, 14);
    // Days start at 1, so 0 and the first day past either table give a null pointer, which a
    // caller must test before using the reward.
    EXPECT_EQ(daily_rewards::total(0), nullptr);
    EXPECT_EQ(daily_rewards::total(31), nullptr);
    EXPECT_EQ(daily_rewards::continuous(8), nullptr);
    const int money = game.getMoney(), diamonds = account()->getDiamond();
    // grant pays a reward without looking at or moving the counters, so any day can be paid here
    // in any order. The two days together add 5000 coins to the saved game and 200 diamonds to the
    // account.
    daily_rewards::grant(*daily_rewards::total(23), game, *account());
    daily_rewards::grant(*daily_rewards::total(24), game, *account());
    EXPECT_EQ(game.getMoney(), money + 5000);
    EXPECT_EQ(account()->getDiamond(), diamonds + 200);
    // Checked before the grant, so that the pet found afterwards must have come from day 7.
    EXPECT_FALSE(game.hasPet(15));
    daily_rewards::grant(*daily_rewards::continuous(7), game, *account());
    EXPECT_TRUE(game.hasPet(15));
}

TEST_F(DailyRewardTest, AnItemTheDataDoesNotKnowIsSkippedAndLoggedTheRestIsPaid) {
    ASSERT_TRUE(Archive::init(0, GameMode::Normal));
    Archive& game = *Archive::getInstance();
    const int before = game.getItemCount(50002);
    // The unknown item stands first, so the known one is paid only if the loop goes on after the
    // failed lookup.
    DailyReward reward{.coins = 7, .items = {{99999, 2}, {50002, 1}}};
    const int money = game.getMoney();
    // The capture has to start before grant writes its log line, and fetching the text ends it.
    testing::internal::CaptureStderr();
    daily_rewards::grant(reward, game, *account());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("daily reward item 99999 is not in the item data"), std::string::npos) << log;
    EXPECT_EQ(game.getItemCount(50002), before + 1);
    EXPECT_EQ(game.getItemCount(99999), 0);
    EXPECT_EQ(game.getMoney(), money + 7);
}

TEST_F(DailyRewardTest, TheScreenPaysOneRewardAPressAndGreysWhenCaughtUp) {
    // Two days on one ladder and one on the other, nothing taken: 2 + 1 = 3 rewards are open,
    // which is the number of tags counted below.
    setCounts(2, 0, 1, 0);
    ASSERT_TRUE(Archive::init(0, GameMode::Normal));
    Ptr<GameScene> scene = GameScene::create("data/scenes/qingshi_smithy.dat", 1, false);
    ASSERT_TRUE(scene);
    boot(scene);
    ASSERT_TRUE(waitForPlay());
    game()->showSystemLayer(DailyRewardLayer::create());
    auto* screen = game()->getFirstLayerAs<DailyRewardLayer>();
    ASSERT_NE(screen, nullptr);
    waitForActions(screen, 2);
    EXPECT_EQ(findAll(byFrame("present_tag.png")).size(), 3u);  // days 1 and 2, total day 1
    const int money = Archive::getInstance()->getMoney();
    // One press takes one reward: day 1 pays its 100 coins and day 2 stays open for another press.
    tap(screen->getChildByTag(DailyRewardLayer::ContinuousTag));
    EXPECT_EQ(Archive::getInstance()->getMoney(), money + 100);
    EXPECT_EQ(account()->getContinuousRewardObtainCount(), 1);
    EXPECT_EQ(findAll(byFrame("present_received.png")).size(), 1u);
    tap(screen->getChildByTag(DailyRewardLayer::TotalTag));
    EXPECT_EQ(account()->getTotalRewardObtainCount(), 1);
    // Total is now 1 taken of 1 day and closes, while continuous is 1 of 2, so the two buttons
    // must differ.
    EXPECT_FALSE(screen->getChildByTag<Button>(DailyRewardLayer::TotalTag)->isEnabled());
    EXPECT_TRUE(screen->getChildByTag<Button>(DailyRewardLayer::ContinuousTag)->isEnabled());
    // Both stored: the account and the saved game.
    ASSERT_TRUE(Archive::load(0));
    EXPECT_EQ(Archive::getInstance()->getMoney(), money + 100);
    tap(screen->getChildByTag(DailyRewardLayer::ReturnTag));
    ASSERT_TRUE(waitForPlay());
    EXPECT_EQ(game()->getFirstLayer(), nullptr);
}

TEST_F(DailyRewardTest, TheServerTimeCountsLoginDaysFirstNextAndAfterAMissedDay) {
    TempDir dir;
    // The directory is declared before the service, so the service is destroyed first and its
    // database file is closed before the folder goes.
    RunningService service(dir.file("service.db"));
    ASSERT_TRUE(HttpUtils::getInstance()->setHost(service.url()));
    visitTitle([this] { return account()->getTotalDays() == 1; });
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1}));
    // The condition can't become true, so the visit lasts the full half second and a wrong second
    // count would have time to appear.
    visitTitle([] { return false; }, 0.5);  // the same day again: nothing more
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1}));
    service.now += Day;
    visitTitle([this] { return account()->getTotalDays() == 2; });
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 2}));
    service.now += 2 * Day;  // a day missed: the run starts again, the longest run stays
    visitTitle([this] { return account()->getTotalDays() == 3; });
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 3}));
}

TEST_F(DailyRewardTest, ATitleThatHasLeftIgnoresALateAnswer) {
    TempDir dir;
    RunningService service(dir.file("service.db"));
    ASSERT_TRUE(HttpUtils::getInstance()->setHost(service.url()));
    boot();
    {
        // The layer's creation sends the request; removing it and leaving the block then gives up
        // the references held here while the answer may still be on its way.
        Ptr<MainLayer> layer = MainLayer::create();
        ASSERT_TRUE(layer);
        scene()->addChild(layer);
        layer->removeFromParent();
    }
    // The service records the device, and its answer arrives after the layer has gone.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A dump that begins with "--" is taken as a database without records yet. The loop ends when
    // that changes, or after five seconds.
    while (dumpDatabase(dir.file("service.db")).rfind("--", 0) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Fifty frames with 2 ms pauses, at least 100 ms, give the late answer time to be delivered on
    // this thread.
    for (int i = 0; i < 50; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(account()->getTotalDays(), 0);
}

TEST_F(DailyRewardTest, AGarbageAnswerOrNoServiceCountsNothingAndShowsNoError) {
    // Written by the server's thread and read by this one, hence atomic. It is declared outside
    // the block so that it outlives the server whose handler refers to it.
    std::atomic<bool> answered = false;
    {
        LoopbackServer tiny;
        // The pattern matches every path, so whichever request the title posts gets this text,
        // which starts like JSON but does not parse.
        tiny.server.Post(".*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"time\": not a number at all", "text/plain");
        });
        tiny.server.set_post_routing_handler(
            [&](const httplib::Request&, httplib::Response&) { answered = true; });
        tiny.start();
        ASSERT_TRUE(HttpUtils::getInstance()->setHost(tiny.url()));
        visitTitle([&] { return answered.load(); });
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0}));

    // The second half has no server at all: the connection fails, and the title must keep its
    // buttons without opening a message box.
    ASSERT_TRUE(HttpUtils::getInstance()->setHost(SilentHost));
    bootTitle();
    stepSeconds(1);
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(findAll(byType<MyMessageBox>()).empty());
    EXPECT_NE(find({MainScene::MainLayerTag, MainLayer::OptionGroupTag}), nullptr);
}

}  // namespace
}  // namespace lodestar::test
