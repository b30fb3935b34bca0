/*
 * Lets the player pick one of two cards and then starts a new game in the given slot with that
 * mode. choose() marks the card and enables the start button, start() makes the game and draws the
 * curtain, and cancel() returns to the title. Taps and ButtonFocus call the same methods, so both
 * ways of playing keep the same state.
 */
#include "title/GameModeChooseLayer.h"

#include <cstdio>

#include "core/MainScene.h"
#include "core/SplashScreenAction.h"
#include "menus/MenuWidgets.h"
#include "platform/Animation.h"
#include "platform/Director.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "state/Archive.h"
#include "title/MainArchiveLayer.h"
#include "title/MainLayer.h"

namespace lodestar {

namespace {
constexpr float TitleY = 580, CardStepX = 145, CardRaise = 35, StartY = 105;
constexpr float PointX = 20, PointYs[] = {83, 58, 33}, PointTextGap = 10, PointTextSize = 20;
constexpr const char* PointTexts[] = {"更强大的敌人", "更丰富的剧情", "更多样的结局"};
constexpr float PointerRaise = 50, PointerFrameSeconds = 0.1f, PointerFadeSeconds = 0.5f;
constexpr int PointerFrames = 9;
constexpr uint8_t PointerOpacity = 180;
}  // namespace

Ptr<GameModeChooseLayer> GameModeChooseLayer::create(int slot) {
    return createWithInit<GameModeChooseLayer>(slot);
}

bool GameModeChooseLayer::init(int slot) {
    if (!Layer::init()) return false;
    slot_ = slot;
    const Size s = visibleSize();
    addChild(menu::sprite("login_typeTitle.png", Vec2(s.width / 2, TitleY)), 0, TitleTag);
    Ptr<Button> normal = menu::button(
        "login_gameType_normal.png", menu::PressSound, [this](Button*) { choose(0); },
        Vec2(s.width / 2 - CardStepX, s.height / 2 + CardRaise));
    Ptr<Button> hell = menu::button(
        "login_gameType_hard.png", menu::PressSound, [this](Button*) { choose(1); },
        Vec2(s.width / 2 + CardStepX, s.height / 2 + CardRaise));
    Ptr<Button> start = menu::button(
        "login_start.png", menu::PressSound, [this](Button*) { this->start(); }, Vec2(s.width / 2, StartY));
    Ptr<Button> cancel =
        menu::button("system_cancel.png", menu::CloseSound, [this](Button*) { this->cancel(); });
    if (!normal || !hell || !start || !cancel) return false;
    for (size_t i = 0; i < std::size(PointTexts); ++i) {
        // The points are children of the hell card and placed in its coordinates, so they move
        // with it.
        hell->addChild(menu::sprite("login_point.png", Vec2(PointX, PointYs[i])));
        // This second sprite is never added; it only gives the width, so that the text begins half
        // a point plus the gap right of the point's centre.
        Ptr<Sprite> point = menu::sprite("login_point.png");
        hell->addChild(
            menu::label(PointTexts[i], PointTextSize, menu::AmountBrown,
                        Vec2(PointX + point->getContentSize().width / 2 + PointTextGap, PointYs[i]),
                        Vec2::ANCHOR_MIDDLE_LEFT));
    }
    // There is no mode selected yet; choose() enables the button.
    start->setEnabled(false);
    start_ = start.get();
    cancel->setAnchorPoint(Vec2::ANCHOR_TOP_RIGHT);
    cancel->setPosition(s.width, s.height);
    // The order of these calls is the order in which the arrows visit the buttons. Start is passed
    // over while it is disabled.
    focus_.add(normal.get(), [this] { choose(0); });
    focus_.add(hell.get(), [this] { choose(1); });
    focus_.add(start.get(), [this] { this->start(); });
    focus_.add(cancel.get(), [this] { this->cancel(); });
    addChild(normal, 0, NormalTag);
    addChild(hell, 0, HellTag);
    addChild(start, 1, StartTag);
    addChild(cancel, 1, CancelTag);
    focus_.listen(this, [this] { this->cancel(); });
    dropIn(this);
    return true;
}

Button* GameModeChooseLayer::card(int mode) const {
    // The cards are found by tag, so this works only once init() has added them.
    return getChildByTag<Button>(mode == 0 ? NormalTag : HellTag);
}

void GameModeChooseLayer::choose(int mode) {
    // Choosing the same card again would put a second mark and pointer on it, and other numbers
    // have no card.
    if (mode == selected_ || (mode != 0 && mode != 1)) return;
    // 1 - mode is the other card: 1 for 0 and 0 for 1.
    Button* other = card(1 - mode);
    other->removeChildByTag(SelectedMarkTag);
    other->removeChildByTag(PointerTag);
    selected_ = mode;
    mode_ = mode == 0 ? GameMode::Normal : GameMode::Hell;
    Button* chosen = card(mode);
    const Size cs = chosen->getContentSize();
    chosen->addChild(menu::sprite("login_saveSelected.png", Vec2(cs.width / 2, cs.height / 2)), 2,
                     SelectedMarkTag);
    Ptr<Animation> frames = Animation::create();
    // The names have one digit after the zero, from login_tp01 to login_tp09, so this way of
    // building them serves at most nine frames.
    for (int i = 1; i <= PointerFrames; ++i)
        frames->addSpriteFrameWithName("login_tp0" + std::to_string(i) + ".png");
    frames->setDelayPerUnit(PointerFrameSeconds);
    Ptr<Sprite> pointer = menu::sprite("login_tp01.png", Vec2(cs.width / 2, cs.height / 2 + PointerRaise));
    pointer->setOpacity(0);
    // Without frames there is nothing to loop, and the pointer stays a still picture.
    if (!frames->getFrames().empty()) pointer->runAction(RepeatForever::create(Animate::create(frames)));
    // This runs beside the frame loop: the pointer fades in from nothing while it is already
    // moving.
    pointer->runAction(FadeTo::create(PointerFadeSeconds, PointerOpacity));
    chosen->addChild(pointer, 3, PointerTag);
    start_->setEnabled(true);
    // A card chosen by tap becomes the highlighted one too, so the arrows go on from there.
    focus_.highlight(chosen);
}

void GameModeChooseLayer::start() {
    if (!isStartEnabled()) return;
    auto* title = dynamic_cast<MainScene*>(Director::getInstance()->getRunningScene());
    if (!title) return;
    // Keys and taps are cut off before the game is made, or another press during the curtain could
    // start it a second time.
    focus_.stopListening();
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this, true);
    if (!Archive::init(slot_, mode_)) {
        std::fprintf(stderr, "lodestar: the new game (%s) cannot be read\n", Archive::kDefaultGame);
        return;
    }
    // The action keeps the layer alive until the callback has removed it. The scene is held as a
    // plain pointer, as it runs the action itself.
    Ptr<Node> self(this);
    title->runAction(SplashScreenAction::create(CallFunc::create([self, title] {
                                                    self->removeFromParent();
                                                    // Whether there is a picture story shows only after
                                                    // this call, by the layer it leaves behind.
                                                    title->showCGLayer();
                                                    // Without a picture story the game starts at once.
                                                    if (!title->getCGLayer()) title->startGame(true);
                                                }),
                                                CurtainSeconds));
}

void GameModeChooseLayer::cancel() {
    // Keeps the layer alive through its own removal below.
    Ptr<Node> keep(this);
    focus_.stopListening();
    // Must come before the removal, after which the parent can no longer be asked.
    if (auto* title = dynamic_cast<MainLayer*>(getParent())) title->buildOptionGroup();
    removeFromParent();
}

}  // namespace lodestar
