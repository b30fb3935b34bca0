/*
 * Runs the choice between fighting again and leaving after a defeat. A tap and the confirm key
 * both end in press, which highlights the choice and calls the subclass's refight or leave. A
 * subclass calls initButtons to supply pictures and positions; onEnter then starts the music and
 * input and finally opens the recharge offer.
 */
#include "combat_ui/DefeatLayer.h"

#include "combat_ui/CombatLayer.h"
#include "core/GameGlobals.h"
#include "core/GameScene.h"
#include "core/LoadManager.h"
#include "menus/MenuWidgets.h"
#include "menus/PopupPanel.h"
#include "platform/Director.h"
#include "state/Archive.h"

namespace lodestar {

namespace {
void showOverScene(Ptr<Layer> layer) {
    if (!layer) return;
    Scene* running = Director::getInstance()->getRunningScene();
    if (auto* game = dynamic_cast<GameScene*>(running)) return game->showSystemLayer(std::move(layer));
    if (running) running->addChild(std::move(layer), TopZOrder);
}
}  // namespace

void DefeatLayer::openChargeLayer() {
    if (const auto& make = SceneFactories::get().chargeLayer) showOverScene(make());
}

void DefeatLayer::openChargeRewardLayer() {
    const auto& make = SceneFactories::get().chargeRewardLayer;
    if (!make) return;
    Archive* archive = Archive::getInstance();
    const bool done = archive && archive->getMissionStatus(FirstRechargeMission) == MissionDone;
    // Passes 1 once the mission is done and 2 otherwise, also when there is no archive.
    showOverScene(make(done ? 1 : 2));
}

bool DefeatLayer::initButtons(const std::string& background, const std::string& retry, Vec2 retryAt,
                              const std::string& back, Vec2 backAt) {
    const Size screen = Director::getInstance()->getWinSize();
    addChild(menu::sprite(background, Vec2(screen.width / 2, screen.height / 2)), 0, BackgroundTag);
    Ptr<Button> again = menu::button(
        retry, menu::PressSound, [this](Button*) { press(Retry); }, retryAt);
    Ptr<Button> leaving = menu::button(
        back, menu::PressSound, [this](Button*) { press(Back); }, backAt);
    // Neither button is added unless both exist. The highlight follows the adding, because
    // setHighlighted finds the buttons by tag among the children.
    if (!again || !leaving) return false;
    addChild(again, 2, RetryTag);
    addChild(leaving, 2, BackTag);
    setHighlighted(Retry);
    return true;
}

void DefeatLayer::setHighlighted(int choice) {
    highlighted_ = choice == Back ? Back : Retry;
    for (int tag : {RetryTag, BackTag})
        if (Node* button = getChildByTag(tag)) {
            // Tags start at 1 and choices at 0: RetryTag 1 - 1 is Retry, BackTag 2 - 1 is Back.
            const bool lit = tag - RetryTag == highlighted_;
            button->setScale(lit ? HighlightScale : 1.f);
            button->setColor(lit ? Color3B::WHITE : DimColour);
        }
}

void DefeatLayer::press(int choice) {
    setHighlighted(choice);
    choice == Retry ? refight() : leave();
}

void DefeatLayer::onEnter() {
    CommonLayer::onEnter();
    LoadManager::getInstance()->playMusic(Music, true);
    input_ = EventListenerInput::addTo(this);
    input_->setSwallowActions(true);
    // A pop-up over the screen (the quick market, the first-recharge offer) keeps the keys.
    input_->onMove = [this](Vec2, Event*) {
        // With two buttons the direction does not matter: each move switches to the other one.
        if (!PopupPanel::isOpenOnScene()) setHighlighted(highlighted_ == Retry ? Back : Retry);
    };
    input_->onConfirm = [this](Event*) {
        if (!PopupPanel::isOpenOnScene()) press(highlighted_);
    };
    openChargeRewardLayer();
}

CombatLayer* DefeatLayer::battle() const {
    // Null unless this layer's direct parent is a CombatLayer.
    return dynamic_cast<CombatLayer*>(getParent());
}

}  // namespace lodestar
