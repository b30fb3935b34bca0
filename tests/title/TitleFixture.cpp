/*
 * Builds the common ground for the title, save and daily tests: paths, fonts, factories, emptied
 * slots and an empty account, then helpers that act on the running scene as a player would. Much
 * of this state sits in singletons that outlast a test, so SetUp puts it back each time. The scene
 * helpers look up the current game layer at every call and cope with there being none.
 */
#include "title/TitleFixture.h"

#include "core/Config.h"
#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "core/GlobalData.h"
#include "core/HttpUtils.h"
#include "map/GameLayer.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "script/Dialog.h"
#include "script/GuideLayer.h"
#include "script/OptionBox.h"
#include "script/ScriptStateHooks.h"
#include "script/StoryEntities.h"
#include "state/Archive.h"
#include "title/MainLayer.h"

namespace lodestar::test {

namespace {
// Created at the first call and kept until the program ends, so all tests of one run share the
// same folder.
TempDir& home() {
    static TempDir dir;
    return dir;
}
}  // namespace

void TitleTest::SetUp() {
    FileUtils::getInstance().setAssetRoot(buildDir());
    FileUtils::getInstance().setWritablePath(home().path());
    if (!CryptoUtils::isKeyComplete()) CryptoUtils::installDefaultKey();
    ScaleFactor = 1;
    SysFont = buildDir() + "/data/fonts/BigYoungBoldGB.ttf";
    DialogFont = buildDir() + "/data/fonts/FZGuLi-S12S.ttf";
    Config::getInstance();
    ScriptStateHooks::install();
    registerStoryEntities();
    GameLayer::registerFactory();
    MainLayer::registerFactory();
    // Sets the host again for each test, because a test before this one may have pointed the
    // singleton at its own server.
    ASSERT_TRUE(HttpUtils::getInstance()->setHost(SilentHost));
    // Slots 0 to 30 inclusive, since the writable folder is shared and would carry saved games
    // over.
    for (int slot = 0; slot <= 30; ++slot)
        Archive::remove(slot);
    GlobalData::getInstance()->init("{}");
    ScreenTest::SetUp();
}

void TitleTest::TearDown() {
    ScreenTest::TearDown();
    // The factories go after the base class has taken the scene down; the next SetUp registers
    // them again.
    SceneFactories::get() = SceneFactories{};
}

void TitleTest::bootTitle() {
    boot(MainScene::create());
    step(2);
}

bool TitleTest::waitForPlay(float seconds) {
    // The smithy opens a new game with its story: the lines are read and the guides touched away,
    // as a player does, before the party is the player's.
    return waitUntil(
        [this] {
            if (!findAll(byType<Dialog>()).empty()) tap(Vec2(568, 120));
            for (Node* n : findAll(byType<GuideLayer>()))
                if (auto* guide = dynamic_cast<GuideLayer*>(n); guide && guide->getMark()) {
                    // the overlay goes as the touch begins, so the touch is made where its mark is
                    tap(guide->getMark()->convertToWorldSpaceAR(Vec2::ZERO));
                    // Ends this round after one touch: the tap may have removed nodes that the
                    // list being walked still points to.
                    return false;
                }
            return game() && game()->canPlay() && controlsShown() && findAll(byType<Dialog>()).empty();
        },
        seconds, "the first map with the controls");
}

bool TitleTest::controlsShown() {
    auto* layer = game() ? dynamic_cast<GameLayer*>(game()->getGameLayer()) : nullptr;
    Node* group = layer ? layer->getChildByTag(GameLayer::OperationGroupTag) : nullptr;
    return group && group->getChildByTag(GameLayer::JoyStickTag);
}

Vec2 TitleTest::leaderFoot() {
    auto* layer = game() ? dynamic_cast<GameLayer*>(game()->getGameLayer()) : nullptr;
    // With no map on screen the answer is (-1, -1), so a caller measuring distances should first
    // know that the map is there.
    if (!layer) return Vec2(-1, -1);
    return layer->getRolePosition()->getPosition();
}

void TitleTest::answerYes() {
    OptionBox* box = nullptr;
    // If several questions are open, the last one found is answered.
    for (Node* n : findAll(byType<OptionBox>()))
        box = dynamic_cast<OptionBox*>(n);
    // A failed assertion leaves this helper but not the test that called it, so the test's later
    // checks still run.
    ASSERT_NE(box, nullptr) << "no question is open";
    tap(box->getChildByTag(OptionBox::YesTag));
    step(2);
}

// Also leaves the stored game as the current Archive. A test that goes on to play another slot has
// to initialise that one afterwards.
void TitleTest::storeGame(int slot, const std::string& scene, Vec2 foot) {
    ASSERT_TRUE(Archive::init(slot, GameMode::Normal));
    Archive* game = Archive::getInstance();
    game->setScenePath(scene);
    game->setSavedPosition({foot.x, foot.y, 0});
    // Stored as they are: no map is on screen to overwrite the position.
    ASSERT_TRUE(KeyValueStore::getInstance().setString(Archive::slotKey(slot),
                                                       CryptoUtils::encodeWithBase64(game->toJsonString())));
}

void TitleTest::damageSlot(int slot) {
    // Plain text, without the Base64 encoding that storeGame applies, so the slot is occupied but
    // can't be read as a game.
    ASSERT_TRUE(KeyValueStore::getInstance().setString(Archive::slotKey(slot), "not a saved game"));
}

}  // namespace lodestar::test
