/*
 * Runs the battle screen: it steps the battle once a frame, shows what the battle reports and
 * collects the player's commands. A command begins in commandNeeded, goes through the buttons, a
 * skill or item chooser if one is needed, and the target choice, and ends in targetsChosen, which
 * hands the turn back to the battle. The step reached is kept in actor_, in the battle's current
 * command and in tagged child nodes. Methods that take a `then` must get it called, at once if
 * there is nothing to show, because the caller continues from there.
 */
#include "combat_ui/CombatLayer.h"

#include <cstdio>

#include "combat/Combat.h"
#include "combat/CombatItem.h"
#include "combat/CombatUnit.h"
#include "combat_ui/ActionUtils.h"
#include "combat_ui/ChallengeLoseLayer.h"
#include "combat_ui/CombatOperBtnGroup.h"
#include "combat_ui/CombatQueueWidget.h"
#include "combat_ui/CombatRolesPanel.h"
#include "combat_ui/CombatSprite.h"
#include "combat_ui/CombatUiStyle.h"
#include "combat_ui/HMAAction.h"
#include "combat_ui/ItemChoosePanel.h"
#include "combat_ui/LoseLayer.h"
#include "combat_ui/ScreenPresenter.h"
#include "combat_ui/SkillChoosePanel.h"
#include "combat_ui/WinLayer.h"
#include "core/AdsUtils.h"
#include "core/GameScene.h"
#include "core/LoadManager.h"
#include "core/SplashScreenAction.h"
#include "platform/Button.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "script/GuideLayer.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
Size screenSize() {
    return Director::getInstance()->getWinSize();
}
}  // namespace

Ptr<CombatLayer> CombatLayer::create(Ptr<Combat> combat) {
    return createWithInit<CombatLayer>(std::move(combat));
}

// Lets the battle screen be created through SceneFactories, so code using the factory needs no
// knowledge of this class. It has to run before the factory is first used.
void CombatLayer::registerFactory() {
    SceneFactories::get().combatLayer = [](const Ptr<Combat>& combat) -> Ptr<CombatScreen> {
        return CombatLayer::create(combat);
    };
}

bool CombatLayer::init(Ptr<Combat> combat) {
    // The battle must have been made with a ScreenPresenter: onEnter and onExit use the result of
    // presenter() without testing it.
    if (!combat || !dynamic_cast<ScreenPresenter*>(&combat->getPresenter()) || !CombatScreen::init())
        return false;
    combat_ = std::move(combat);
    // Records just the atlases that did load, so the destructor gives back exactly what was taken
    // here.
    for (const char* atlas : Atlases)
        if (LoadManager::getInstance()->loadImage(atlas)) atlases_.push_back(atlas);
    LoadManager::getInstance()->loadMusic(combat_->getStarter().getMusic());
    Ptr<CombatRolesPanel> panel = CombatRolesPanel::create(combat_);
    if (!panel) return false;
    addChild(panel, 0, RolesPanelTag);
    // The scene is looked up when the handler runs, because the layer is not yet part of a scene
    // during init. Under another kind of scene the handler does nothing.
    endHandler_ = [this](bool won) {
        if (auto* scene = dynamic_cast<GameScene*>(getScene())) scene->endCombat(won);
    };
    refightHandler_ = [this] {
        if (auto* scene = dynamic_cast<GameScene*>(getScene())) scene->refight();
    };
    titleHandler_ = [this] {
        if (auto* scene = dynamic_cast<GameScene*>(getScene())) scene->backToMainScene();
    };
    return true;
}

CombatLayer::~CombatLayer() {
    // After a failed init there may be no battle, and so no presenter to detach from.
    if (ScreenPresenter* p = combat_ ? presenter() : nullptr) p->detach(this);
    // The field's sprites go before the atlases they were drawn from.
    removeAllChildrenWithCleanup(true);
    for (auto it = atlases_.rbegin(); it != atlases_.rend(); ++it)
        LoadManager::getInstance()->unloadImage(*it);
}

ScreenPresenter* CombatLayer::presenter() const {
    return dynamic_cast<ScreenPresenter*>(&combat_->getPresenter());
}

CombatRolesPanel* CombatLayer::getRolesPanel() const {
    return getChildByTag<CombatRolesPanel>(RolesPanelTag);
}

CombatOperBtnGroup* CombatLayer::getButtons() const {
    return getChildByTag<CombatOperBtnGroup>(ButtonsTag);
}

void CombatLayer::onEnter() {
    CombatScreen::onEnter();
    // Paired with the detach in onExit; the destructor detaches as well.
    presenter()->attach(this);
    LoadManager::getInstance()->playMusic(combat_->getStarter().getMusic(), true);
    scheduleUpdate();
    keys_ = EventListenerKeyboard::create();
    keys_->onKeyPressed = [this](KeyCode key, Event* event) { onDigit(key, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys_, this);
    input_ = EventListenerInput::addTo(this);
    input_->onConfirm = [this](Event*) { onConfirm(); };
    input_->onBack = [this](Event*) { onBack(); };
    input_->onMove = [this](Vec2 step, Event*) { onMove(step); };
}

// Undoes onEnter and also drops the listener of an open message. That one has a fixed priority and
// is not tied to a node, so it would outlive the screen and call back into it. The message's
// stored continuation is not run here.
void CombatLayer::onExit() {
    unscheduleUpdate();
    LoadManager::getInstance()->stopMusic();
    presenter()->detach(this);
    for (EventListener* l :
         {static_cast<EventListener*>(keys_.get()), static_cast<EventListener*>(input_.get())})
        if (l) Director::getInstance()->getEventDispatcher()->removeEventListener(l);
    keys_ = nullptr;
    input_ = nullptr;
    if (messageListener_)
        Director::getInstance()->getEventDispatcher()->removeEventListener(messageListener_.get());
    messageListener_ = nullptr;
    CombatScreen::onExit();
}

void CombatLayer::update(float) {
    // The battle stays alive through its own turn, whatever the turn does to this screen.
    Ptr<Combat> combat = combat_;
    // The frame time is not passed on: the battle advances by one call per frame, whatever the
    // frame's length.
    combat->roundSchedule();
}

// Slides a banner across the screen and starts the battle once it has left. Without the picture
// the battle starts at once, so a missing image cannot hold it up.
void CombatLayer::gameBegin() {
    const Size screen = screenSize();
    Ptr<Sprite> banner = Sprite::createWithSpriteFrameName("battle_startWord.png");
    if (!banner) {
        combat_->begin();
        return;
    }
    // A sprite is placed by its centre, so half its width hides it fully beyond either edge: a
    // banner 400 wide on a screen 1136 wide starts at x = -200 and ends at 1336.
    const float half = banner->getContentSize().width / 2;
    banner->setPosition(-half, screen.height / 2);
    banner->runAction(
        Sequence::create(MoveTo::create(BannerSlide, Vec2(screen.width / 2, screen.height / 2)),
                         DelayTime::create(BannerStays),
                         MoveTo::create(BannerSlide, Vec2(screen.width + half, screen.height / 2)),
                         CallFunc::create([this] { combat_->begin(); }), RemoveSelf::create()));
    addChild(banner, BannerZOrder, BannerTag);
}

// ---- end of the battle

void CombatLayer::battleEnded(CombatOutcome outcome) {
    switch (outcome) {
        case CombatOutcome::Victory:
            return win();
        case CombatOutcome::Defeat:
            return lose();
        // None ends the same way as flight: no result screen, and the battle is reported as not
        // won.
        case CombatOutcome::Flight:
        case CombatOutcome::None:
            return escape();
    }
}

void CombatLayer::win() {
    LoadManager::getInstance()->stopMusic();
    AdsUtils::showInterstitial(WinAdWeight);
    runAction(Sequence::create(DelayTime::create(WinDelay), CallFunc::create([this] {
                                   Ptr<WinLayer> screen = WinLayer::create(combat_);
                                   // Without a saved game there is nothing to pay: the battle just ends.
                                   screen ? showResult(screen) : endBattle(true);
                               })));
}

void CombatLayer::lose() {
    LoadManager::getInstance()->stopMusic();
    AdsUtils::showInterstitial(LoseAdWeight);
    // A battle that may be lost skips the defeat screen and goes straight on with the result
    // false.
    if (combat_->getStarter().canLose()) return endBattle(false);
    auto show = CallFunc::create([this] {
        Ptr<Node> screen;
        // Floor 0 stands for a battle outside the tower, which gets the ordinary defeat screen.
        if (combat_->getStarter().getTowerFloor() != 0)
            screen = ChallengeLoseLayer::create(combat_);
        else
            screen = LoseLayer::create();
        // ChallengeLoseLayer gives null for a floor that is not in the data; the battle then ends
        // as lost, so the player is not left on a screen without a way out.
        screen ? showResult(screen) : endBattle(false);
    });
    runAction(Sequence::create(DelayTime::create(LoseDelay), SplashScreenAction::create(show, LoseSplash)));
}

// Puts the result over the field under one tag, replacing an earlier result instead of stacking on
// it.
void CombatLayer::showResult(Ptr<Node> screen) {
    removeChildByTag(ResultTag);
    addChild(std::move(screen), ResultZOrder, ResultTag);
}

void CombatLayer::escape() {
    LoadManager::getInstance()->stopMusic();
    endBattle(false);
}

void CombatLayer::endBattle(bool won) {
    if (endHandler_) endHandler_(won);
}

void CombatLayer::refight() {
    if (refightHandler_) refightHandler_();
}

void CombatLayer::backToTitle() {
    if (titleHandler_) titleHandler_();
}

// ---- commands

void CombatLayer::commandNeeded(const Ptr<CombatItem>& actor) {
    // While actor_ is set a command is being chosen. The button, chooser and target steps do
    // nothing without it, and targetsChosen empties it again.
    actor_ = actor;
    if (CombatRolesPanel* panel = getRolesPanel()) panel->lightStatusGroup(*actor);
    showFirstStepButtonLayer();
}

// Serves as the first step and as the place every way back ends at, so it resets the battle's
// command and replaces any buttons still there.
void CombatLayer::showFirstStepButtonLayer() {
    if (!actor_) return;
    combat_->setCommand({});
    removeChildByTag(ButtonsTag);
    Ptr<CombatOperBtnGroup> group = CombatOperBtnGroup::create(
        actor_, [this](const CombatCommand& choice) { firstStepOperation(choice); });
    if (!group) return;
    addChild(group, ChooserZOrder, ButtonsTag);
    group->expand();
    showCombatGuide();
}

// The first time the buttons appear in a saved game an overlay points at the attack button.
void CombatLayer::showCombatGuide() {
    Archive* archive = Archive::getInstance();
    // Status 3 marks the guide as shown. Without a saved game there is nowhere to keep the mark,
    // so no guide appears.
    if (!archive || archive->getMissionStatus(CombatGuideMission) == 3) return;
    // Marked before the overlay is built, so the guide gets one attempt even if it cannot be
    // shown.
    archive->addMissionStatus(CombatGuideMission, 3);
    Ptr<GuideLayer> guide = GuideLayer::create();
    if (guide && guide->showCombatGuide()) guide->addTo(getScene());
}

void CombatLayer::firstStepOperation(const CombatCommand& choice) {
    combat_->setCommand(choice);
    // Attack and escape need nothing more, and a choice that already carries its skill or item
    // needs no chooser; these go straight to the targets. A bare Item, for example, opens the item
    // chooser first.
    const bool chooseFirst = choice.operation != CombatOperation::Attack &&
                             choice.operation != CombatOperation::Escape && !choice.skill && !choice.item;
    // Copied because `next` may run after the buttons have folded away, when the `choice`
    // reference may no longer be valid.
    const CombatOperation operation = choice.operation;
    auto next = [this, chooseFirst, operation] {
        chooseFirst ? showSecondStepButtonLayer(operation) : showTargetChooseLayer();
    };
    // With buttons on screen the next step waits for them to collapse; without them it follows
    // directly.
    if (CombatOperBtnGroup* group = getButtons()) {
        group->collapse(next);
    } else {
        next();
    }
}

// Opens the item or skill chooser for the operation. It is reached from the first step and again
// when the target choice is cancelled, so a chooser left under the tag is removed first.
void CombatLayer::showSecondStepButtonLayer(CombatOperation operation) {
    if (!actor_) return;
    removeChildByTag(ChooserTag);
    auto back = [this] { closeChooser([this] { showFirstStepButtonLayer(); }); };
    Ptr<Node> chooser;
    if (operation == CombatOperation::Item) {
        chooser =
            ItemChoosePanel::create(actor_, {[this](const Ptr<UserCanUseItem>& item) {
                                                 secondStepOperation({CombatOperation::Item, nullptr, item});
                                             },
                                             back});
    } else {
        // Any operation other than Item is taken as a kind of skill, and the panel is told which
        // one.
        chooser = SkillChoosePanel::create(operation, actor_,
                                           {[this, operation](const Ptr<UserSkill>& skill) {
                                                secondStepOperation({operation, skill, nullptr});
                                            },
                                            [this](const std::string& reason) { showReason(reason); }, back});
    }
    // If no chooser can be made, the player returns to the buttons, which also clears the command.
    if (!chooser) return showFirstStepButtonLayer();
    chooser->setOpacity(0);
    chooser->runAction(FadeIn::create(ChooserFade));
    addChild(chooser, ChooserZOrder, ChooserTag);
}

// Fades the chooser out and then continues; with no chooser open it continues immediately, so
// callers need not test for one.
void CombatLayer::closeChooser(std::function<void()> then) {
    Node* chooser = getChooser();
    if (!chooser) {
        if (then) then();
        return;
    }
    // The chooser no longer answers while it fades.
    chooser->setTag(Node::INVALID_TAG);
    // The continuation runs before RemoveSelf, while the old chooser is still a child. It may add
    // a new one under ChooserTag, and the cleared tag keeps the two apart.
    chooser->runAction(Sequence::create(FadeOut::create(ChooserFade), CallFunc::create([then] {
                                            if (then) then();
                                        }),
                                        RemoveSelf::create()));
}

void CombatLayer::secondStepOperation(const CombatCommand& choice) {
    // Stored before the fade begins, so the command is complete when the target step opens.
    combat_->setCommand(choice);
    closeChooser([this] { showTargetChooseLayer(); });
}

void CombatLayer::showReason(const std::string& reason) {
    if (CombatRolesPanel* panel = getRolesPanel()) {
        // A new reason replaces the one on show, so quick repeated presses do not pile up tips.
        panel->removeChildByTag(CombatRolesPanel::TipTag);
        Ptr<Node> tip = CombatUiStyle::tipWindow(reason, screenSize());
        tip->runAction(Sequence::create(DelayTime::create(CombatRolesPanel::TipStays),
                                        FadeOut::create(CombatRolesPanel::TipFades), RemoveSelf::create()));
        panel->addChild(tip, CombatRolesPanel::TipZOrder, CombatRolesPanel::TipTag);
    }
}

// Opens the target choice on the roles panel and adds a cancel button in the top right corner. The
// panel may find nobody to aim at, so its state is tested right after the call.
void CombatLayer::showTargetChooseLayer() {
    CombatRolesPanel* panel = getRolesPanel();
    if (!panel || !actor_) return;
    removeChildByTag(CancelTag);
    const Size screen = screenSize();
    if (Ptr<Button> cancel = Button::create("system_cancel.png", [this](Button*) { cancelTargetChoice(); })) {
        cancel->setPosition(screen.width - CancelInset, screen.height - CancelInset);
        addChild(cancel, CancelZOrder, CancelTag);
    }
    panel->showTargetChooseLayer(
        [this](const std::vector<Ptr<CombatItem>>& targets) { targetsChosen(targets); });
    // A command with nobody to aim at goes back a step.
    if (!panel->isChoosingTarget()) cancelTargetChoice();
}

// Takes away the cancel button and the panel's chooser together; both the cancelled and the
// completed choice go through here.
void CombatLayer::removeTargetChooseLayer() {
    removeChildByTag(CancelTag);
    if (CombatRolesPanel* panel = getRolesPanel()) panel->removeTargetChooseLayer();
}

// Goes back one step, judged by the command. With a skill or item set it reopens the chooser for
// that operation, even if the skill was picked directly on the first step; a plain attack or
// escape returns to the buttons.
void CombatLayer::cancelTargetChoice() {
    removeTargetChooseLayer();
    CombatCommand command = combat_->getCommand();
    if (command.skill || command.item) {
        // Dropping the pick but keeping the operation puts the command back to what it was when
        // the chooser first opened.
        command.skill = nullptr;
        command.item = nullptr;
        combat_->setCommand(command);
        showSecondStepButtonLayer(command.operation);
    } else {
        showFirstStepButtonLayer();
    }
}

void CombatLayer::targetsChosen(const std::vector<Ptr<CombatItem>>& targets) {
    // Taking the actor out closes the command: the steps that test actor_ stay idle until
    // commandNeeded sets it again.
    Ptr<CombatItem> actor = std::move(actor_);
    CombatRolesPanel* panel = getRolesPanel();
    if (!actor || !panel) return;
    // The tips are shown before processRound, while the battle still holds the command just
    // chosen.
    panel->showRoundTips(*actor, combat_->getCommand());
    removeTargetChooseLayer();
    panel->darkStatusGroup();
    // As in update, a local reference keeps the battle alive should the round bring down this
    // screen.
    Ptr<Combat> combat = combat_;
    combat->processRound(actor, targets);
}

// ---- what the battle shows

void CombatLayer::actionChosen(const CombatItem& actor, const CombatCommand& command) {
    if (CombatRolesPanel* panel = getRolesPanel()) panel->showRoundTips(actor, command);
}

// Shows the hits a fighter takes at the start of its turn one after another, then continues.
void CombatLayer::playTurnStart(const Ptr<CombatUnit>& unit, std::function<void()> then) {
    CombatRolesPanel* panel = getRolesPanel();
    Ptr<CombatSprite> sprite(panel ? panel->getCombatSprite(unit->getFighter()) : nullptr);
    // A fighter without a sprite has nothing to play, and the turn goes on directly.
    if (!sprite) return then();
    std::vector<Ptr<Action>> steps;
    const auto& hits = unit->getHits();
    for (size_t i = 0; i < hits.size(); ++i) {
        // Each hit is offset by its index, so the first is at height 0, the second at TurnHitStepY
        // and the third at twice that; the numbers do not cover each other.
        steps.push_back(HMAAction::create(sprite, unit, int(i), Vec2(0, TurnHitStepY * float(i))));
        steps.push_back(DelayTime::create(TurnHitSeconds));
    }
    // With no hits the sprite still gets its end-of-round action, if it has one to give.
    if (hits.empty()) {
        steps.push_back(CallFunc::create([sprite, unit] {
            if (Ptr<FiniteTimeAction> end = sprite->targetRoundEnd(*unit)) sprite->runAction(end);
        }));
    }
    steps.push_back(CallFunc::create(std::move(then)));
    // Run on the panel, so stopping the sprite's own actions does not lose the continuation.
    panel->runAction(Sequence::create(std::move(steps)));
}

// Builds the acting fighter's script, plays it on that fighter's sprite and continues when it has
// finished. An unreadable script yields an action that ends at once, so the battle still moves on.
void CombatLayer::playAction(const CombatAction& action, std::function<void()> then) {
    CombatRolesPanel* panel = getRolesPanel();
    Ptr<CombatSprite> actor(panel && action.actor ? panel->getCombatSprite(action.actor->getFighter())
                                                  : nullptr);
    if (!actor) return then();
    // The idle animation has to stop first, or it would play on the same sprite alongside the
    // script.
    actor->stopIdle();
    actor->setBuffGroupVisible(false);
    actor->setBuffAnimationGroupVisible(false);
    ActionUtils::Scope scope;
    scope.field = panel;
    scope.actor = action.actor;
    scope.targets = action.targets;
    scope.report = [this](const std::string& file, const std::string& path, const std::string& message) {
        reportScriptFault(file, path, message);
    };
    // Parsed before the main script, which can then place it where it names an extern action.
    // While it is being parsed the scope's externAction is still null.
    if (!action.externScript.empty())
        scope.externAction = ActionUtils::parseAction(action.externScript, scope);
    Ptr<FiniteTimeAction> script = ActionUtils::parseAction(action.script, scope);
    // The sequence belongs to the panel, and TargetedAction directs the script to the actor's
    // sprite. The round-end step comes before `then`, so the sprite has finished its turn when the
    // battle resumes.
    panel->runAction(Sequence::create(TargetedAction::create(actor, script),
                                      CallFunc::create([actor] { actor->initiatorRoundEnd(); }),
                                      CallFunc::create(std::move(then))));
}

void CombatLayer::reportScriptFault(const std::string& file, const std::string& path,
                                    const std::string& message) {
    // Scripts are built anew for each action, so a fault would otherwise be printed again each
    // time. The key is file and path, without the message: a second, different message for the
    // same place is dropped too.
    if (!reportedFaults_.insert(file + "\n" + path).second) return;
    std::fprintf(stderr, "%s: %s: %s\n", file.c_str(), path.c_str(), message.c_str());
}

void CombatLayer::statusChanged(const CombatItem& fighter, CharacterAttr attr, int value) {
    if (CombatRolesPanel* panel = getRolesPanel())
        if (CombatSprite* sprite = panel->getCombatSprite(fighter)) sprite->refreshStatus(attr, value);
}

void CombatLayer::buffsChanged(const CombatItem& fighter, const std::set<int>& keys) {
    if (CombatRolesPanel* panel = getRolesPanel())
        if (CombatSprite* sprite = panel->getCombatSprite(fighter)) sprite->refreshBuffGroup(keys);
}

void CombatLayer::enemyAdded(const Ptr<CombatItem>& fighter) {
    if (CombatRolesPanel* panel = getRolesPanel()) panel->addEnemy(fighter, true);
}

void CombatLayer::showQueue(const std::vector<Ptr<QueueItem>>& entries) {
    if (CombatRolesPanel* panel = getRolesPanel()) panel->getQueueWidget()->show(entries);
}

void CombatLayer::refreshQueue(const std::vector<Ptr<QueueItem>>& entries, std::function<void()> then) {
    CombatRolesPanel* panel = getRolesPanel();
    // Without a panel there is no animation to wait for, so the continuation runs here.
    if (!panel) {
        if (then) then();
        return;
    }
    panel->getQueueWidget()->refresh(entries, std::move(then));
}

void CombatLayer::showMessage(const std::string& text, std::function<void()> then) {
    // An open message is closed first, which runs its continuation before the new one is stored;
    // otherwise the new one would overwrite it.
    closeMessage();
    const Size screen = screenSize();
    Ptr<Node> box = CombatUiStyle::tipWindow(text, screen);
    box->setPosition(screen.width / 2, screen.height / 2);
    addChild(box, MessageZOrder, MessageTag);
    messageClosed_ = std::move(then);
    // The box is modal: every touch goes to it, and lifting the finger closes it.
    messageListener_ = EventListenerTouchOneByOne::create();
    messageListener_->setSwallowTouches(true);
    messageListener_->onTouchBegan = [](Touch*, Event*) { return true; };
    messageListener_->onTouchEnded = [this](Touch*, Event*) { closeMessage(); };
    // A negative fixed priority is served before listeners tied to nodes, so the box gets the
    // touch ahead of the buttons below it. Such a listener must be removed by hand, as
    // closeMessage and onExit do.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(messageListener_, -1);
}

// Closes the message and resumes whoever was waiting for it. With no message open it does nothing,
// so showMessage can call it freely.
void CombatLayer::closeMessage() {
    if (messageListener_)
        Director::getInstance()->getEventDispatcher()->removeEventListener(messageListener_.get());
    messageListener_ = nullptr;
    removeChildByTag(MessageTag);
    // Taken out of the field before it is called, because the continuation may show another
    // message and store a new callback there.
    std::function<void()> then = std::move(messageClosed_);
    // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly;
    // otherwise a later close could run it again.
    messageClosed_ = nullptr;
    if (then) then();
}

void CombatLayer::speak(const CombatItem& speaker, const std::string& line, std::function<void()> then) {
    removeChildByTag(SpeechTag);
    Ptr<Node> words = CombatUiStyle::tipWindow(speaker.getName() + "：" + line, screenSize());
    words->runAction(Sequence::create(DelayTime::create(SpeechSeconds), CallFunc::create(std::move(then)),
                                      RemoveSelf::create()));
    addChild(words, MessageZOrder, SpeechTag);
}

// ---- keys

void CombatLayer::onDigit(KeyCode key, Event* event) {
    // Measures the distance from the 0 key, so the 3 key gives 3; keys outside the row give values
    // that the range test below rejects.
    const int digit = static_cast<int>(key) - static_cast<int>(KeyCode::KEY_0);
    CombatOperBtnGroup* group = getButtons();
    // Keys that are not used here leave the event untouched for other listeners.
    if (!group || getChildByTag(MessageTag) || digit < 1 || digit > 9) return;
    const auto& order = group->getScreenOrder();
    // Digits count from 1 in screen order: with four buttons, 4 presses the last one and 5 presses
    // nothing, though its event is still stopped.
    if (size_t(digit) <= order.size()) group->process(order[size_t(digit - 1)]->getTag());
    event->stopPropagation();
}

void CombatLayer::onConfirm() {
    // An open message comes first, so one press cannot both close it and confirm a target beneath
    // it.
    if (getChildByTag(MessageTag)) return closeMessage();
    CombatRolesPanel* panel = getRolesPanel();
    if (panel && panel->isChoosingTarget()) panel->confirmHighlighted();
}

void CombatLayer::onBack() {
    // Back does not dismiss a message. Otherwise it undoes the latest step: the target choice if
    // one is open, else the chooser.
    if (getChildByTag(MessageTag)) return;
    CombatRolesPanel* panel = getRolesPanel();
    if (panel && panel->isChoosingTarget()) return cancelTargetChoice();
    if (getChooser()) closeChooser([this] { showFirstStepButtonLayer(); });
}

void CombatLayer::onMove(Vec2 step) {
    CombatRolesPanel* panel = getRolesPanel();
    // Reduces the direction to one step through the targets: left (-1, 0) and down (0, -1) go
    // back, right and up go forward.
    if (panel && panel->isChoosingTarget()) panel->moveHighlight(step.x + step.y < 0 ? -1 : 1);
}

}  // namespace lodestar
