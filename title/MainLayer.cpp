/*
 * Puts the title screen together and connects its buttons to the windows above it. init loads the
 * sheet, places the pictures and sends the device report; onEnter then adds the buttons, the
 * per-frame update and the music, and onExit stops the update and the music again. A button's
 * action goes through openOver, which swaps the button group for a window, and buildOptionGroup
 * puts the group back. The report's answer takes two steps: callback only stores the server time,
 * and update passes it to GlobalData on a later frame.
 */
#include "title/MainLayer.h"

#include <cstdio>

#include "core/GameGlobals.h"
#include "core/GlobalData.h"
#include "core/GlobalSettings.h"
#include "core/HttpUtils.h"
#include "core/LoadManager.h"
#include "core/ProgramOptions.h"
#include "core/SceneLayers.h"
#include "menus/MenuWidgets.h"
#include "platform/Director.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "platform/Json.h"
#include "title/AboutLayer.h"
#include "title/MainArchiveLayer.h"

namespace lodestar {

namespace {
// The first frame's sheet only: the windows over the title (slot chooser, mode choice, about) have
// theirs, loaded when one first opens, and the boxes hold the common sheet themselves.
constexpr const char* Atlases[] = {"data/images/window_main.plist"};
constexpr const char* PanelAtlas = "data/images/window_panels.plist";
constexpr const char* Music = "bgm01";
// The second cloud starts 8 s into the first one's 15 s crossing, so the two stay about half a
// crossing apart.
constexpr float CloudY = 495, CloudSeconds = 15, SecondCloudDelay = 8;
constexpr float LogoY = 480, VersionY = 20, VersionInset = 20, VersionFontSize = 20;
constexpr float NewGameY = 305, LoadY = 200, AboutY = 95;
}  // namespace

// Dividing by ScaleFactor cancels the scale init sets on the layer, so a child placed at this
// width lands on the window's edge. With a factor of 2, a window 960 wide would give 480.
Size visibleSize() {
    Size win = Director::getInstance()->getWinSize();
    return {win.width / ScaleFactor, win.height / ScaleFactor};
}

// The link between a request and the layer, held by both through Ptr, so it outlives whichever
// lets go first.
class MainLayer::Receiver : public Ref {
  public:
    // Not owned; null means that nobody is left to take the answer.
    MainLayer* layer = nullptr;
};

Ptr<MainLayer> MainLayer::create() {
    return createWithInit<MainLayer>();
}

void MainLayer::registerFactory() {
    SceneFactories::get().mainLayer = []() -> Ptr<Layer> { return create(); };
}

MainLayer::~MainLayer() {
    // The request's closure may still hold the receiver, so the plain pointer in it must be
    // cleared before this layer's memory goes.
    if (receiver_) receiver_->layer = nullptr;
    // The flags pair every unload with a load that succeeded; after an init that failed on its
    // sheet there is nothing to give back.
    if (panelsLoaded_) LoadManager::getInstance()->unloadImage(PanelAtlas);
    if (!atlasesLoaded_) return;
    for (const char* atlas : Atlases)
        LoadManager::getInstance()->unloadImage(atlas);
}

bool MainLayer::init() {
    if (!Layer::init()) return false;
    LoadManager* loads = LoadManager::getInstance();
    for (const char* atlas : Atlases)
        if (!loads->loadImage(atlas)) {
            std::fprintf(stderr, "lodestar: the title's pictures (%s) cannot be loaded\n", atlas);
            return false;
        }
    atlasesLoaded_ = true;
    loads->loadMusic(Music);
    setScale(ScaleFactor);
    // Scaling from the lower left corner keeps the origin in place, so children can be positioned
    // in the units of visibleSize().
    setAnchorPoint(Vec2::ZERO);

    GlobalSettings* settings = GlobalSettings::getInstance();
    // One switch stands for two settings and shows "on" when either of them is on.
    soundFlag_ = settings->getMusicState() || settings->getSoundEffectState();

    const Size s = visibleSize();
    addChild(menu::sprite("login_background.png", Vec2(s.width / 2, s.height / 2)), -1);
    addCloud(0);
    addCloud(SecondCloudDelay);
    addChild(menu::sprite("login_LOGO.png", Vec2(s.width / 2, LogoY)));
    Ptr<Sprite> plate = menu::sprite("login_versionBg.png", Vec2(s.width, VersionY));
    plate->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
    addChild(plate);
    addChild(menu::label(std::string("当前版本：") + GameVersion, VersionFontSize, Color4B::WHITE,
                         Vec2(s.width - VersionInset, VersionY), Vec2::ANCHOR_MIDDLE_RIGHT),
             1, VersionTag);

    // The device report; its answer comes back on the main thread through the receiver.
    receiver_ = make<Receiver>();
    receiver_->layer = this;
    if (HttpUtils* http = HttpUtils::getInstance()) {
        // The closure captures the receiver and not the layer, so a slow request neither keeps the
        // title alive nor calls into a destroyed one.
        Ptr<Receiver> receiver = receiver_;
        http->send(HttpUtils::Endpoint::Register, HttpUtils::registerBody(HttpUtils::getIDFA()),
                   [receiver](const std::string& response) {
                       if (receiver->layer) receiver->layer->callback(response);
                   });
    }
    return true;
}

// Starts a cloud just outside the left edge and moves it by the screen's width plus its own. With
// a width of 480 and a cloud of 100 it goes from -50 to 530, fully out of sight, before Place sets
// it back to -50 unseen.
void MainLayer::addCloud(float delay) {
    Ptr<Sprite> cloud = Sprite::createWithSpriteFrameName("login_action_cloud.png");
    if (!cloud) return;
    const float width = cloud->getContentSize().width;
    const Vec2 start(-width / 2, CloudY);
    cloud->setPosition(start);
    Ptr<Action> drift = RepeatForever::create(Sequence::create(
        MoveBy::create(CloudSeconds, Vec2(visibleSize().width + width, 0)), Place::create(start)));
    if (delay > 0) {
        // The endless drift cannot be a step of a finite sequence, so a callback starts it after
        // the delay. The cloud is captured as a plain pointer because it runs the action holding
        // this callback; a counted one would tie the two to each other.
        Sprite* c = cloud.get();
        cloud->runAction(Sequence::create(DelayTime::create(delay),
                                          CallFunc::create([c, drift] { c->runAction(drift); })));
    } else {
        cloud->runAction(drift);
    }
    addChild(cloud);
}

// An empty or malformed answer, or one without a positive time, changes nothing, which leaves 0
// free to mean "nothing pending".
void MainLayer::callback(const std::string& response) {
    Ptr<JsonDocument> doc = parseJsonQuietly(response);
    int64_t time = doc && doc->root().isObject() ? doc->root().getInt64("time") : 0;
    if (time > 0) pendingServerTime_ = time;
}

// Clearing the stored time makes one answer count as one login. An answer that comes before
// onEnter waits here for the first frame.
void MainLayer::update(float) {
    if (pendingServerTime_ == 0) return;
    GlobalData::getInstance()->login(pendingServerTime_);
    pendingServerTime_ = 0;
}

void MainLayer::onEnter() {
    Layer::onEnter();
    buildOptionGroup();
    scheduleUpdate();
    LoadManager::getInstance()->playMusic(Music, true);
}

void MainLayer::onExit() {
    unscheduleUpdate();
    LoadManager::getInstance()->stopMusic();
    focus_.stopListening();
    // An answer that arrives after the title has gone counts no login.
    if (receiver_) receiver_->layer = nullptr;
    Layer::onExit();
}

// Removes any earlier group and its focus entries first, so it can be called again without
// doubling the buttons.
void MainLayer::buildOptionGroup() {
    removeChildByTag(OptionGroupTag);
    focus_.clear();
    const Size s = visibleSize();
    Ptr<Node> group = Node::create();
    auto add = [&](const char* frame, const char* sound, float y, int tag, void (MainLayer::*action)()) {
        Ptr<Button> b = menu::button(
            frame, sound, [this, action](Button*) { (this->*action)(); }, Vec2(s.width / 2, y));
        // A button that cannot be made is left out, and the others still work.
        if (!b) return;
        focus_.add(b.get(), [this, action] { (this->*action)(); });
        group->addChild(b, 0, tag);
    };
    add("login_newgame.png", menu::PressSound, NewGameY, NewGameTag, &MainLayer::newGame);
    add("login_savegame.png", menu::PressSound, LoadY, LoadTag, &MainLayer::loadGame);
    add("login_about.png", menu::PressSound, AboutY, AboutButtonTag, &MainLayer::about);
    Ptr<Button> sound = Button::create(soundFlag_ ? "login_soundon.png" : "login_soundoff.png",
                                       [this](Button*) { switchSound(); });
    soundButton_ = sound.get();
    if (sound) {
        Size size = sound->getContentSize();
        // Half the button's size inward from the top right corner puts its edges flush with the
        // screen's.
        sound->setPosition(s.width - size.width / 2, s.height - size.height / 2);
        focus_.add(sound.get(), [this] { switchSound(); });
        group->addChild(sound, 0, SoundTag);
    }
    addChild(group, 1, OptionGroupTag);
    focus_.listen(this, [] { Director::getInstance()->end(); });
}

void MainLayer::openOver(const std::function<Ptr<Node>()>& make, int tag) {
    // The sheet stays loaded until the destructor. After a failed load the flag stays false, so
    // the next opening tries again.
    if (!panelsLoaded_) panelsLoaded_ = LoadManager::getInstance()->loadImage(PanelAtlas);
    Ptr<Node> layer = make();
    // Nothing has been taken down yet, so if no window could be made the title keeps its working
    // buttons.
    if (!layer) return;
    focus_.stopListening();
    // This plain pointer leads into the group removed next, so it must not outlive it; switchSound
    // checks it for null.
    soundButton_ = nullptr;
    removeChildByTag(OptionGroupTag);
    focus_.clear();
    addChild(std::move(layer), 2, tag);
}

void MainLayer::newGame() {
    openOver([] { return MainArchiveLayer::create(true); }, ArchiveTag);
}

void MainLayer::loadGame() {
    openOver([] { return MainArchiveLayer::create(false); }, ArchiveTag);
}

void MainLayer::about() {
    openOver([] { return AboutLayer::create(); }, AboutTag);
}

// Brings both settings to the new flag by toggling only those that differ. With music off and
// effects on the flag is true; the first press makes it false, leaves the music alone and turns
// the effects off, and the next press turns both on.
void MainLayer::switchSound() {
    soundFlag_ = !soundFlag_;
    GlobalSettings* settings = GlobalSettings::getInstance();
    if (settings->getMusicState() != soundFlag_) settings->changeMusicState();
    if (settings->getSoundEffectState() != soundFlag_) settings->changeSoundEffectState();
    if (soundButton_) soundButton_->setSpriteFrame(soundFlag_ ? "login_soundon.png" : "login_soundoff.png");
    if (soundFlag_) LoadManager::getInstance()->playMusic(Music, true);
}

}  // namespace lodestar
