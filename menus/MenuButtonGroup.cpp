/*
 * Builds the row of system menu buttons from the state of the archive, places them on screen and
 * turns touches into actions. buttons_ and sprites_ run in parallel: buttonAt() finds an index
 * among the sprites, and run() uses it to start the matching action. Greyed and optional buttons
 * are decided once in init, so later progress shows only in a newly made bar. Touch handling lives
 * between onEnter and onExit, and actions need the bar to be inside a GameScene.
 */
#include "menus/MenuButtonGroup.h"

#include <cstdio>

#include "commerce/ChargeRewardLayer.h"
#include "core/GameEnums.h"
#include "core/GameScene.h"
#include "core/GlobalData.h"
#include "core/LoadManager.h"
#include "core/SceneLayers.h"
#include "menus/ItemLayer.h"
#include "menus/MenuCatalog.h"
#include "platform/Director.h"
#include "script/MyMessageBox.h"
#include "script/OptionBox.h"
#include "state/Archive.h"
#include "state/ModeUpgrade.h"

namespace lodestar {

namespace {

constexpr int ForgeMission = 10015;
// Done once the first-recharge gift pack has been bought.
constexpr int FirstRechargeMission = 89006;
constexpr int FirstRechargeKind = 0;
const Color3B Grey(110, 110, 110);

// A button opening the menu screen of that name, after its sound (if any).
MenuButtonGroup::Button menu(const char* frame, const char* name, const char* sound = nullptr) {
    // The name is copied into the action, but the sound is kept as a bare pointer, so it must
    // outlive the button, as a string literal does.
    return {frame, [name = std::string(name), sound](MenuButtonGroup& bar, GameScene& game) {
                if (sound) LoadManager::getInstance()->playSoundEffect(sound);
                bar.openMenu(game, name);
            }};
}

}  // namespace

Ptr<MenuButtonGroup> MenuButtonGroup::create() {
    return createWithInit<MenuButtonGroup>();
}

// The scene code gets the bar as a plain Node through this factory and so needs no knowledge of
// the class.
void MenuButtonGroup::registerFactory() {
    SceneFactories::get().menuButtonGroup = []() -> Ptr<Node> { return create(); };
}

bool MenuButtonGroup::init() {
    if (!Node::init()) return false;
    // Without an archive all four flags are false: pet and forge are grey, and neither the
    // first-recharge button nor the mode upgrade is added.
    Archive* archive = Archive::getInstance();
    bool hasPet = archive && !archive->getPets().empty();
    bool forgeOpen = archive && archive->getMissionStatus(ForgeMission) == MissionDone;
    bool firstRechargeOffered = archive && archive->getMissionStatus(FirstRechargeMission) != MissionDone;
    bool normalMode = archive && archive->getMode() == GameMode::Normal;
    // The equipment button opens "item", whose screen starts on the equipment tab, while the item
    // button makes the same screen with false for the item tab. For pet and forge, menu() is
    // called only for its action; the empty frame is dropped and the grey flag is set beside it.
    buttons_ = {
        menu("system_button_state.png", "status"),
        {"system_button_item.png",
         [](MenuButtonGroup&, GameScene& game) { game.showSystemLayer(ItemLayer::create(false)); }},
        menu("system_button_equipment.png", "item"),
        menu("system_button_mission.png", "mission"),
        menu("system_button_system.png", "settings"),
        menu("system_button_skill.png", "talent"),
        menu("system_button_xinfa.png", "acupoint"),
        {"system_button_pet.png", menu("", "pet").action, !hasPet},
        {"system_button_forging.png", menu("", "forge").action, !forgeOpen},
        {"system_button_save.png", [](MenuButtonGroup& bar, GameScene& game) { bar.saveGame(game); }},
        menu("system_button_shop.png", "market", "sound41"),
        menu("system_button_recharge.png", "recharge", "sound41"),
        menu("system_button_tower.png", "tower"),
    };
    // Optional buttons go in the middle of the order and shift those after them, so a button is
    // looked up by its frame and not by a fixed index. The bar ends up with 15 to 17 buttons.
    if (firstRechargeOffered)
        buttons_.push_back({"button_shouchong.png", [](MenuButtonGroup&, GameScene& game) {
                                game.showSystemLayer(ChargeRewardLayer::create(FirstRechargeKind));
                            }});
    buttons_.push_back(menu("system_button_present.png", "daily"));
    if (normalMode)
        buttons_.push_back({"system_button_upGDS.png", [](MenuButtonGroup&, GameScene& game) {
                                LoadManager::getInstance()->playSoundEffect("sound41");
                                // The box takes the controls, this bar with them: it asks for the scene.
                                Ptr<GameScene> hold(&game);
                                OptionBox::confirm([hold] { upgrade(*hold); })->showUpgradeGameMode();
                            }});
    buttons_.push_back({"system_button_help.png", [](MenuButtonGroup&, GameScene&) {
                            LoadManager::getInstance()->playSoundEffect("sound41");
                        }});
    for (size_t i = 0; i < buttons_.size(); ++i) {
        Ptr<Sprite> sprite = Sprite::createWithSpriteFrameName(buttons_[i].frame);
        // One missing picture fails the whole bar; skipping it would put sprites_ out of step with
        // buttons_.
        if (!sprite) {
            std::fprintf(stderr, "lodestar: the system menu has no picture %s\n", buttons_[i].frame.c_str());
            return false;
        }
        if (buttons_[i].grey) sprite->setColor(Grey);
        // The dot marks the recharge button as long as the recharge amount is 0.
        if (buttons_[i].frame == "system_button_recharge.png" && GlobalData::getInstance() &&
            GlobalData::getInstance()->getRechargeAmount() == 0)
            if (Ptr<Sprite> point = Sprite::createWithSpriteFrameName("system_point.png")) {
                point->setPosition(ButtonSize - 10, ButtonSize - 10);
                sprite->addChild(point);
            }
        sprites_.push_back(sprite);
        addChild(sprite);
    }
    return true;
}

Sprite* MenuButtonGroup::getButton(const std::string& frame) const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].frame == frame) return sprites_[i].get();
    return nullptr;
}

void MenuButtonGroup::onEnter() {
    Node::onEnter();
    // Two rows in the top right corner of the design size, the first row on top.
    Size win = Director::getInstance()->getWinSize();
    // Child positions are multiplied by the bar's scale, so the screen size is divided by it
    // first; at scale 0.5 a width of 1136 becomes 2272.
    float scale = getScale() > 0 ? getScale() : 1;
    float w = win.width / scale, h = win.height / scale;
    for (size_t i = 0; i < sprites_.size(); ++i) {
        // At scale 1 on 1136 by 640, button 0 stands at x = 1136 - 12 - 43 - 8 * 92 = 345, y =
        // 585, and button 8 at x = 1081. Button 9 starts the second row at x = 345, y = 493, so a
        // short second row leaves its gap on the right.
        int row = static_cast<int>(i / Columns), column = static_cast<int>(i % static_cast<size_t>(Columns));
        sprites_[i]->setPosition(w - Margin - ButtonSize / 2 - (Columns - 1 - column) * Spacing,
                                 h - Margin - ButtonSize / 2 - row * Spacing);
    }
    // Made anew at each entry and removed in onExit, because its callbacks hold a bare pointer to
    // this bar.
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        touched_ = buttonAt(t->getLocation());
        // Refusing a touch that hits no button leaves it to the listeners behind the bar; an
        // accepted one is swallowed.
        if (touched_ < 0) return false;
        sprites_[touched_]->setScale(PressedScale);
        return true;
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        if (touched_ >= 0)
            sprites_[touched_]->setScale(buttonAt(t->getLocation()) == touched_ ? PressedScale : 1);
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        int index = touched_;
        // Cleared before the action runs, since the action may take the bar off the screen.
        touched_ = -1;
        if (index < 0) return;
        sprites_[index]->setScale(1);
        if (buttonAt(t->getLocation()) == index) run(static_cast<size_t>(index));
    };
    // A cancelled touch only restores the button's size; no action runs.
    listener_->onTouchCancelled = [this](Touch*, Event*) {
        if (touched_ >= 0) sprites_[touched_]->setScale(1);
        touched_ = -1;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void MenuButtonGroup::onExit() {
    if (listener_) Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    listener_ = nullptr;
    Node::onExit();
}

// The test is made in the sprite's own space, so it follows the scale: an 86 wide button reacts
// over about 99 while enlarged. The first match wins, and -1 means none.
int MenuButtonGroup::buttonAt(Vec2 world) const {
    for (size_t i = 0; i < sprites_.size(); ++i) {
        Size s = sprites_[i]->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(sprites_[i]->convertToNodeSpace(world)))
            return static_cast<int>(i);
    }
    return -1;
}

// Goes through run(), so a grey button does nothing here either.
void MenuButtonGroup::press(const std::string& frame) {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].frame == frame) run(i);
}

// Both taps and press() end here. Grey buttons are drawn and take the touch but stop at this
// point, as does a bar whose scene is not a GameScene.
void MenuButtonGroup::run(size_t index) {
    if (buttons_[index].grey) return;
    auto* game = dynamic_cast<GameScene*>(getScene());
    if (!game) return;
    // Opening a screen takes the controls away, this bar with them.
    Ptr<MenuButtonGroup> self(this);
    buttons_[index].action(*this, *game);
}

// A name that is unknown or a screen that cannot be made is only logged, and the game scene stays
// as it was.
void MenuButtonGroup::openMenu(GameScene& game, const std::string& name) {
    std::string error;
    Ptr<Layer> screen = MenuCatalog::make(name, &error);
    if (!screen) {
        std::fprintf(stderr, "lodestar: %s\n", error.c_str());
        return;
    }
    game.showSystemLayer(screen);
}

// Takes the scene as an argument and is static because the bar may be gone by the time the player
// confirms.
void MenuButtonGroup::upgrade(GameScene& game) {
    if (ModeUpgrade::upgrade() == ModeUpgrade::Result::TooFewDiamonds) game.showChargeLayer();
}

void MenuButtonGroup::saveGame(GameScene& game) {
    LoadManager::getInstance()->playSoundEffect("sound27");
    Archive* archive = Archive::getInstance();
    if (!archive) return;
    // Paused only once an archive is known to exist: the message box is what lets play go on, and
    // the early return above shows none. A failed save resumes play in the same way.
    game.setCanPlay(false);
    Ptr<GameScene> hold(&game);
    bool saved = archive->save();
    MyMessageBox::show(saved ? SavedText : "存档失败", [hold] { hold->setCanPlay(true); });
}

}  // namespace lodestar
