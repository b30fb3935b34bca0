/*
 * Hosts the map, the battle and one menu screen as tagged children of a physics scene and switches
 * between them behind a splash curtain. The screens come from SceneFactories and are looked up by
 * tag when needed; only the current battle is held in a member. A switch is a sequence of actions:
 * the swap runs within the curtain action, and the follow-up starts after it. Menu screens take
 * and return control through the play counter, which also holds back the timed encounter checks.
 */
#include "core/GameScene.h"

#include <algorithm>

#include "combat/Combat.h"
#include "core/GameGlobals.h"
#include "core/GlobalSettings.h"
#include "core/MainScene.h"
#include "core/SplashScreenAction.h"
#include "platform/ActionEase.h"
#include "platform/Director.h"
#include "platform/InstantActions.h"
#include "platform/IntervalActions.h"
#include "script/MyMessageBox.h"
#include "state/Archive.h"

namespace lodestar {

Ptr<GameScene> GameScene::create(const std::string& path, int initPositionId, bool saveOnEnter) {
    return createWithInit<GameScene>(path, initPositionId, saveOnEnter);
}

GameScene::~GameScene() {
    // The map's bodies live in the physics world: the layers go before the world does.
    removeAllChildrenWithCleanup(true);
}

bool GameScene::init(const std::string& path, int initPositionId, bool saveOnEnter) {
    if (!PhysicsScene::init()) return false;
    PhysicsWorld* world = getPhysicsWorld();
    world->setGravity(Vec2(0, 0));
    world->setSlop(CollisionSlop);
    world->setBias(CollisionBias);
    world->setSubsteps(PhysicsSubsteps);
    saveOnEnter_ = saveOnEnter;
    // The factory may be unset or may refuse the map; in both cases init fails.
    const auto& make = SceneFactories::get().gameLayer;
    Ptr<ExplorationLayer> layer = make ? make(path, initPositionId) : nullptr;
    if (!layer) return false;
    showGameLayer(std::move(layer));
    return true;
}

// ---- layers

void GameScene::showGameLayer(Ptr<ExplorationLayer> layer) {
    // Does not remove a layer already shown. Lookup by tag expects a single one, so switchMap
    // calls removeGameLayer first.
    if (layer) addChild(std::move(layer), 0, GameLayerTag);
}

void GameScene::removeGameLayer() {
    removeChildByTag(GameLayerTag);
}

ExplorationLayer* GameScene::getGameLayer() const {
    return getChildByTag<ExplorationLayer>(GameLayerTag);
}

void GameScene::showCombatLayer() {
    const auto& make = SceneFactories::get().combatLayer;
    if (!make || !currentCombat_) return;
    if (Ptr<CombatScreen> layer = make(currentCombat_)) addChild(std::move(layer), 0, CombatLayerTag);
}

void GameScene::removeCombatLayer() {
    removeChildByTag(CombatLayerTag);
}

CombatScreen* GameScene::getCombatLayer() const {
    return getChildByTag<CombatScreen>(CombatLayerTag);
}

void GameScene::combatBegin() {
    if (CombatScreen* layer = getCombatLayer()) layer->gameBegin();
}

// ---- combat switching

CombatStep* GameScene::combatStep() const {
    // Null without a battle, or when its starter is not a CombatStep; the callers then skip the
    // step's handlers.
    return currentCombat_ ? dynamic_cast<CombatStep*>(&currentCombat_->getStarter()) : nullptr;
}

void GameScene::startCombat(Ptr<Combat> combat) {
    if (!combat) return;
    GlobalSettings::getInstance()->addCombatCount();
    // Set before the curtain starts, because showCombatLayer reads it from within the swap.
    currentCombat_ = std::move(combat);
    // The map layer stays in place during the battle; only its dynamic objects go, and endCombat
    // restores them.
    auto swap = CallFunc::create([this] {
        if (ExplorationLayer* layer = getGameLayer()) layer->dynamicMapObjsDisappear();
        showCombatLayer();
    });
    runAction(Sequence::create(SplashScreenAction::create(swap, CurtainSeconds),
                               CallFunc::create([this] { combatBegin(); })));
}

void GameScene::endCombat(bool won) {
    if (!currentCombat_) return;
    // The battle (and through it the combat step) stays alive until the handlers have run.
    Ptr<Combat> combat = currentCombat_;
    // Must be fetched before currentCombat_ is reset below, since combatStep looks it up there.
    CombatStep* step = combatStep();
    auto swap = CallFunc::create([this, combat, step, won] {
        removeCombatLayer();
        if (ExplorationLayer* layer = getGameLayer()) {
            layer->dynamicMapObjsRestore();
            layer->playMusic();
        }
        if (step) won ? step->execEnd(this) : step->execFail(this);
    });
    // Runs after the curtain, whether the battle was won or lost.
    auto post = CallFunc::create([this, combat, step] {
        if (step) step->execPost(this);
    });
    runAction(Sequence::create(SplashScreenAction::create(swap, CurtainSeconds), post));
    // Cleared now and not in the swap, so a second call during the curtain returns at the top.
    currentCombat_.reset();
}

void GameScene::refight() {
    CombatStep* step = combatStep();
    // The old battle is still held while its step makes the new one. If that yields nothing, the
    // old battle and its screen stay as they are.
    Ptr<Combat> fresh = step ? step->createCombat() : nullptr;
    if (!fresh) return;
    currentCombat_ = std::move(fresh);
    GlobalSettings::getInstance()->addCombatCount();
    auto swap = CallFunc::create([this] {
        removeCombatLayer();
        showCombatLayer();
    });
    runAction(Sequence::create(SplashScreenAction::create(swap, CurtainSeconds),
                               CallFunc::create([this] { combatBegin(); })));
}

// ---- map switching

bool GameScene::switchMap(const std::string& path, int initPositionId) {
    const auto& make = SceneFactories::get().gameLayer;
    // The new map is built before anything is torn down, so a failure leaves the current one
    // untouched.
    Ptr<ExplorationLayer> next = make ? make(path, initPositionId) : nullptr;
    if (!next) {
        // The reason is logged where the map failed; the player stays and is told.
        if (make) MyMessageBox::show(RefusedMapText);
        return false;
    }
    // Drops a switch still under way, whose swap could otherwise run after this one, together with
    // its curtain.
    stopSceneActions();
    // Handed over now, while the old map still exists.
    if (ExplorationLayer* current = getGameLayer()) next->setPreMusic(current->getMusic());
    auto swap = CallFunc::create([this, next] {
        removeGameLayer();
        // Whatever took control on the old map (the trigger that changed maps never finishes, the
        // menu screen a saved game was loaded from) is gone with it: the new map starts as a
        // freshly made game scene does.
        removeChildByTag(SystemLayerTag);
        resetPlayCounter();
        showGameLayer(next);
    });
    runAction(Sequence::create(SplashScreenAction::create(swap, CurtainSeconds),
                               CallFunc::create([next] { next->onEnterShow(); })));
    return true;
}

void GameScene::stopSceneActions() {
    stopAllActions();
    removeChildByTag(BlackCurtainTAG);
}

// ---- play counter

void GameScene::resetPlayCounter() {
    playCounter_ = 0;
    // Resumes only if setCanPlay had paused the scene.
    if (paused_) {
        paused_ = false;
        resume();
    }
}

void GameScene::setCanPlay(bool on) {
    bool before = canPlay();
    // Calls are counted, not just switched: from 0, two calls with false give -2, and one with
    // true only gets back to -1. The scene pauses or resumes only on the call that changes
    // canPlay().
    playCounter_ += on ? 1 : -1;
    bool after = canPlay();
    if (before == after) return;
    ExplorationLayer* layer = getGameLayer();
    // Without a map the count still moves, but nothing is paused or resumed.
    if (!layer) return;
    if (after) {
        layer->showOperationGroup();
        paused_ = false;
        resume();
    } else {
        layer->removeOperationGroup();
        paused_ = true;
        pause();
    }
}

// ---- entering and leaving the screen

void GameScene::onEnter() {
    PhysicsScene::onEnter();
    // A pause made by setCanPlay must outlast the base class's entry, so it is applied again.
    if (paused_) pause();
}

void GameScene::onEnterTransitionDidFinish() {
    PhysicsScene::onEnterTransitionDidFinish();
    scheduleOnce([this](float) { enterShow(); }, 0, EnterTimerKey);
    ExplorationLayer* layer = getGameLayer();
    // A negative interval counts as 0, as does having no map.
    float interval = layer ? float(std::max(0, layer->getCombatInterval())) : 0.f;
    schedule([this](float) { checkEncounter(); }, interval, EncounterTimerKey);
}

void GameScene::onExitTransitionDidStart() {
    PhysicsScene::onExitTransitionDidStart();
    // onEnterTransitionDidFinish schedules the check again when the scene returns.
    unschedule(EncounterTimerKey);
    stopSceneActions();
}

void GameScene::enterShow() {
    if (saveOnEnter_) {
        // Cleared first, so coming back to this scene later does not save again.
        saveOnEnter_ = false;
        if (Archive* archive = Archive::getInstance()) archive->save();
    }
    if (ExplorationLayer* layer = getGameLayer()) layer->onEnterShow();
}

void GameScene::checkEncounter() {
    if (!encounterCheckEnabled_ || !canPlay()) return;
    ExplorationLayer* layer = getGameLayer();
    SceneStep* encounter = layer ? layer->getEncounter() : nullptr;
    if (encounter && encounter->canExec()) encounter->exec(this);
}

// ---- system layer

void GameScene::showSystemLayer(Ptr<Layer> layer) {
    if (!layer) return;
    // One menu screen at a time: one still open is closed at once, giving its turn back.
    if (getFirstLayer()) {
        removeChildByTag(SystemLayerTag);
        // Returns the turn the old screen took, so that with the call below the count is lowered
        // once, however many screens replace each other.
        setCanPlay(true);
    }
    setCanPlay(false);
    Size win = Director::getInstance()->getWinSize();
    layer->setScale(ScaleFactor);
    // Starts one window height above the centre and drops into place: with a height of 640, from
    // 960 to 320.
    layer->setPosition(win.width * 0.5f, win.height * 1.5f);
    layer->runAction(EaseBackOut::create(MoveBy::create(0.2f, Vec2(0, -win.height))));
    addChild(std::move(layer), TopZOrder, SystemLayerTag);
}

void GameScene::removeFirstLayer(Ptr<FiniteTimeAction> followUp) {
    Ptr<Node> layer(getFirstLayer());
    if (!layer) return;
    // A closing screen is no longer the system layer: a second close does not give play back twice.
    layer->setTag(Node::INVALID_TAG);
    std::vector<Ptr<Action>> steps;
    // The sequence runs on the scene and only this step acts on the layer, so removing the layer
    // does not cut off the steps after it.
    steps.push_back(TargetedAction::create(layer, EaseBackIn::create(ScaleTo::create(0.2f, 0.8f))));
    steps.push_back(CallFunc::create([layer] { layer->removeFromParent(); }));
    steps.push_back(CallFunc::create([this] { setCanPlay(true); }));
    // Comes last, so the follow-up starts with the screen gone and its turn returned.
    if (followUp) steps.push_back(std::move(followUp));
    runAction(Sequence::create(std::move(steps)));
}

Layer* GameScene::getFirstLayer() const {
    return getChildByTag<Layer>(SystemLayerTag);
}

void GameScene::showChargeLayer() {
    const auto& make = SceneFactories::get().chargeLayer;
    // With no factory set nothing opens; showSystemLayer ignores a null layer in the same way.
    if (make) showSystemLayer(make());
}

void GameScene::showMarketLayer() {
    const auto& make = SceneFactories::get().marketLayer;
    if (make) showSystemLayer(make());
}

void GameScene::backToMainScene() {
    // Replaces the scene and does not stack on it; this call saves nothing by itself.
    Director::getInstance()->replaceScene(MainScene::create(), SceneFadeSeconds);
}

}  // namespace lodestar
