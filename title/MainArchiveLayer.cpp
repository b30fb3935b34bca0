/*
 * Shows the save slots on the title screen as cards, either to load a game or to choose where a
 * new one goes. init() reads each slot's summary while making its card; select() marks a card and
 * decides from that summary whether the action button works. action() then loads the slot or, for
 * a new game, asks about a used slot and passes the slot number on to GameModeChooseLayer.
 * newGameFlag_ settles which of the two ways is taken.
 */
#include "title/MainArchiveLayer.h"

#include "core/LoadManager.h"
#include "core/MainScene.h"
#include "menus/MenuWidgets.h"
#include "platform/ActionEase.h"
#include "platform/Director.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "script/OptionBox.h"
#include "state/Archive.h"
#include "title/GameModeChooseLayer.h"
#include "title/MainLayer.h"
#include "title/SlotSummary.h"

namespace lodestar {

namespace {
constexpr const char* Atlases[] = {"data/images/role_1.plist", "data/images/role_2.plist",
                                   "data/images/role_3.plist"};
constexpr float TitleY = 580, CardStepX = 290, CardRaise = 35, ActionY = 105;
constexpr float SlotNameY = 30, FrameY = 195, TextX = 15, NameY = 285;
constexpr float TimeBelow = 30, ModeBelow = 55, NameSize = 24, TimeSize = 20, ModeSize = 22;
constexpr float FigureX = 45, FigureStep = 75, FigureY = 130, LevelY = 85, LevelSize = 20;
constexpr float DropSeconds = 0.2f;
}  // namespace

// Starts the layer one screen height up and brings it to its place; the easing carries it slightly
// past the end before it settles. GameModeChooseLayer enters the same way.
void dropIn(Node* layer) {
    const float h = visibleSize().height;
    layer->setPosition(0, h);
    layer->runAction(EaseBackOut::create(MoveTo::create(DropSeconds, Vec2::ZERO)));
}

Ptr<MainArchiveLayer> MainArchiveLayer::create(bool newGameFlag) {
    return createWithInit<MainArchiveLayer>(newGameFlag);
}

MainArchiveLayer::~MainArchiveLayer() {
    // An init() that failed before loading the images must not unload them.
    if (!atlasesLoaded_) return;
    for (const char* atlas : Atlases)
        LoadManager::getInstance()->unloadImage(atlas);
}

bool MainArchiveLayer::init(bool newGameFlag) {
    if (!Layer::init()) return false;
    newGameFlag_ = newGameFlag;
    for (const char* atlas : Atlases)
        LoadManager::getInstance()->loadImage(atlas);
    // Set before the cards are made, so the images are unloaded even when a card fails and init()
    // gives up.
    atlasesLoaded_ = true;
    const Size s = visibleSize();
    addChild(menu::sprite("login_loadgameTitle.png", Vec2(s.width / 2, TitleY)), 0, TitleTag);
    for (int slot = 0; slot < SlotCount; ++slot) {
        Ptr<Button> card = initArchvie(slot);
        if (!card) return false;
        // Slot 1 stands in the middle, slot 0 at 290 to its left and slot 2 at 290 to its right.
        card->setPosition(s.width / 2 + CardStepX * float(slot - 1), s.height / 2 + CardRaise);
        focus_.add(card.get(), [this, slot] { select(slot); });
        addChild(card, 0, CardTag + slot);
    }
    Ptr<Button> action = menu::button(
        newGameFlag_ ? "login_start.png" : "login_load.png", menu::PressSound,
        [this](Button*) { this->action(); }, Vec2(s.width / 2, ActionY));
    Ptr<Button> cancel =
        menu::button("system_cancel.png", menu::CloseSound, [this](Button*) { this->cancel(); });
    if (!action || !cancel) return false;
    // Stays disabled until select() finds a slot that it can work on.
    action->setEnabled(false);
    action_ = action.get();
    focus_.add(action.get(), [this] { this->action(); });
    addChild(action, 1, ActionTag);
    cancel->setAnchorPoint(Vec2::ANCHOR_TOP_RIGHT);
    cancel->setPosition(s.width, s.height);
    focus_.add(cancel.get(), [this] { this->cancel(); });
    addChild(cancel, 1, CancelTag);
    focus_.listen(this, [this] { this->cancel(); });
    dropIn(this);
    return true;
}

Ptr<Button> MainArchiveLayer::initArchvie(int slot) {
    Ptr<MiniArchive> summary = MiniArchive::load(slot);
    const bool valid = summary && !summary->isDamaged();
    // An empty or damaged slot has no mode to show, so it is tested first and the summary is not
    // read for it.
    const char* background = !valid                                      ? "login_saveBg3.png"
                             : summary->getMode() == int(GameMode::Hell) ? "login_saveBg2.png"
                                                                         : "login_saveBg1.png";
    Ptr<Button> card = menu::button(background, menu::PressSound, [this, slot](Button*) { select(slot); });
    if (!card) return nullptr;
    // Grows the list so that its index is the slot number. Empty slots keep a null entry, which
    // action() later takes as nothing to overwrite.
    if (int(summaries_.size()) <= slot) summaries_.resize(size_t(slot) + 1);
    summaries_[size_t(slot)] = summary;
    const Size cs = card->getContentSize();
    card->addChild(
        menu::sprite("login_word_save" + std::to_string(slot + 1) + ".png", Vec2(cs.width / 2, SlotNameY)));
    card->addChild(menu::sprite("login_saveBg4.png", Vec2(cs.width / 2, FrameY)));
    if (valid) {
        card->addChild(menu::label(summary->getSceneName(), NameSize, Color4B::WHITE, Vec2(TextX, NameY),
                                   Vec2::ANCHOR_MIDDLE_LEFT),
                       1, SceneNameTag);
        card->addChild(menu::label(slot_summary::formatTime(summary->getTime()), TimeSize, Color4B::WHITE,
                                   Vec2(TextX, NameY - TimeBelow), Vec2::ANCHOR_MIDDLE_LEFT),
                       1, TimeTag);
        card->addChild(
            menu::label(summary->getMode() == int(GameMode::Hell) ? "地狱模式" : "普通模式", ModeSize,
                        Color4B::WHITE, Vec2(TextX, NameY - ModeBelow), Vec2::ANCHOR_MIDDLE_LEFT),
            1, ModeTag);
        slot_summary::addFigures(card.get(), *summary, Vec2(FigureX, FigureY), FigureStep, FigureY - LevelY,
                                 LevelSize);
    } else {
        card->addChild(menu::label(summary ? DamagedText : EmptyText, NameSize, Color4B::WHITE,
                                   Vec2(TextX, NameY), Vec2::ANCHOR_MIDDLE_LEFT),
                       1, EmptyTag);
    }
    return card;
}

Button* MainArchiveLayer::getCard(int slot) const {
    return getChildByTag<Button>(CardTag + slot);
}

void MainArchiveLayer::select(int slot) {
    // A repeated choice would add a second mark, and a number out of range has neither card nor
    // summary.
    if (slot == selected_ || slot < 0 || slot >= SlotCount) return;
    if (Button* previous = getCard(selected_)) previous->removeChildByTag(SelectedMarkTag);
    selected_ = slot;
    Button* card = getCard(slot);
    Size cs = card->getContentSize();
    card->addChild(menu::sprite("login_saveSelected.png", Vec2(cs.width / 2, cs.height / 2)), 2,
                   SelectedMarkTag);
    const MiniArchive* summary = summaries_[size_t(slot)].get();
    // A new game may go into any slot, even a damaged one; loading needs a summary that can be
    // read.
    action_->setEnabled(newGameFlag_ || (summary && !summary->isDamaged()));
    focus_.highlight(card);
}

void MainArchiveLayer::cancel() {
    // Keeps the layer alive until its removal is done.
    Ptr<Node> keep(this);
    focus_.stopListening();
    // The title is reached through the parent, so its buttons are rebuilt before the layer lets go
    // of it.
    if (auto* title = dynamic_cast<MainLayer*>(getParent())) title->buildOptionGroup();
    removeFromParent();
}

void MainArchiveLayer::action() {
    if (!isActionEnabled() || selected_ < 0) return;
    // The answer comes later, so the callback carries the slot that was asked about and not
    // whatever is selected by then.
    const int slot = selected_;
    if (!newGameFlag_) return load(slot);
    // Anything in the slot, a damaged save too, is lost to the new game: ask first.
    if (summaries_[size_t(slot)]) {
        // The reference keeps the layer alive while the question is open. It may have left the
        // title by the time of the answer, and then a yes does nothing.
        Ptr<MainArchiveLayer> self(this);
        OptionBox::confirm([self, slot] {
            if (self->getParent()) self->newgame(slot);
        })->showSaveConfirm(slot);
        return;
    }
    newgame(slot);
}

void MainArchiveLayer::load(int slot) {
    // Input is cut off only after this succeeds, so a failed load leaves the cards and keys
    // working.
    if (!Archive::load(slot)) return;
    focus_.stopListening();
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this, true);
    auto* title = dynamic_cast<MainScene*>(Director::getInstance()->getRunningScene());
    // False marks a loaded game; the way through the mode choice passes true.
    if (title) title->startGame(false);
}

// No game is made yet: the mode layer receives the slot and makes it when the player presses start
// there.
void MainArchiveLayer::newgame(int slot) {
    auto* title = dynamic_cast<MainLayer*>(getParent());
    if (!title) return;
    Ptr<GameModeChooseLayer> modes = GameModeChooseLayer::create(slot);
    if (!modes) return;
    // Comes after the mode layer was made, so this screen keeps its keys if that fails. From here
    // the new layer answers them.
    focus_.stopListening();
    title->addChild(modes, 2, MainLayer::ModeTag);
    // The layer stays a child of the title while it slides out, and without its tag a lookup no
    // longer finds it.
    setTag(INVALID_TAG);
    // Slides down by one screen height while the mode layer drops in from above, then takes itself
    // out of the title.
    runAction(
        Sequence::create(MoveBy::create(DropSeconds, Vec2(0, -visibleSize().height)), RemoveSelf::create()));
}

}  // namespace lodestar
