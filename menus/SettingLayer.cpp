/*
 * Builds the settings window and applies each change as soon as its control is pressed. Music and
 * sound flips go to GlobalSettings, while full screen and window size pass through display_ and
 * changeDisplay to the window and the settings file. The exchange button starts hidden; init sends
 * a question to the service, and update polls for the answer that may reveal it. Both ways out to
 * another screen take the GameScene first and continue from a callback given to close.
 */
#include "menus/SettingLayer.h"

#include <cstdio>
#include <iterator>

#include "commerce/ExchangeLayer.h"
#include "core/GameScene.h"
#include "core/GlobalSettings.h"
#include "core/HttpUtils.h"
#include "menus/MenuWidgets.h"
#include "platform/Director.h"
#include "platform/InstantActions.h"
#include "platform/RenderView.h"
#include "script/OptionBox.h"

namespace lodestar {

namespace {
// From the centre of the window (720 x 480).
constexpr float WindowHalfWidth = 360, WindowHalfHeight = 240, TitleY = 205;
constexpr float LabelX = -60, BoxX = 60, MusicY = 125, SoundY = 65, FullScreenY = 5, WindowSizeY = -55,
                ButtonY = -150, ButtonX = 150, LabelSize = 28;
constexpr float SmallerX = 45, SizeTextX = 130, LargerX = 215, SizeTextSize = 24;
}  // namespace

Ptr<SettingLayer> SettingLayer::create() {
    return createWithInit<SettingLayer>();
}

bool SettingLayer::init() {
    std::string error;
    // A read error is only reported; the screen goes on with whatever display settings came back.
    display_ = InstallationSettings::readDisplay(&error);
    if (!error.empty()) std::fprintf(stderr, "lodestar: %s\n", error.c_str());
    // The common atlas holds the pictures of the return question's option box.
    if (!CommonLayer::init() || !useImage(Atlas) || !useImage(CommonAtlas)) return false;
    build();
    scheduleUpdate();
    // The answer comes to a box of its own, so it may arrive after the screen has gone.
    if (HttpUtils* http = HttpUtils::getInstance()) {
        check_ = ServiceAnswer::create();
        http->send(HttpUtils::Endpoint::ExchangeCheck, "",
                   [box = check_](const std::string& text) { box->store(text); });
    }
    return true;
}

// The state that must outlive the nodes sits in display_ and exchangeOffered_, so build can
// restore the size text, the full-screen tick and the exchange button without asking the service
// again.
void SettingLayer::rebuild() {
    removeAllChildren();
    build();
}

bool SettingLayer::isTicked(Node* box) {
    Node* tick = box ? box->getChildByTag(TickTag) : nullptr;
    return tick && tick->isVisible();
}

// Adds the text to the screen itself but returns the box unattached, so the caller can add it
// under its own tag. Only the height of `at` is used; the columns are fixed by LabelX and BoxX.
Ptr<Node> SettingLayer::checkBox(const std::string& text, bool ticked, Vec2 at, std::function<void()> flip) {
    addChild(menu::label(text, LabelSize, menu::TextBrown, Vec2(LabelX, at.y)), 1);
    Ptr<Button> box = menu::button(
        "checkbox_1.png", menu::PressSound,
        [flip](Button* pressed) {
            // The tick is toggled, not read back from the setting, so each call of flip has to
            // change its setting exactly once to keep the two in step. As the pressed box is still
            // used afterwards, flip should not rebuild the screen.
            flip();
            if (Node* tick = pressed->getChildByTag(TickTag)) tick->setVisible(!tick->isVisible());
        },
        Vec2(BoxX, at.y));
    if (!box) return nullptr;
    Size size = box->getContentSize();
    Ptr<Sprite> tick = menu::sprite("check_1.png", Vec2(size.width / 2, size.height / 2));
    tick->setVisible(ticked);
    box->addChild(tick, 1, TickTag);
    return box;
}

void SettingLayer::build() {
    addChild(menu::sprite("system_window_1.png"), 0, WindowTag);
    if (Ptr<Button> closeButton =
            menu::button("system_cancel.png", menu::CloseSound, [this](Button*) { close(); })) {
        Size size = closeButton->getContentSize();
        closeButton->setPosition(WindowHalfWidth - size.width / 2 - menu::CloseInset,
                                 WindowHalfHeight - size.height / 2 - menu::CloseInset);
        addChild(closeButton, 2, CloseTag);
    }
    Ptr<Sprite> title = menu::sprite("system_titleBg_4.png", Vec2(0, TitleY));
    Size plate = title->getContentSize();
    title->addChild(menu::sprite("word_system_title.png", Vec2(plate.width / 2, plate.height / 2)));
    addChild(title, 1, TitleTag);

    GlobalSettings* settings = GlobalSettings::getInstance();
    if (Ptr<Node> music = checkBox("音乐", settings->getMusicState(), Vec2(0, MusicY),
                                   [] { GlobalSettings::getInstance()->changeMusicState(); }))
        addChild(music, 1, MusicTag);
    if (Ptr<Node> sound = checkBox("音效", settings->getSoundEffectState(), Vec2(0, SoundY),
                                   [] { GlobalSettings::getInstance()->changeSoundEffectState(); }))
        addChild(sound, 1, SoundTag);
    // Works on a copy, so changeDisplay receives the complete new state and the width and height
    // stay as they are.
    if (Ptr<Node> full = checkBox("全屏", display_.fullScreen, Vec2(0, FullScreenY), [this] {
            InstallationSettings::Display changed = display_;
            changed.fullScreen = !changed.fullScreen;
            changeDisplay(changed);
        }))
        addChild(full, 1, FullScreenTag);
    addChild(menu::label("窗口", LabelSize, menu::TextBrown, Vec2(LabelX, WindowSizeY)), 1);
    addChild(menu::button(
                 "setting_arrow_left.png", menu::PressSound, [this](Button*) { stepWindowSize(-1); },
                 Vec2(SmallerX, WindowSizeY)),
             1, SmallerTag);
    addChild(menu::label(sizeText(display_), SizeTextSize, menu::AmountBrown, Vec2(SizeTextX, WindowSizeY)),
             1, WindowSizeTag);
    addChild(menu::button(
                 "setting_arrow_right.png", menu::PressSound, [this](Button*) { stepWindowSize(1); },
                 Vec2(LargerX, WindowSizeY)),
             1, LargerTag);
    addChild(menu::button(
                 "system_button_return.png", menu::PressSound, [this](Button*) { returnToTitle(); },
                 Vec2(-ButtonX, ButtonY)),
             1, ReturnTag);
    if (Ptr<Button> exchange = menu::button(
            "recharge_button_exchangeCode.png", menu::PressSound, [this](Button*) { openExchange(); },
            Vec2(ButtonX, ButtonY))) {
        // The button is added even when it is not offered, so that update can find it by its tag
        // and show it later.
        exchange->setVisible(exchangeOffered_);
        addChild(exchange, 1, ExchangeTag);
    }
}

// Runs every frame, but does nothing once the answer has been handled or when no question was
// sent.
void SettingLayer::update(float) {
    if (!check_) return;
    std::optional<std::string> text = check_->take();
    if (!text) return;
    // Dropped before the text is parsed, so an unusable answer also ends the waiting and
    // isChecking turns false.
    check_ = nullptr;
    Ptr<JsonDocument> doc = parseJsonQuietly(*text);
    if (!doc || !doc->root().isObject()) return;  // no usable answer: the button stays hidden
    // A missing code counts as 0, which means not offered.
    exchangeOffered_ = doc->root().getInt("code", 0) != 0;
    if (Node* button = getExchangeButton()) button->setVisible(exchangeOffered_);
}

std::string SettingLayer::sizeText(const InstallationSettings::Display& display) {
    return std::to_string(display.width) + "×" + std::to_string(display.height);
}

// Compares sizes by area, so it relies on WindowSizes being listed from smallest to largest. From
// 1000×600 (600000) a step up gives 1136×640 (727040) and a step down gives 960×540 (518400).
void SettingLayer::stepWindowSize(int step) {
    // A size of the file's own that is not in the list steps to its neighbour by area.
    auto area = [](const InstallationSettings::Display& d) { return long(d.width) * d.height; };
    const InstallationSettings::Display* next = nullptr;
    if (step > 0) {
        for (const auto& size : WindowSizes)
            if (area(size) > area(display_)) {
                next = &size;
                break;
            }
    } else {
        // Walks the list backwards, so the first smaller entry met is the largest of the smaller
        // ones.
        for (auto it = std::rbegin(WindowSizes); it != std::rend(WindowSizes); ++it)
            if (area(*it) < area(display_)) {
                next = &*it;
                break;
            }
    }
    // Already at or beyond the end of the list in that direction: nothing changes and nothing is
    // written.
    if (!next) return;
    // Only width and height are taken from the list. Its entries all carry fullScreen as false, so
    // copying a whole entry would turn full screen off.
    InstallationSettings::Display changed = display_;
    changed.width = next->width;
    changed.height = next->height;
    changeDisplay(changed);
    // Only the size text depends on the step, so it is replaced in place instead of rebuilding the
    // screen.
    if (auto* label = getChildByTag<Label>(WindowSizeTag)) label->setString(sizeText(display_));
}

// The member, the window and the file are updated in that order. If the write fails, the change
// still holds for this run and only the message tells of it.
void SettingLayer::changeDisplay(const InstallationSettings::Display& display) {
    display_ = display;
    // Full screen first: leaving it gives the window back its size, which is then set.
    if (RenderView* view = Director::getInstance()->getRenderView()) {
        view->setFullscreen(display.fullScreen);
        view->setWindowSize(display.width, display.height);
    }
    std::string error;
    if (!InstallationSettings::writeDisplay(display, &error))
        std::fprintf(stderr, "lodestar: the window settings are not kept: %s\n", error.c_str());
}

void SettingLayer::returnToTitle() {
    // Unsaved progress is lost: the player confirms first.
    OptionBox::confirm([this] {
        GameScene* scene = gameScene();
        // The callback captures the scene and not this layer, so it does not need the layer to
        // exist any more when it runs.
        close(CallFunc::create([scene] {
            if (scene) scene->backToMainScene();
        }));
    })->showBackToMainConfirm();
}

void SettingLayer::openExchange() {
    // Fetched before closing for the same reason as in returnToTitle; the exchange screen is
    // created only when the callback runs.
    GameScene* scene = gameScene();
    close(CallFunc::create([scene] {
        if (scene) scene->showSystemLayer(ExchangeLayer::create());
    }));
}

}  // namespace lodestar
