/*
 * Brings the application up and, when a start scene is set, carries on into a game. The
 * constructor, initGLContextAttrs and applicationDidFinishLaunching fill the four key slots
 * between them; the last then lets the installation's own key replace them, registers the layer
 * factories, makes the view and runs the title scene. enterStartScene works on top of that running
 * title: it settles the current Archive first, then the place, then enters through the title or
 * through enterStartMenu. A step that ends the launch prints its reason on stderr and returns
 * false.
 */
#include "core/AppDelegate.h"

#include <cstdio>

#include "combat_ui/CombatLayer.h"
#include "commerce/ChargeLayer.h"
#include "commerce/ChargeUtils.h"
#include "commerce/MarketLayer.h"
#include "core/AdsUtils.h"
#include "core/CryptoUtils.h"
#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/GlobalData.h"
#include "core/GlobalSettings.h"
#include "core/InstallationSettings.h"
#include "core/LoadManager.h"
#include "core/MainScene.h"
#include "core/SceneLayers.h"
#include "map/GameLayer.h"
#include "menus/MenuButtonGroup.h"
#include "menus/MenuCatalog.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/PurchaseService.h"
#include "platform/RenderView.h"
#include "platform/StoreWindow.h"
#include "script/CGLayer.h"
#include "script/StoryEntities.h"
#include "state/Archive.h"

namespace lodestar {

namespace {

const char* const kHints[] = {
    "提示：宠物的技能是可以在宠物界面禁止施放的哦~",
    "提示：商城里也有可以用金币购买的药物哦~",
    "提示：法术伤害提升天赋技能的伤害，物理伤害提升。",
    "提示：宠物饲料可以在商城中用金币或者宝石购买。",
    "提示：打不过boss时试试提升等级、穴位、天赋和宠物的能力吧！",
    "提示：有些BOSS技能是按比例扣血的，提升防御力才能有效抵御~",
    "提示：地狱难度中不仅有拓展剧情，而且还有不同结局哦~",
    "提示：看见回复石的时候可千万要记得存档！！！",
    "提示：不要小看了宠物，喂养大了也是很强大滴！",
    "提示：宠物等级不能超过主角等级10级哦~",
    "提示：切记，宝石的任何消费都会对存档进行实时保存哦~",
    "提示：购买精元可以让你更快升级穴位。",
    "提示：没有祝福卷强化失败时，装备可能退级。",
    "提示：商城宠物都自带 战斗宠物上限+1(最多4只)",
};

// The temporary array lives until the call ends, which is enough because initAESKey copies the
// four bytes.
void installKeyPiece(int slot) {
    initAESKey(slot, CryptoUtils::defaultKeyPiece(slot).data());
}

std::string inWritableDir(const char* file) {
    std::string dir = FileUtils::getInstance().getWritablePath();
    // An empty directory gets no slash: adding one would turn a relative file name into a path at
    // the file system's root.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + file;
}

}  // namespace

AppDelegate::AppDelegate() {
    AdsUtils::initAdId();
    installKeyPiece(0);
}

void AppDelegate::initGLContextAttrs() {
    setGLContextAttrs(GLContextAttrs{8, 8, 8, 8, 24, 8});
    installKeyPiece(1);
}

bool AppDelegate::applicationDidFinishLaunching() {
    // Must come before applyKeySetting: a piece installed after it would overwrite bytes 8 to 11
    // of the installation's own key.
    installKeyPiece(2);
    // An installation may have chosen its own key; a malformed choice stops the launch before
    // anything is read or written with a key nobody meant.
    std::string error;
    // With no setting present this succeeds and the built-in pieces stay in force.
    if (!CryptoUtils::applyKeySetting(&error)) {
        std::fprintf(stderr, "lodestar: the storage key setting is refused: %s\n", error.c_str());
        return false;
    }

    // Appends to the shared list, so running the launch twice would list each tip twice.
    Hints.insert(Hints.end(), std::begin(kHints), std::end(kHints));
    GameLayer::registerFactory();
    CombatLayer::registerFactory();
    MarketLayer::registerFactory();
    CGLayer::registerFactory();
    registerStoryEntities();
    ChargeLayer::registerFactory();
    MenuButtonGroup::registerFactory();
    // On the desktop the platform's store is the sandbox window: nothing is charged.
    ChargeUtils::getInstance().install(PurchaseService::getInstance());
    StoreWindow::install(PurchaseService::getInstance());

    // Both results are dropped. The calls stand after applyKeySetting, so a refused key ends the
    // launch before either is reached.
    GlobalData::getInstance();
    GlobalSettings::getInstance();

    Director* director = Director::getInstance();
    // A view that is already set is kept, and the saved window settings are then not read.
    if (!director->getRenderView()) {
        // The window as the player left it on the settings screen.
        InstallationSettings::Display display = InstallationSettings::readDisplay(&error);
        // A problem with the display settings is only printed, and the values returned are still
        // used. The string is empty before readDisplay, since applyKeySetting writes to it only
        // when it fails.
        if (!error.empty()) std::fprintf(stderr, "lodestar: %s\n", error.c_str());
        Ptr<RenderView> view =
            RenderView::createWithSize(kViewName, display.width, display.height, display.fullScreen);
        if (!view) {
            std::fprintf(stderr, "lodestar: cannot create the window\n");
            return false;
        }
        director->setRenderView(view);
    }
    RenderView* view = director->getRenderView();
    Size frame = view->getFrameSize();
    // The design size equals the frame, so layout units match frame units and scaling is left to
    // ScaleFactor. It follows the width alone: a frame 1704 wide gives 1704 / 1136 = 1.5.
    view->setDesignResolutionSize(frame.width, frame.height, ResolutionPolicy::NO_BORDER);
    ScaleFactor = frame.width / kDesignWidth;

    SysFont = inWritableDir(kSysFontFile);
    DialogFont = inWritableDir(kDialogFontFile);
    // A failure here does not stop the launch.
    if (!LoadManager::initFont(&error))
        std::fprintf(stderr, "lodestar: the fonts are not installed: %s\n", error.c_str());

    Ptr<MainScene> scene = MainScene::create();
    director->setAnimationInterval(1.0f / 60);
    director->runWithScene(scene);
    // The factory may be unset and may also return null; in both cases the title simply gets no
    // notice.
    const auto& makeNotice = SceneFactories::get().noticeWidget;
    if (Ptr<Node> notice = makeNotice ? makeNotice() : nullptr) scene->addChild(std::move(notice), TopZOrder);
    // Comes after runWithScene because the start goes through the title scene, which must already
    // be running.
    if (startScene_) return enterStartScene(*scene);
    return true;
}

// Reads startScene_ unchecked, so the caller must have made sure that it is set.
bool AppDelegate::enterStartScene(MainScene& title) {
    const StartScene& start = *startScene_;
    // Tests whether a slot was given, not its number, so slot 0 is loaded like the others.
    if (start.slot) {
        if (!Archive::load(*start.slot)) {
            std::fprintf(stderr, "lodestar: save slot %d holds no game\n", *start.slot);
            return false;
        }
    } else if (!Archive::init(0, GameMode::Normal)) {
        std::fprintf(stderr, "lodestar: the new game (%s) cannot be read\n", Archive::kDefaultGame);
        return false;
    }
    Archive* game = Archive::getInstance();
    // An entry given without a path is ignored, and the game keeps its own place.
    if (!start.path.empty()) {
        game->setScenePath(start.path);
        game->setInitPositionId(start.entry);
    }
    if (!start.menu.empty()) return enterStartMenu(start.menu);
    if (!title.startGame(false)) {
        std::fprintf(stderr, "lodestar: the scene %s cannot be entered\n", game->getScenePath().c_str());
        return false;
    }
    return true;
}

// Needs a current Archive, which enterStartScene has loaded or begun. The menu is made before any
// scene, so an unknown name fails with the title still showing.
bool AppDelegate::enterStartMenu(const std::string& name) {
    std::string error;
    Ptr<Layer> menu = MenuCatalog::make(name, &error);
    if (!menu) {
        std::fprintf(stderr, "lodestar: %s\n", error.c_str());
        return false;
    }
    Archive* game = Archive::getInstance();
    Director* director = Director::getInstance();
    // The menu is moved away only inside this branch, so it is still owned here when the scene
    // cannot be made.
    if (Ptr<GameScene> scene = GameScene::create(game->getScenePath(), game->getInitPositionId(), false)) {
        scene->showSystemLayer(std::move(menu));
        director->replaceScene(scene, GameScene::SceneFadeSeconds);
        return true;
    }
    // A game whose scene cannot be entered (one the content does not have yet) still shows the
    // menu, over an empty scene, so that the screen can be looked at and played.
    std::fprintf(stderr, "lodestar: the scene %s cannot be entered; the menu opens over an empty scene\n",
                 game->getScenePath().c_str());
    Ptr<Scene> empty = Scene::create();
    Size win = director->getWinSize();
    // No GameScene hosts the menu here, so it is scaled and put at the middle of the window by
    // hand.
    menu->setScale(ScaleFactor);
    menu->setPosition(win.width / 2, win.height / 2);
    empty->addChild(std::move(menu), TopZOrder);
    director->replaceScene(empty);
    return true;
}

// applicationWillEnterForeground restarts the same two things; a change to one needs its
// counterpart in the other.
void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    LoadManager::getInstance()->pauseMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    LoadManager::getInstance()->resumeMusic();
}

}  // namespace lodestar
