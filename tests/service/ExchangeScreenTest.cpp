#include <gtest/gtest.h>

#include <condition_variable>
#include <sstream>

#include "ServiceFixture.h"
#include "commerce/ExchangeLayer.h"
#include "core/HttpUtils.h"
#include "platform/KeyValueStore.h"
#include "script/MyMessageBox.h"
#include "support/LoopbackServer.h"
#include "support/MenuScreenTest.h"

namespace lodestar::test {
namespace {

// A service of the test's own that answers every exchange with one fixed answer, held back while
// the test holds it, and counts the confirmations it is sent.
class ScriptedService {
  public:
    ScriptedService() {
        // Routes match the path without its query: both methods of the servlet land here.
        http.server.Post(
            "/RX9/servlet/exchange", [this](const httplib::Request& req, httplib::Response& res) {
                if (req.get_param_value("method") == "notify") {
                    ++confirmations;
                    res.set_content(CryptoUtils::encodeWithBase64(R"({"code":0})"), "text/plain");
                    return;
                }
                {
                    std::unique_lock<std::mutex> lock(gateMutex);
                    gateOpened.wait(lock, [this] { return !held; });
                }
                ++exchanges;
                std::lock_guard<std::mutex> lock(mutex);
                res.set_content(CryptoUtils::encodeWithBase64(answer), "text/plain");
            });
        http.start();
    }
    ~ScriptedService() { release(); }  // stopping waits for every answer in progress
    std::string url() const { return http.url(); }
    void hold() {
        std::lock_guard<std::mutex> lock(gateMutex);
        held = true;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(gateMutex);
            held = false;
        }
        gateOpened.notify_all();
    }
    void setAnswer(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        answer = text;
    }

    std::mutex mutex;
    std::string answer;
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    bool held = false;
    std::atomic<int> exchanges = 0, confirmations = 0;
    LoopbackServer http;  // last: stopped before the members its routes use go
};

class ExchangeScreenTest : public MenuScreenTest {
  protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        unsetenv(HttpUtils::kHostEnv);
    }
    // Steps frames until `done` holds, in real time: the answers come from another process.
    bool settle(const std::function<bool()>& done, int seconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void useService(const std::string& url) { ASSERT_TRUE(HttpUtils::getInstance()->setHost(url)); }
    ExchangeLayer* openExchange() { return open(ExchangeLayer::create()); }
    // Types the code, taps "exchange" and waits (in real time) for the screen to take the answer.
    std::string redeem(ExchangeLayer* screen, const std::string& code) {
        screen->getField()->setString(code);
        tap(screen->getChildByTag(ExchangeLayer::ExchangeTag));
        // (A quick answer may already have been taken during the tap's own frames.)
        EXPECT_TRUE(settle([screen] { return !screen->isWaiting(); }));
        auto* box = onScene<MyMessageBox>();
        std::string said = box ? text(box->getChildByTag(MyMessageBox::TextTag)) : "<no box>";
        if (box) tap(Vec2(568, 320));
        return said;
    }
    static Ptr<GlobalData> storedAccount() {
        return createWithInit<GlobalData>(&KeyValueStore::getInstance());
    }
    static GlobalData* account() { return GlobalData::getInstance(); }

    TempDir serviceHome;
};

std::vector<std::string> lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST_F(ExchangeScreenTest, ACodeAddedToTheRealServiceIsCreditedOnce) {
    auto [status, out] = addCodes(serviceHome.path(), "--diamonds 300 --count 1");
    ASSERT_EQ(status, 0) << out;
    std::string code = lines(out).at(0);
    ServiceProcess service(serviceHome.path());
    useService("http://127.0.0.1:" + std::to_string(service.port()));

    ExchangeLayer* screen = openExchange();
    EXPECT_EQ(redeem(screen, code), ExchangeLayer::Succeeded);
    EXPECT_EQ(account()->getDiamond(), 300);
    EXPECT_EQ(account()->getRechargeAmount(), 1);
    EXPECT_EQ(storedAccount()->getDiamond(), 300);
    EXPECT_TRUE(storedAccount()->hasCreditedCode(code));
    screenshot(buildDir() + "/screenshots/exchange.png");

    // The same code again, and one that was never issued, are refused.
    EXPECT_EQ(redeem(screen, code), ExchangeLayer::Failed);
    EXPECT_EQ(redeem(screen, "ZZZZZZZZZZZZ"), ExchangeLayer::Failed);
    EXPECT_EQ(account()->getDiamond(), 300);
    EXPECT_EQ(account()->getRechargeAmount(), 1);

    // With the service down the player is told so, quickly, and nothing is credited.
    service.stop(SIGTERM);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(redeem(screen, code), ExchangeLayer::Unreachable);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(account()->getDiamond(), 300);
}

TEST_F(ExchangeScreenTest, OnlyWellFormedGrantsWithinTheLimitPayAndARepeatPaysNothing) {
    ScriptedService service;
    useService(service.url());
    ExchangeLayer* screen = openExchange();
    const struct {
        const char* answer;
        int diamonds;  // credited; 0: refused
    } cases[] = {
        {R"({"code":0,"diamond":0})", 0},
        {R"({"code":0,"diamond":-50})", 0},
        {R"({"code":0,"diamond":100001})", 0},
        {R"({"code":0,"diamond":"300"})", 0},
        {R"({"code":0,"diamond":2.5})", 0},
        {R"({"code":0})", 0},
        {R"({"diamond":300})", 0},
        {R"({"code":1,"diamond":300})", 0},
        {R"([0,300])", 0},
        {"not json", 0},
        {R"({"code":0,"diamond":100000})", 100000},
    };
    int code = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        service.setAnswer(c.answer);
        int before = account()->getDiamond(), total = account()->getRechargeAmount();
        EXPECT_EQ(redeem(screen, "CODE" + std::to_string(++code)),
                  c.diamonds ? ExchangeLayer::Succeeded : ExchangeLayer::Failed);
        EXPECT_EQ(account()->getDiamond(), before + c.diamonds);
        EXPECT_EQ(account()->getRechargeAmount(), total + (c.diamonds ? 1 : 0));
    }
    // Only the grant paid was confirmed.
    EXPECT_TRUE(settle([&] { return service.confirmations == 1; }, 5));
    // The service repeats the grant of a code this game has already paid: nothing more, and the
    // confirmation it still waits for is sent.
    EXPECT_EQ(redeem(screen, "CODE" + std::to_string(code)), ExchangeLayer::AlreadyCredited);
    EXPECT_EQ(account()->getDiamond(), 100000);
    EXPECT_EQ(account()->getRechargeAmount(), 1);
    EXPECT_TRUE(settle([&] { return service.confirmations == 2; }, 5));
    EXPECT_EQ(service.exchanges, int(std::size(cases)) + 1);
}

TEST_F(ExchangeScreenTest, AnAnswerAfterTheScreenHasLeftTouchesNothing) {
    ScriptedService service;
    service.setAnswer(R"({"code":0,"diamond":500})");
    // Held until the screen has left, however slowly the frames below run.
    service.hold();
    useService(service.url());
    ExchangeLayer* screen = openExchange();
    screen->getField()->setString("LATECODE0001");
    tap(screen->getChildByTag(ExchangeLayer::ExchangeTag));
    // A second tap while waiting sends nothing more.
    tap(screen->getChildByTag(ExchangeLayer::ExchangeTag));
    pressKey(SDLK_ESCAPE);
    stepSeconds(0.3f);
    EXPECT_EQ(game->getFirstLayer(), nullptr);
    service.release();
    EXPECT_TRUE(settle([&] { return service.exchanges == 1; }));
    // The answer is on its way back to the game: let it arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stepSeconds(0.2f);
    EXPECT_EQ(service.exchanges, 1);
    EXPECT_EQ(account()->getDiamond(), 0);
    EXPECT_EQ(onScene<MyMessageBox>(), nullptr);
}

}  // namespace
}  // namespace lodestar::test
