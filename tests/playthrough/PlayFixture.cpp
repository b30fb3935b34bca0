/*
 * Plays the game the way a person would, by taps and key presses on its own screens, and checks
 * the state that results. A test stores a saved game, launches the application and loads it from
 * the title. From then on walkTo(), the menu helpers and playOn() share the work: playOn() looks
 * again and again at the running scene, and react() answers whatever is in front until the map is
 * back in the player's hands. A battle or a shop screen is answered in small reactions, with the
 * intended target, skill, item and shopping list carried from one to the next. Time limits are in
 * game time, and a failure recorded during a reaction ends the wait.
 */
#include "playthrough/PlayFixture.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat/CombatQueue.h"
#include "combat_ui/AutoCombatLayer.h"
#include "combat_ui/CombatLayer.h"
#include "combat_ui/CombatOperBtnGroup.h"
#include "combat_ui/CombatRolesPanel.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/DefeatLayer.h"
#include "combat_ui/ItemChoosePanel.h"
#include "combat_ui/SkillChoosePanel.h"
#include "combat_ui/WinLayer.h"
#include "commerce/ShopLayer.h"
#include "commerce/ShopListNode.h"
#include "commerce/ShopListPanel.h"
#include "commerce/ShopQuantityPanel.h"
#include "core/AppDelegate.h"
#include "core/CryptoUtils.h"
#include "core/HttpUtils.h"
#include "map/JoyStick.h"
#include "map/SceneEntityUnit.h"
#include "menus/EquipmentPopupPanel.h"
#include "menus/ItemLayer.h"
#include "menus/ItemPackagePanel.h"
#include "menus/MenuButtonGroup.h"
#include "menus/SettingLayer.h"
#include "menus/TalentLayer.h"
#include "menus/TalentPopupPanel.h"
#include "menus/TalentTreePanel.h"
#include "models/AttrEffect.h"
#include "models/ItemModel.h"
#include "models/RoleModel.h"
#include "models/SkillModel.h"
#include "platform/Entropy.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/KeyValueStore.h"
#include "platform/PhysicsBody.h"
#include "platform/TMXMapInfo.h"
#include "script/Dialog.h"
#include "script/GuideLayer.h"
#include "script/MissionMessageEntity.h"
#include "script/MyMessageBox.h"
#include "script/NoticeWidget.h"
#include "script/OptionBox.h"
#include "script/RadioBox.h"
#include "script/ScriptStateHooks.h"
#include "state/Archive.h"
#include "state/Character.h"
#include "state/UserItem.h"
#include "state/UserSkill.h"
#include "support/MapLinks.h"
#include "title/GameModeChooseLayer.h"
#include "title/MainArchiveLayer.h"
#include "title/MainLayer.h"

namespace lodestar::test {

namespace {

namespace fs = std::filesystem;

// A loopback port where nothing listens: the game service never answers.
constexpr const char* SilentHost = "http://127.0.0.1:9";
// How long the map must stay in hand before a walk starts (a scene's opening runs first).
constexpr int SteadyFrames = 6;
// Below this share of its life a member is healed in battle; below the other the party goes to
// the recovery stone between battles.
constexpr int HealPercent = 40;
constexpr int RestPercent = 60;
constexpr int RecoveryStone = 301;  // the trigger id of every map's recovery stone
// Walking runs in frames of this length (the leader makes 7-point steps), and takes the next turn
// within this many points of one.
constexpr float WalkFrameSeconds = 1.0f / 30;
// The window around a turn is 8 points wide (4 to each side), wider than the leader's 7-point
// step, so a step cannot jump across it. From 5 points short, one step ends 2 points past the
// turn, and that counts as reached. A window narrower than the step could leave the party swinging
// back and forth over a turn.
constexpr float TurnReach = 4;
// While nothing is walked the game runs in frames of this length, fifteen at once: the rules of the
// game keep time by the frame's length (actions, timers, typing), and the line plays that much
// faster.
constexpr float LongFrameSeconds = 0.25f;

// Made on first use and kept until the process ends, so the tests of one run share the directory.
// That is why SetUp() empties the slots before each test.
TempDir& home() {
    static TempDir dir;
    return dir;
}

std::string committedSaves() {
    return sourceDir() + "/tests/playthrough/saves";
}

// A stage starts from the game the stage before it wrote in this run (LODESTAR_PLAY_SAVES), so a
// whole-story run plays one game through; otherwise from the saved game kept with the tests.
std::string savesSource(const std::string& stage) {
    // The variable may be unset (null) or empty, and both count as not given. The file itself must
    // exist as well: a folder that holds ch3_a.json but no ch3_b.json serves stage ch3_a, while
    // ch3_b still comes from the committed saves.
    const char* folder = std::getenv("LODESTAR_PLAY_SAVES");
    if (folder && *folder && fs::exists(std::string(folder) + "/" + stage + ".json")) return folder;
    return committedSaves();
}

// Rounds down: 119 of 300 gives 39 and counts as below HealPercent, 120 of 300 gives 40 and does
// not. A fighter without a maximum counts as full, which avoids the division by zero and keeps
// them from being picked for healing.
int hpPercent(const CombatItem& f) {
    int most = f.getAttribute(CharacterAttr::MaxHP);
    return most > 0 ? f.getAttribute(CharacterAttr::HP) * 100 / most : 100;
}

// The front-most of the scene's own children of that type: boxes, guides and offers go on the
// running scene itself, above everything.
template <class T>
T* topmost(Scene* scene) {
    // Walks the children backwards, so it depends on the sort just before it to meet the
    // front-most first. The cast also matches derived classes, so asking for a base type finds its
    // subclasses. Grandchildren are not searched. The pointer holds no reference: do not keep it
    // across a step, which may remove the node.
    if (!scene) return nullptr;
    scene->sortAllChildren();
    const auto& children = scene->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* t = dynamic_cast<T*>(it->get()); t && t->isVisible()) return t;
    return nullptr;
}

// Points of life a medicine gives back.
int healingOf(const ItemModel& item) {
    // Adds up the constant parts of the effects on HP: two effects of 50 and 30 give 80. Items
    // that are not medicine give 0, which chooseCommand() never picks because its search starts at
    // 0.
    auto* usable = dynamic_cast<const CanUseItemModel*>(&item);
    if (!usable || item.getType() != ItemType::Medicine) return 0;
    int total = 0;
    for (const Ptr<AttrEffect>& e : usable->getEffects())
        if (e->getTargetAttribute() == CharacterAttr::HP) {
            auto c = e->getFactors().find(CharacterAttr::Constant);
            // An effect on HP without a constant factor counts as 1 point, enough for the medicine
            // to be chosen when nothing better is listed, while any larger constant still beats
            // it.
            total += c == e->getFactors().end() ? 1 : int(c->second);
        }
    return total;
}

}  // namespace

// The asset and writable paths are set before anything else here, so the steps after them work in
// the shared temporary directory. Clearing slots 0 to 30 keeps a game stored by an earlier test
// from being met by this one.
void PlayThroughTest::SetUp() {
    FileUtils::getInstance().setAssetRoot(buildDir());
    FileUtils::getInstance().setWritablePath(home().path());
    if (!CryptoUtils::isKeyComplete()) CryptoUtils::installDefaultKey();
    for (int slot = 0; slot <= 30; ++slot)
        Archive::remove(slot);
    // One game, the same every run: the rolls of battles and encounters come from a fixed seed.
    setDeterministicEntropy(20261225);
    ScreenTest::SetUp();
}

// Undoes SetUp() and launch(). The held keys are let go and the played time is printed while the
// base fixture is still up, since both need the running game. The fixed seed and the factories
// registered by launch() are dropped last, so that the next test in the process does not inherit
// them.
void PlayThroughTest::TearDown() {
    holdKeys({});
    std::printf("[ played ] %.1f s of game time (%.2f min), %d battles, %d won\n", playedSeconds(),
                playedSeconds() / 60, battlesFought, battlesWon);
    std::fflush(stdout);
    ScreenTest::TearDown();
    clearDeterministicEntropy();
    SceneFactories::get() = SceneFactories{};
}

// Brings the application up to the title. Hooks and factories must be in place before
// applicationDidFinishLaunching(), which builds the first scene. The frame and the real time are
// noted only after that, so the start-up does not count as played time. The notice is optional:
// without one, topmost() gives null and nothing is tapped.
void PlayThroughTest::launch() {
    // What the program's main does before the platform starts the application.
    ScriptStateHooks::install();
    MainLayer::registerFactory();
    SceneFactories::get().noticeWidget = [] { return NoticeWidget::create(); };
    ASSERT_TRUE(HttpUtils::getInstance()->setHost(SilentHost));
    AppDelegate app;
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Set a second time so that the silent host holds whatever the start-up did to the setting.
    ASSERT_TRUE(HttpUtils::getInstance()->setHost(SilentHost));
    startFrame_ = director()->getTotalFrames();
    realStart_ = std::chrono::steady_clock::now();
    step(2);
    if (auto* notice = topmost<NoticeWidget>(scene())) tap(notice->getChildByTag(NoticeWidget::CloseTag));
    step(2);
    ASSERT_TRUE(title() && title()->getMainLayer()) << "no title after the launch";
}

// The scene is looked up at each call and never cached, because loading a game or returning to the
// title replaces it. A null result is an answer as well: newGame() takes a null title() to mean
// that the title has been left.
MainScene* PlayThroughTest::title() const {
    return dynamic_cast<MainScene*>(Director::getInstance()->getRunningScene());
}
GameScene* PlayThroughTest::game() const {
    return dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
}
GameLayer* PlayThroughTest::layer() const {
    return game() ? dynamic_cast<GameLayer*>(game()->getGameLayer()) : nullptr;
}
TMXMap* PlayThroughTest::map() const {
    return layer() ? layer()->getMap() : nullptr;
}
std::string PlayThroughTest::mapName() const {
    if (!layer()) return "";
    // Drops the folder and the extension, so a path ending in saibei_town.tmx gives "saibei_town",
    // the form that travelTo() compares with its target and with the map links. Without a map the
    // name is empty.
    return fs::path(layer()->getSceneEntity()->getMapPath()).stem().string();
}

float PlayThroughTest::playedSeconds() const {
    unsigned long frames = Director::getInstance()->getTotalFrames() - startFrame_;
    return float(frames) * FrameSeconds + longerBy_;
}

float PlayThroughTest::realSeconds() const {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - realStart_).count();
}

// Runs one single frame of the given length and books the difference for playedSeconds(). A long
// frame run through step() directly would be missing from the clock that the time limits use.
void PlayThroughTest::wait(float seconds) {
    step(1, seconds);
    longerBy_ += seconds - FrameSeconds;
}

// ---- title, saves

bool PlayThroughTest::newGame(int slot) {
    // Must be called on the title. It goes through the slot and mode screens, waiting up to 2 s
    // for the actions of each before tapping, so that the taps meet nodes that have come to rest.
    auto* main = title() ? dynamic_cast<MainLayer*>(title()->getMainLayer()) : nullptr;
    if (!main) {
        ADD_FAILURE() << "not on the title";
        return false;
    }
    tap(find({MainScene::MainLayerTag, MainLayer::OptionGroupTag, MainLayer::NewGameTag}));
    auto* slots = main->getChildByTag<MainArchiveLayer>(MainLayer::ArchiveTag);
    if (!slots) return false;
    waitForActions(slots, 2);
    tap(slots->getCard(slot));
    tap(slots->getChildByTag(MainArchiveLayer::ActionTag));
    auto* modes = main->getChildByTag<GameModeChooseLayer>(MainLayer::ModeTag);
    if (!modes) {
        ADD_FAILURE() << "no mode choice after the slot";
        return false;
    }
    waitForActions(modes, 2);
    tap(modes->getChildByTag(GameModeChooseLayer::NormalTag));
    tap(modes->getChildByTag(GameModeChooseLayer::StartTag));
    // The picture story runs on the title scene; its end starts the game.
    if (!waitUntil([this] { return title() == nullptr || (title() && title()->getCGLayer()); }, 3,
                   "the picture story"))
        return false;
    // Two outcomes end the wait above: the title is already gone, or the picture story is up. If
    // the title is still running, the story has to be there.
    if (title()) {
        EXPECT_NE(title()->getCGLayer(), nullptr) << "the new game shows no picture story";
    }
    // react() has no case for the picture story, so it returns false while the story runs and
    // playOn() lets it pass in long frames. The 300 s therefore cover the story and the opening of
    // the first map together.
    return playOn(300);
}

bool PlayThroughTest::loadFromTitle(int slot) {
    auto* main = title() ? dynamic_cast<MainLayer*>(title()->getMainLayer()) : nullptr;
    if (!main) {
        ADD_FAILURE() << "not on the title";
        return false;
    }
    tap(find({MainScene::MainLayerTag, MainLayer::OptionGroupTag, MainLayer::LoadTag}));
    auto* slots = main->getChildByTag<MainArchiveLayer>(MainLayer::ArchiveTag);
    if (!slots) return false;
    waitForActions(slots, 2);
    tap(slots->getCard(slot));
    // Choosing the card decides whether the action button is enabled, so the check has to come
    // after that tap. Without it an unusable slot would show up only later, as a time-out in
    // playOn().
    if (!slots->isActionEnabled()) {
        ADD_FAILURE() << "slot " << slot << " cannot be loaded";
        return false;
    }
    tap(slots->getChildByTag(MainArchiveLayer::ActionTag));
    // The load ends when the map is in hand, so any scene that plays on arrival has been played by
    // the time this returns. A caller sees the missions as that scene leaves them.
    return playOn(60);
}

// Just the exact text "1" switches the long stages on. Unset, empty, "0" or "yes" all leave them
// off.
bool longStagesWanted() {
    const char* wanted = std::getenv("LODESTAR_PLAY_LONG");
    return wanted && std::string(wanted) == "1";
}

// The game is stored before the launch, so the slot is filled when the title reads it. A failed
// ASSERT inside launch() leaves launch() alone and loadFromTitle() still runs, but it then returns
// false too: either the title's layers are missing or playOn() sees the fatal failure.
bool PlayThroughTest::resumeStage(const std::string& stage) {
    if (!storeStageSave(stage, 1)) return false;
    launch();
    return loadFromTitle(1);
}

// Turns the plain JSON of a stage into a game in the given slot through the game's own Archive, on
// a separate object that leaves the current game alone. The checks run in order and stop at the
// first that fails, so a file that does not parse is never passed to init() or save().
bool PlayThroughTest::storeStageSave(const std::string& stage, int slot) {
    std::ifstream in(savesSource(stage) + "/" + stage + ".json");
    if (!in) {
        ADD_FAILURE() << "no saved game " << committedSaves() << "/" << stage
                      << ".json: run the earlier stages with LODESTAR_PLAY_SAVES (saves/README.md)";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    Ptr<JsonDocument> doc = JsonDocument::parse(text.str(), stage);
    Ptr<Archive> saved = make<Archive>();
    if (!doc || !doc->ok() || !saved->init(doc->root()) || !saved->save(slot)) {
        ADD_FAILURE() << "the saved game of " << stage << " cannot be stored";
        return false;
    }
    return true;
}

// Does nothing unless LODESTAR_PLAY_SAVES names a folder, so an ordinary run leaves the committed
// saves as they are. With the variable set, savesSource() finds the file written here when the
// next stage starts.
void PlayThroughTest::writeStageSave(const std::string& stage) {
    const char* folder = std::getenv("LODESTAR_PLAY_SAVES");
    Archive* current = Archive::getInstance();
    if (!folder || !*folder || !current) return;
    // Where the party stands goes with it.
    if (layer()) layer()->storePosition(*current);
    fs::create_directories(folder);
    std::string path = std::string(folder) + "/" + stage + ".json";
    std::ofstream(path) << current->toJsonString() << "\n";
    std::printf("[ saved  ] %s\n", path.c_str());
    std::fflush(stdout);
}

// Saves through the menu bar, goes back to the title and loads the same slot, then compares scene,
// map and position. The values to compare are taken before the save, because the way through the
// title replaces the game scene and its layer.
bool PlayThroughTest::saveAndReload() {
    if (!playOn()) return false;
    // The bar is made afresh whenever the player gets control back.
    auto bar = [this] {
        MenuButtonGroup* group =
            layer() ? layer()->getChildByTag<MenuButtonGroup>(GameLayer::MenuButtonGroupTag) : nullptr;
        if (!group) ADD_FAILURE() << "no menu bar on the map";
        return group;
    };
    if (!bar()) return false;
    const int slot = Archive::getInstance()->getSlot();
    const std::string scenePath = layer()->getSceneEntity()->getFilePath();
    const std::string before = mapName();
    Ptr<InitPosition> at = layer()->getRolePosition();
    tap(bar()->getButton("system_button_save.png"));
    step(2);
    EXPECT_TRUE(find(byText(MenuButtonGroup::SavedText)).visible());
    // The message about the save is closed by a tap if it is still up. The playOn() after it
    // brings the map back into hand, and the bar is then fetched again instead of reusing the
    // earlier pointer.
    if (auto* box = topmost<MyMessageBox>(scene())) tap(box);
    if (!playOn(5) || !bar()) return false;
    // Back to the title through the settings screen's return button and its question.
    tap(bar()->getButton("system_button_system.png"));
    stepSeconds(0.5f);
    auto* settings = game() ? game()->getFirstLayerAs<SettingLayer>() : nullptr;
    if (!settings) {
        ADD_FAILURE() << "the settings screen did not open";
        return false;
    }
    tap(settings->getChildByTag(SettingLayer::ReturnTag));
    step(2);
    auto* question = topmost<OptionBox>(scene());
    if (!question) {
        ADD_FAILURE() << "returning to the title asks nothing";
        return false;
    }
    tap(question->getChildByTag(OptionBox::YesTag));
    if (!waitUntil(
            [this] {
                // The title counts as ready once its main layer has the option group, because
                // loadFromTitle() taps a button inside that group straight away.
                return title() && !director()->isInTransition() && title()->getMainLayer() &&
                       title()->getMainLayer()->getChildByTag(MainLayer::OptionGroupTag);
            },
            5, "the title"))
        return false;
    if (!loadFromTitle(slot)) return false;
    EXPECT_EQ(Archive::getInstance()->getScenePath(), scenePath);
    EXPECT_EQ(mapName(), before);
    if (at && layer()) {
        // One point of tolerance lets a position pass that was rounded on its way through the
        // save: 100.4 may come back as 100.
        EXPECT_NEAR(layer()->getRolePosition()->getPosition().x, at->getPosition().x, 1);
        EXPECT_NEAR(layer()->getRolePosition()->getPosition().y, at->getPosition().y, 1);
    }
    // The EXPECT checks above do not return by themselves, so their result is read here.
    // HasFailure() covers the whole test, so a check that failed before this call also gives
    // false.
    return !HasFailure();
}

// ---- the player's rules

bool PlayThroughTest::inHand() const {
    // Tells whether the player could walk right now. The checks go from the scene inwards, so each
    // pointer has been tested before the next call uses it. Battles and menu screens hang on the
    // game scene, while boxes, guides and battle offers are children of the scene itself and need
    // the separate look at the end.
    GameScene* g = game();
    if (!g || Director::getInstance()->isInTransition() || !g->canPlay() || !layer() ||
        !layer()->getJoyStick())
        return false;
    if (g->getCombatLayer() || g->getFirstLayer()) return false;
    Scene* s = g;
    return !topmost<ModalBox>(s) && !topmost<GuideLayer>(s) && !topmost<AutoCombatLayer>(s);
}

// Answers whatever comes up until the map has been in hand for six looks in a row. A dialog that
// opens after three good looks sets the count back to 0, so the short gap between two parts of a
// scene is not taken for its end. The keys are released first, since a key still held would walk
// the party on meanwhile.
bool PlayThroughTest::playOn(float seconds) {
    holdKeys({});
    const float until = playedSeconds() + seconds;
    int steady = 0;
    while (playedSeconds() < until) {
        // Just a fatal failure stops the wait at this point. An EXPECT that failed earlier does
        // not, as long as the map stays in hand, but it ends the wait at the check below as soon
        // as something has to be answered or waited for.
        if (HasFatalFailure()) return false;
        if (inHand()) {
            if (++steady >= SteadyFrames) return true;
            step();
            continue;
        }
        steady = 0;
        if (!react()) wait(LongFrameSeconds);
        if (HasFailure()) return false;
    }
    ADD_FAILURE() << "the map did not come back into the player's hands in " << seconds << " s; the scene:\n"
                  << dumpScene();
    return false;
}

// Makes at most one small reaction. True means that something was done and that frames have run
// where needed; false means that there is nothing to answer yet, and the caller lets time pass.
// The order of the cases matters: a guide or a box lies over a battle or a menu and has to be
// answered before what is under it.
bool PlayThroughTest::react() {
    Scene* s = scene();
    if (!s || director()->isInTransition()) return false;
    // The topmost thing that asks for the player, in the order a player sees them.
    if (auto* guide = topmost<GuideLayer>(s)) {
        Sprite* mark = guide->getMark();
        if (!mark) return false;
        Vec2 at = centreOf(mark);
        touchDown(at);
        step();
        touchUp(at);
        step();
        return true;
    }
    if (auto* notice = topmost<NoticeWidget>(s)) {
        tap(notice->getChildByTag(NoticeWidget::CloseTag));
        return true;
    }
    // Questions are always answered with yes. A story branch behind "no" cannot be reached through
    // this function.
    if (auto* question = topmost<OptionBox>(s)) {
        tap(question->getChildByTag(OptionBox::YesTag));
        return true;
    }
    if (auto* choice = topmost<RadioBox>(s)) {
        // Takes the first option unless a label contains one of preferredChoices. The search does
        // not stop at a match, so the last matching option wins: with matches on options 1 and 2,
        // option 2 is tapped, whatever the order of the preferred texts.
        size_t pick = 0;
        for (size_t i = 0; i < choice->getOptionCount(); ++i)
            for (Node* label : test::findAll(choice->getOptionButton(i), byType<Label>()))
                for (const std::string& wanted : preferredChoices)
                    if (textOf(*label)->find(wanted) != std::string::npos) pick = i;
        tap(choice->getOptionButton(pick));
        return true;
    }
    if (topmost<Dialog>(s) || topmost<MyMessageBox>(s) || topmost<MissionMessagePopupPanel>(s)) {
        pressKey(SDLK_RETURN);
        step();
        return true;
    }
    if (auto* offer = topmost<AutoCombatLayer>(s)) {
        // The button is tapped once both the offer and its window have come to rest. Until then a
        // single normal frame passes, and the true result keeps playOn() from adding a long one.
        if (!offer->getNumberOfRunningActions()) {
            Node* window = offer->getChildByTag(AutoCombatLayer::WindowTag);
            Node* fight = window ? window->getChildByTag(AutoCombatLayer::FightTag) : nullptr;
            if (fight && !window->getNumberOfRunningActions())
                tap(fight);
            else
                step();
        } else {
            step();
        }
        return true;
    }
    GameScene* g = game();
    if (!g) return false;
    // The battle screen may leave during the reaction.
    if (Ptr<CombatLayer> battle{dynamic_cast<CombatLayer*>(g->getCombatLayer())})
        return reactToBattle(*battle);
    if (Layer* menu = g->getFirstLayer()) {
        if (menu->getNumberOfRunningActions()) return false;
        // reactToShop() gives false once nothing on the list is left to buy, and the Escape below
        // then closes the shop like any other screen.
        if (auto* shop = dynamic_cast<ShopLayer*>(menu); shop && reactToShop(*shop)) return true;
        // A screen the story or a guide opened: the player looks and leaves it.
        pressKey(SDLK_ESCAPE);
        stepSeconds(0.4f);
        return true;
    }
    return false;
}

bool PlayThroughTest::reactToBattle(CombatLayer& battle) {
    // A new battle is known by its Combat object. battle_ holds a reference, so the previous
    // object stays alive until it is replaced here and a new battle cannot turn up at the same
    // address and be missed in the count.
    if (battle_.get() != &battle.getCombat()) {
        battle_ = Ptr<Combat>(&battle.getCombat());
        ++battlesFought;
        battleStart_ = playedSeconds();
        battleWon_ = false;
        std::string enemies;
        for (const Ptr<CombatItem>& e : battle_->getEnemies())
            enemies += " " + std::to_string(e->getRoleId()) + "/" +
                       std::to_string(e->getAttribute(CharacterAttr::Level));
        std::printf("[ battle ] %s at %.1f s, levels %d: enemies (id/level)%s\n", mapName().c_str(),
                    battleStart_, leaderLevel(), enemies.c_str());
        std::fflush(stdout);
    }
    if (battle.getChildByTag(CombatLayer::MessageTag)) {
        pressKey(SDLK_RETURN);
        step();
        return true;
    }
    if (Node* result = battle.getResultLayer()) {
        if (dynamic_cast<DefeatLayer*>(result)) {
            // The true result only says that the screen was handled. The failure recorded here is
            // what makes playOn() return false and the stage stop.
            ADD_FAILURE() << "the battle was lost on " << mapName() << " at level " << leaderLevel()
                          << " after " << battle_->getActionCount() << " actions, "
                          << playedSeconds() - battleStart_ << " s";
            return true;
        }
        if (dynamic_cast<WinLayer*>(result)) {
            // The win screen is met by several reactions while its panels count up, so this flag
            // keeps one battle from being counted and printed more than once.
            if (!battleWon_) {
                battleWon_ = true;
                ++battlesWon;
                std::printf("[ battle ] won in %d actions, %.1f s\n", battle_->getActionCount(),
                            playedSeconds() - battleStart_);
                std::fflush(stdout);
            }
            // The member panels count up first; "confirm" then leaves.
            if (result->getNumberOfRunningActions()) return false;
            pressKey(SDLK_RETURN);
            wait(LongFrameSeconds);
            return true;
        }
        return false;
    }
    CombatRolesPanel* panel = battle.getRolesPanel();
    // Choosing a target comes after the command, so intendedTarget_ was set by chooseCommand() in
    // an earlier reaction. If that fighter is not among the candidates, the living enemy with the
    // least life is taken. When no candidate is a living enemy, the first one is, so the battle
    // cannot hang here.
    if (panel && panel->isChoosingTarget()) {
        // The target the command was given for, else the weakest candidate enemy.
        CombatSprite* pick = nullptr;
        int best = 1 << 30;
        for (CombatSprite* c : panel->getCandidates()) {
            const CombatItem* f = &c->getFighter();
            if (f == intendedTarget_) {
                pick = c;
                break;
            }
            int hp = f->getAttribute(CharacterAttr::HP);
            if (f->isEnemy() && hp > 0 && hp < best) best = hp, pick = c;
        }
        if (!pick && !panel->getCandidates().empty()) pick = panel->getCandidates().front();
        if (pick) tap(panel->convertToWorldSpace(pick->getPosition()));
        // Cleared after use, because the plain pointer keeps nothing alive and must not be
        // compared with the candidates of a later choice.
        intendedTarget_ = nullptr;
        step();
        return true;
    }
    // A skill takes one tap on its node. An item takes at least two reactions: the first taps its
    // cell, which brings up the popup, and a later one taps "use" when the popup has come to rest.
    // If the intended skill or item is not offered, the chooser is closed.
    if (Node* chooser = battle.getChooser()) {
        if (chooser->getNumberOfRunningActions()) return false;
        if (auto* skills = dynamic_cast<SkillChoosePanel*>(chooser)) {
            for (SkillChooseNode* n : skills->getNodes())
                if (n->getSkill()->getId() == intendedSkill_) {
                    tap(n->getBody());
                    step();
                    return true;
                }
            tap(skills->getChildByTag(SkillChoosePanel::CloseTag));
        } else if (auto* items = dynamic_cast<ItemChoosePanel*>(chooser)) {
            if (CombatItemPopupPanel* popup = items->getPopup();
                popup && popup->getItem()->getId() == intendedItem_) {
                if (!popup->getNumberOfRunningActions())
                    tap(popup->getChildByTag(CombatItemPopupPanel::UseTag));
                step();
                return true;
            }
            // The cells carry no item, so the list is built again and matched by position. This
            // relies on the panel showing listedItems() in the same order, and the second bound
            // keeps the index inside the cells that exist.
            std::vector<Ptr<UserCanUseItem>> listed = ItemChoosePanel::listedItems();
            for (size_t i = 0; i < listed.size() && i < items->getCells().size(); ++i)
                if (listed[i]->getId() == intendedItem_) {
                    tap(items->getCells()[i]);
                    stepSeconds(0.2f);
                    return true;
                }
            tap(items->getChildByTag(ItemChoosePanel::CloseTag));
        }
        step();
        return true;
    }
    CombatOperBtnGroup* buttons = battle.getButtons();
    if (buttons && buttons->isAccepting() && !buttons->getNumberOfRunningActions()) {
        chooseCommand(battle);
        return true;
    }
    return false;
}

// Decides the whole turn for the fighter at the front of the queue, but taps just the command
// button. Skill, item and target are left in the intended fields for reactToBattle(), which picks
// them on the panels that open next. The fields are reset first, so that nothing from the turn
// before is picked by mistake.
void PlayThroughTest::chooseCommand(CombatLayer& battle) {
    Combat& combat = battle.getCombat();
    CombatOperBtnGroup* buttons = battle.getButtons();
    Ptr<CombatItem> actor = combat.getQueue().empty() ? nullptr : combat.getQueue().front()->getFighter();
    intendedTarget_ = nullptr;
    intendedSkill_ = intendedItem_ = 0;
    // The weakest living member, healed when low.
    CombatItem* low = nullptr;
    // Among living members below 40 percent the lowest is chosen: with 60, 35 and 20 percent it is
    // the one at 20. Fallen members are passed over.
    for (const Ptr<CombatItem>& m : combat.getParty())
        if (m->getAttribute(CharacterAttr::HP) > 0 && hpPercent(*m) < HealPercent &&
            (!low || hpPercent(*m) < hpPercent(*low)))
            low = m.get();
    if (low && actor) {
        // The first healing art the actor can use is taken, magic before skills, with no
        // comparison of strength. Medicine comes into play just when there is none, and if there
        // is no healing medicine either, the turn goes on to the attack below.
        for (CombatOperation op : {CombatOperation::Magic, CombatOperation::Skill})
            for (const Ptr<UserSkill>& s : SkillChoosePanel::listedSkills(*actor, op))
                if (s->getRecord()->getCategory() == SkillCategory::Rehabilitate && actor->canUse(*s)) {
                    intendedSkill_ = s->getId();
                    intendedTarget_ = low;
                    tap(buttons->getButton(op == CombatOperation::Magic ? CombatOperBtnGroup::MagicTag
                                                                        : CombatOperBtnGroup::SkillTag));
                    step();
                    return;
                }
        // Here the strongest medicine wins, and the first listed one among equals. Starting from 0
        // leaves out items that give back no life.
        int best = 0;
        for (const Ptr<UserCanUseItem>& item : ItemChoosePanel::listedItems())
            if (int heal = healingOf(*item->getRecord()); heal > best)
                best = heal, intendedItem_ = item->getId();
        if (intendedItem_) {
            intendedTarget_ = low;
            tap(buttons->getButton(CombatOperBtnGroup::ItemTag));
            step();
            return;
        }
    }
    // A fighting skill when one can be afforded (rage, then inner force), else the plain attack,
    // at the weakest enemy.
    CombatItem* weakest = nullptr;
    // Compares points of life and not shares: an enemy with 250 of 250 is chosen before one with
    // 300 of 3000, since it takes less damage to bring down.
    for (const Ptr<CombatItem>& e : combat.getEnemies())
        if (e->getAttribute(CharacterAttr::HP) > 0 &&
            (!weakest || e->getAttribute(CharacterAttr::HP) < weakest->getAttribute(CharacterAttr::HP)))
            weakest = e.get();
    intendedTarget_ = weakest;
    if (actor)
        for (CombatOperation op : {CombatOperation::Skill, CombatOperation::Magic})
            for (const Ptr<UserSkill>& s : SkillChoosePanel::listedSkills(*actor, op))
                if (s->getRecord()->getCategory() == SkillCategory::Attack && actor->canUse(*s)) {
                    intendedSkill_ = s->getId();
                    tap(buttons->getButton(op == CombatOperation::Magic ? CombatOperBtnGroup::MagicTag
                                                                        : CombatOperBtnGroup::SkillTag));
                    step();
                    return;
                }
    tap(buttons->getButton(CombatOperBtnGroup::AttackTag));
    step();
}

// Buys the shopping list one action per call. Without a panel it selects the next wanted ware and
// opens its buy panel; with the panel open it raises the quantity and then confirms. The order of
// buying follows the rows of the shop, not the list.
bool PlayThroughTest::reactToShop(ShopLayer& shop) {
    if (PopupPanel* panel = shop.getPanel()) {
        auto* buy = dynamic_cast<ShopBuyPanel*>(panel);
        if (!buy || panel->getNumberOfRunningActions()) return false;
        ItemModel* ware = shop.getListPanel()->getSelectedWare();
        // The count() test comes first because operator[] would insert the missing id with 0, and
        // callers check that shopping ends up empty.
        int want = ware && shopping.count(ware->getId()) ? shopping[ware->getId()] : 0;
        Node* window = panel->getChildByTag(ShopQuantityPanel::WindowTag);
        // One tap per reaction: for three pieces in a panel that stands at 1, two reactions add
        // one each and the third confirms.
        if (want > buy->getQuantity()) {
            tap(window->getChildByTag(ShopQuantityPanel::QuantityTag)
                    ->getChildByTag(QuantityChooser::AddTag));
            return true;
        }
        // What was bought is measured by the count in the pack before and after, so pieces already
        // owned do not matter. The entry is erased even when the number is wrong, and the failed
        // EXPECT then stops playOn().
        const int before = Archive::getInstance()->getItemCount(ware->getId());
        tap(window->getChildByTag(ShopQuantityPanel::ConfirmTag));
        stepSeconds(0.3f);
        const int bought = Archive::getInstance()->getItemCount(ware->getId()) - before;
        EXPECT_EQ(bought, want) << "bought " << bought << " of " << ware->getName() << " instead of " << want;
        shopping.erase(ware->getId());
        return true;
    }
    // The next ware on the list, chosen by a tap on its row, then the buy button.
    ShopListPanel* list = shop.getListPanel();
    // getRow() ends the loop by returning null past the last row. Wares bought earlier have left
    // the list, so each call finds the next one still wanted.
    for (size_t i = 0; ShopListNode* row = list->getRow(i); ++i)
        if (shopping.count(row->getWare()->getId())) {
            list->select(i);
            tap(shop.getChildByTag(ShopLayer::BuyTag));
            stepSeconds(0.3f);
            return true;
        }
    for (const auto& [id, count] : shopping)
        ADD_FAILURE() << "the shop does not sell item " << id;
    shopping.clear();
    return false;
}

// ---- walking

MapPoint PlayThroughTest::foot() const {
    // Game positions count y upwards and the map file counts it downwards from the top, so y is
    // turned over here. On a map 3200 points high, a position at y 200 becomes 3000. All route
    // points and boxes use this form, which is why a larger y means the Down key in walkTo().
    Ptr<InitPosition> at = layer()->getRolePosition();
    float h = map()->getMapSize().height * map()->getTileSize().height;
    return {at->getPosition().x, h - at->getPosition().y};
}

// Joins two sources: the boxes come from the map file, parsed once per path and kept, and the
// state of each body is read from the running map at every call. A script may switch an area on or
// off, so the result is not to be kept across a scene.
PlayThroughTest::LiveCollision PlayThroughTest::liveCollision() const {
    LiveCollision c;
    const std::string& path = layer()->getSceneEntity()->getMapPath();
    Ptr<TMXMapInfo>& info = mapInfos_[path];
    std::string error;
    if (!info) info = TMXMapInfo::parse(path, &error);
    if (!info) {
        ADD_FAILURE() << error;
        return c;
    }
    c.width = float(info->getWidth() * info->getTileWidth());
    c.height = float(info->getHeight() * info->getTileHeight());
    const TMXObjectGroupInfo* group = info->getObjectGroup("collision");
    if (!group) return c;
    for (const TMXValueMap& o : group->objects) {
        auto value = [&](const char* key) {
            auto it = o.find(key);
            return it == o.end() ? 0.0f : it->second.asFloat();
        };
        auto type = o.find("type");
        // Start positions are in the same object group but are neither walls nor triggers.
        if (type != o.end() && type->second.asString() == "InitPosition") continue;
        int id = int(value("id"));
        PhysicsBody* body = map()->getCollisionBody(id);
        // A body that is missing or switched off neither blocks the way nor can be a target, and
        // walkTo() then reports the area as switched off.
        if (!body || !body->isEnabled()) continue;
        MapBox box{value("x"), value("y"), value("x") + value("width"), value("y") + value("height")};
        // A sensor can be walked into, so it is left out of the walls. A solid body with an id
        // below 1000 lands in both lists: it blocks the route and can still be the target of a
        // touch.
        bool sensor = !body->getShapes().empty() && body->getShapes().front()->isSensor();
        if (!sensor) c.solid.push_back(box);
        if (id < 1000) c.triggers[id] = Area{box, sensor};
    }
    return c;
}

// Sends just the changes: with Right and Down held and Right asked for, Down goes up and Right
// stays pressed without a second key-down. An empty set lets everything go. The first loop runs
// over a copy because it erases from held_.
void PlayThroughTest::holdKeys(const std::set<SDL_Keycode>& keys) {
    for (SDL_Keycode k : std::set<SDL_Keycode>(held_))
        if (!keys.count(k)) keyUp(k), held_.erase(k);
    for (SDL_Keycode k : keys)
        if (!held_.count(k)) keyDown(k), held_.insert(k);
}

// Walks to a trigger area, planning afresh in up to eight attempts, since a battle, a scene or a
// push can end any walk half-way. For Enter, true means that the party is in the area or that the
// map has changed; for Touch, that the action button would now reach this very id. Stepping out of
// an area uses up one attempt.
bool PlayThroughTest::walkTo(int id, WalkGrid::Goal goal) {
    const std::string where = mapName();
    bool left = false, stepOut = false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!playOn() || mapName() != where) {
            if (!HasFailure()) ADD_FAILURE() << "left " << where << " on the way to " << id;
            return false;
        }
        GameLayer* walkingOn = layer();
        LiveCollision c = liveCollision();
        auto target = c.triggers.find(id);
        if (target == c.triggers.end()) {
            ADD_FAILURE() << "no trigger area " << id << " on " << where << " (or it is switched off)";
            return false;
        }
        const MapBox box = target->second.box;
        std::vector<MapBox> avoid;
        // The other sensor areas are kept off the route, because stepping into one would fire its
        // script. If that leaves no way, the route is planned again without the restriction, as
        // some areas can only be reached through another.
        for (const auto& [other, area] : c.triggers)
            if (other != id && area.sensor) avoid.push_back(area.box);
        WalkGrid grid(c.width, c.height, c.solid);
        MapPoint from = foot();
        // An area fires as the party steps in: standing in it already, the party steps out first.
        // So does a person the party leant on while it had no control: the touch was not taken.
        WalkGrid::Goal leg = goal;
        // The flag allows this step out once per call. Without it, a party that is still near the
        // edge after leaving would be sent out again instead of going in.
        if (goal == WalkGrid::Goal::Enter && distanceToBox(from.x, from.y, box) < WalkGrid::FootRadius &&
            !left)
            stepOut = true;
        if (stepOut) {
            leg = WalkGrid::Goal::Leave;
            left = true;
            stepOut = false;
        }
        bool found = false;
        std::vector<MapPoint> turns = grid.route(from.x, from.y, box, leg, avoid, &found);
        if (!found) turns = grid.route(from.x, from.y, box, leg, {}, &found);
        if (!found) {
            std::string inside;
            for (const auto& [other, area] : c.triggers)
                if (!area.sensor && distanceToBox(from.x, from.y, area.box) == 0)
                    inside = "; the party stands inside the solid area " + std::to_string(other) +
                             " (without a Collision or Sensor trigger an area is a wall)";
            ADD_FAILURE() << "no way from (" << from.x << ", " << from.y << ") to the trigger area " << id
                          << " on " << where << inside;
            return false;
        }
        // Along the turns by the arrow keys; a battle or a scene on the way takes control.
        bool interrupted = false;
        for (const MapPoint& turn : turns) {
            MapPoint last = foot();
            int still = 0;
            while (!interrupted) {
                if (!inHand() || layer() != walkingOn) {
                    interrupted = true;
                    break;
                }
                MapPoint now = foot();
                float dx = turn.x - now.x, dy = turn.y - now.y;
                if (std::abs(dx) <= TurnReach && std::abs(dy) <= TurnReach) break;
                // Each axis is steered by itself: with 20 points to go to the right and 2 down,
                // Right alone is held, since 2 is within reach. Both keys are held when both
                // distances are larger.
                std::set<SDL_Keycode> keys;
                if (dx > TurnReach) keys.insert(SDLK_RIGHT);
                if (dx < -TurnReach) keys.insert(SDLK_LEFT);
                if (dy > TurnReach) keys.insert(SDLK_DOWN);
                if (dy < -TurnReach) keys.insert(SDLK_UP);
                holdKeys(keys);
                wait(WalkFrameSeconds);
                MapPoint moved = foot();
                // Counts the frames in a row in which the party moved less than half a point. More
                // than 30 of them, about one second of walking, mean that it is stuck, and the
                // next attempt plans from where it stands. One real step sets the count back to 0.
                still = std::hypot(moved.x - last.x, moved.y - last.y) < 0.5f ? still + 1 : 0;
                last = moved;
                if (still > 30) break;  // pushed off the route: plan again
            }
            if (interrupted || still > 30) break;
        }
        holdKeys({});
        // Measured before playOn(), which may run a scene that moves the party elsewhere. The
        // distance at the moment of the interruption tells whether this area fired or a battle
        // came up on the way.
        float d = layer() == walkingOn ? distanceToBox(foot().x, foot().y, box) : 0;
        // What took control may be the way out itself: then the party is on the next map.
        if (interrupted && !playOn()) return false;
        if (layer() != walkingOn) {
            if (goal == WalkGrid::Goal::Enter) return true;
            ADD_FAILURE() << "the map changed on the way to " << id << " on " << where;
            return false;
        }
        // The party is out of the area, and the next attempt heads for the real goal.
        if (leg == WalkGrid::Goal::Leave) continue;
        if (goal == WalkGrid::Goal::Enter) {
            if (d < WalkGrid::FootRadius + 1) return true;  // in the area: its script has run
            continue;                                       // a battle on the way, or pushed off
        }
        if (interrupted) continue;
        if (d > WalkGrid::FootRadius + WalkGrid::Step) continue;
        // Up against the person: lean towards them until the action button would talk to them.
        for (int lean = 0; lean < 30; ++lean) {
            // The walk ends beside the person, which need not be contact. Up to 30 frames of
            // pushing follow, on just those axes where the foot lies outside the box: standing
            // below a person and within their width, the party presses Up alone.
            ClickEntityUnit* current = map()->getCurrentClickTrigger();
            if (current && current->getId() == id) break;
            MapPoint now = foot();
            std::set<SDL_Keycode> keys;
            float dx = box.centreX() - now.x, dy = box.centreY() - now.y;
            if (now.x < box.x0 || now.x > box.x1) keys.insert(dx > 0 ? SDLK_RIGHT : SDLK_LEFT);
            if (now.y < box.y0 || now.y > box.y1) keys.insert(dy > 0 ? SDLK_DOWN : SDLK_UP);
            holdKeys(keys);
            wait(WalkFrameSeconds);
        }
        holdKeys({});
        step();
        ClickEntityUnit* current = map()->getCurrentClickTrigger();
        if (current && current->getId() == id) return true;
        // The touch was not registered although the party stands close, so the next attempt walks
        // away first and comes back to make a fresh one.
        stepOut = true;
    }
    ADD_FAILURE() << "could not get to the trigger area " << id << " on " << where;
    return false;
}

// Return works as the action button for the person walkTo() leaned on. The closing playOn()
// answers the dialogs, shop or battle that follow, so the milestone can be checked straight after
// this call.
bool PlayThroughTest::talkTo(int id) {
    if (!walkTo(id, WalkGrid::Goal::Touch)) return false;
    pressKey(SDLK_RETURN);
    step();
    return playOn();
}

bool PlayThroughTest::enter(int id) {
    if (!walkTo(id, WalkGrid::Goal::Enter)) return false;
    return playOn();
}

// Finds the shortest chain of maps by a breadth-first search and walks just its first exit, then
// plans again from the map it arrived on. At most 12 maps are crossed.
bool PlayThroughTest::travelTo(const std::string& target) {
    for (int hops = 0; hops < 12; ++hops) {
        if (!playOn()) return false;
        const std::string here = mapName();
        if (here == target) return true;
        // The first way out of the shortest chain of maps.
        std::map<std::string, std::pair<std::string, int>> cameFrom{{here, {"", 0}}};
        std::vector<std::string> todo{here};
        for (size_t n = 0; n < todo.size() && !cameFrom.count(target); ++n)
            for (const MapLink& l : mapLinks())
                if (l.fromMap == todo[n] && !cameFrom.count(l.toMap)) {
                    cameFrom[l.toMap] = {l.fromMap, l.exitId};
                    todo.push_back(l.toMap);
                }
        if (!cameFrom.count(target)) {
            ADD_FAILURE() << "no way from " << here << " to " << target;
            return false;
        }
        // Goes back from the target to the map next to this one. For a chain A, B, C with the
        // party on A, C came from B, so next becomes B; B came from A, and the exit from A to B is
        // taken.
        std::string next = target;
        while (cameFrom[next].first != here)
            next = cameFrom[next].first;
        if (!walkTo(cameFrom[next].second, WalkGrid::Goal::Enter)) return false;
        if (!waitUntil([&] { return mapName() != here || !game(); }, 5, "the way out of " + here))
            return false;
    }
    return playOn() && mapName() == target;
}

// Does no walking: the party stands on the map in long frames, and whatever takes control is
// played through by playOn(). After each interruption the weakest member's life decides whether to
// go to the stone. Battles and rests count towards maxSeconds, and a level reached in the last
// battle still counts after the time is up.
bool PlayThroughTest::trainTo(int level, float maxSeconds) {
    const float until = playedSeconds() + maxSeconds;
    while (playedSeconds() < until && leaderLevel() < level) {
        if (!inHand()) {
            if (!playOn()) return false;
            if (weakestHpPercent() < RestPercent && !rest()) return false;
            continue;
        }
        wait(LongFrameSeconds);
    }
    if (leaderLevel() < level)
        ADD_FAILURE() << "the leader is at level " << leaderLevel() << ", not " << level << ", after "
                      << maxSeconds << " s on " << mapName();
    return leaderLevel() >= level;
}

// Opens a menu screen from the bar and selects a party member's tab on it.
template <class Screen>
Screen* PlayThroughTest::openMenuFor(const std::string& button, int heroId) {
    // The playOn() at the start also closes a menu that is still open, so calls can follow one
    // another. The tabs stand in party order, and a tab is tapped just when it is not the selected
    // one. The screen belongs to the scene, so the pointer is good only while it stays open.
    if (!playOn()) return nullptr;
    auto* bar = layer()->getChildByTag<MenuButtonGroup>(GameLayer::MenuButtonGroupTag);
    if (!bar) {
        ADD_FAILURE() << "no menu bar on the map";
        return nullptr;
    }
    tap(bar->getButton(button));
    stepSeconds(0.5f);
    auto* screen = game()->getFirstLayerAs<Screen>();
    if (!screen) {
        ADD_FAILURE() << button << " opened no " << typeName(typeid(Screen));
        return nullptr;
    }
    const auto& party = Archive::getInstance()->getParty();
    for (size_t i = 0; i < party.size(); ++i)
        if (party[i]->getRoleId() == heroId && screen->getSelectedIndex() != int(i))
            tap(screen->getChildByTag(CharacterListLayer::FirstTabTag + int(i)));
    return screen;
}

// Each entry of the list is one level, so five levels of a talent take its id five times. The hero
// is fetched again for each entry, and the screen left open by one visit is closed by the playOn()
// at the start of the next.
bool PlayThroughTest::learnTalents(int heroId, const std::vector<int>& talents) {
    // One talent a visit: the screen, the hero's tab, the talent's card, "learn", and out by "back".
    for (int talent : talents) {
        Character* hero = Archive::getInstance()->getPartyMember(heroId);
        if (!hero) {
            ADD_FAILURE() << "hero " << heroId << " is not in the party";
            return false;
        }
        const int before = hero->getTalentLevel(talent);
        CharacterModel* role = hero->getCharacterModel();
        Ptr<TalentModel> model = role ? role->getTalent(talent) : nullptr;
        // A talent at its top level is passed over and is no failure. Without a model the limit is
        // unknown, and the attempt is made.
        if (model && before >= model->getLevelCount()) {
            // A game played through from the title may have learnt it to the top already.
            std::printf("[ talent ] %d of hero %d is at its top level %d\n", talent, heroId, before);
            continue;
        }
        auto* screen = openMenuFor<TalentLayer>("system_button_skill.png", heroId);
        if (!screen) return false;
        TalentTreePanel* tree = screen->getTreePanel();
        tap(tree->getNode(talent));
        TalentPopupPanel* card = tree->getPopup();
        if (!card) {
            ADD_FAILURE() << "no card for talent " << talent;
            return false;
        }
        tap(card->getChildByTag(TalentPopupPanel::LearnTag));
        EXPECT_EQ(hero->getTalentLevel(talent), before + 1) << "talent " << talent << " of hero " << heroId;
    }
    return playOn(20);
}

// Puts all pieces on in one visit to the equipment screen. The piece is looked up in the list
// again for each id, because putting one on may change what the package shows.
bool PlayThroughTest::wear(int heroId, const std::vector<int>& pieces) {
    auto* screen = openMenuFor<ItemLayer>("system_button_equipment.png", heroId);
    if (!screen) return false;
    Character* hero = Archive::getInstance()->getPartyMember(heroId);
    for (int id : pieces) {
        UserEquipment* piece = nullptr;
        for (const Ptr<UserEquipment>& p : Archive::getInstance()->getEquipmentList())
            if (p->getId() == id) piece = p.get();
        Node* cell = piece ? screen->getPackagePanel()->cellOf(piece) : nullptr;
        if (!cell) {
            ADD_FAILURE() << "piece " << id << " is not in the package";
            return false;
        }
        tap(cell);
        stepSeconds(0.3f);
        auto* card = dynamic_cast<EquipmentPopupPanel*>(screen->getPanel());
        if (!card) {
            ADD_FAILURE() << "no card for piece " << id;
            return false;
        }
        tap(card->getButton(0));
        stepSeconds(0.3f);
        bool worn = false;
        // Looks through all slots, so the caller need not know where a piece goes. It checks the
        // hero and not the screen.
        for (int slot = 0; slot < Character::kSlotCount; ++slot)
            worn = worn || (hero->getEquipment(slot) && hero->getEquipment(slot)->getId() == id);
        EXPECT_TRUE(worn) << "hero " << heroId << " does not wear " << id;
    }
    return playOn(20);
}

// Rounds down, so 299 of 300 gives 99, and 100 means that each member counted is at full life. A
// fallen member gives 0 and sends trainTo() to the stone.
int PlayThroughTest::weakestHpPercent() const {
    int weakest = 100;
    if (Archive* a = Archive::getInstance())
        for (const Ptr<Character>& m : a->getParty()) {
            int most = m->getAttribute(CharacterAttr::MaxHP);
            if (most > 0) weakest = std::min(weakest, m->getAttribute(CharacterAttr::HP) * 100 / most);
        }
    return weakest;
}

// On a map without a recovery stone this returns true and heals nobody, so stages can call it
// anywhere. Where there is a stone, full life for the whole party is checked.
bool PlayThroughTest::rest() {
    if (!playOn()) return false;
    if (!layer()->getSceneEntity()->getTrigger(RecoveryStone)) return true;
    if (!talkTo(RecoveryStone)) return false;
    EXPECT_EQ(weakestHpPercent(), 100) << "the recovery stone on " << mapName() << " did not heal the party";
    return true;
}

// ---- milestones

int PlayThroughTest::missionStatus(int id) const {
    return Archive::getInstance() ? Archive::getInstance()->getMissionStatus(id) : -1;
}

// The leader is the first member of the party. Without a game or a party the level is 0, below any
// training goal.
int PlayThroughTest::leaderLevel() const {
    Archive* a = Archive::getInstance();
    return a && !a->getParty().empty() ? a->getParty().front()->getAttribute(CharacterAttr::Level) : 0;
}

// Prints where the game stands before checking it, so the line is there even when a check fails.
// Apart from the missing archive the checks are not fatal, and one run shows all that differs. The
// party is compared in order: 1, 3, 2 does not match 1, 2, 3. Missions that are not listed are not
// looked at.
void PlayThroughTest::expectMilestone(const std::string& name, const std::map<int, int>& missions,
                                      const std::vector<int>& party, int minMoney, const std::string& scene) {
    Archive* a = Archive::getInstance();
    ASSERT_NE(a, nullptr);
    std::vector<int> ids;
    std::string levels;
    for (const Ptr<Character>& m : a->getParty()) {
        ids.push_back(m->getRoleId());
        levels += " " + std::to_string(m->getAttribute(CharacterAttr::Level));
    }
    std::printf("[milestone] %-28s at %7.1f s (%5.1f s real): %s, money %d, levels%s\n", name.c_str(),
                playedSeconds(), realSeconds(),
                layer() ? layer()->getSceneEntity()->getFilePath().c_str() : "(no map)", a->getMoney(),
                levels.c_str());
    std::fflush(stdout);
    for (const auto& [id, status] : missions)
        EXPECT_EQ(a->getMissionStatus(id), status) << name << ": mission " << id;
    EXPECT_EQ(ids, party) << name << ": the party";
    EXPECT_GE(a->getMoney(), minMoney) << name << ": the money";
    if (layer()) {
        EXPECT_EQ(layer()->getSceneEntity()->getFilePath(), scene) << name << ": the scene";
    }
}

// Like playOn(), but it waits for the title to come back instead of the map. One look at a title
// that is not in transition is enough, with no count of steady frames.
bool PlayThroughTest::playToTitle(float seconds) {
    holdKeys({});
    const float until = playedSeconds() + seconds;
    while (playedSeconds() < until) {
        if (HasFatalFailure()) return false;
        if (title() && !director()->isInTransition()) return true;
        if (!react()) wait(LongFrameSeconds);
        if (HasFailure()) return false;
    }
    ADD_FAILURE() << "the title did not come back in " << seconds << " s; the scene:\n" << dumpScene();
    return false;
}

}  // namespace lodestar::test
