#pragma once

#include <functional>
#include <string>

#include "platform/Ref.h"
#include "platform/Scene.h"

namespace lodestar {

class Combat;
class GameScene;

// A story step the game scene runs: the map's random encounter, a combat step's result handlers.
class SceneStep {
  public:
    virtual ~SceneStep() = default;
    virtual bool canExec() { return true; }
    virtual void exec(GameScene* scene) = 0;
};

// The story's combat step, seen by the game scene through the battle's starter: what follows a
// won fight (execEnd), a lost one (execFail), and in both cases after the curtain has lifted
// (execPost). A fight-again builds a fresh battle of the same step.
class CombatStep {
  public:
    virtual ~CombatStep() = default;
    virtual void execEnd(GameScene* scene) = 0;
    virtual void execFail(GameScene* scene) = 0;
    virtual void execPost(GameScene* scene) = 0;
    virtual Ptr<Combat> createCombat() = 0;
};

// The exploration layer of one map, as the game scene drives it.
class ExplorationLayer : public Layer {
  public:
    // Hides and brings back the map's moving objects around a battle.
    virtual void dynamicMapObjsDisappear() = 0;
    virtual void dynamicMapObjsRestore() = 0;
    // Plays the map's music.
    virtual void playMusic() = 0;
    // The music the layer plays, and the one of the map before it (kept playing when the same).
    virtual std::string getMusic() const = 0;
    virtual void setPreMusic(const std::string& music) = 0;
    // The map is on screen and the transition is over.
    virtual void onEnterShow() = 0;
    // The on-screen controls (joystick, menu buttons) while the player may act.
    virtual void showOperationGroup() = 0;
    virtual void removeOperationGroup() = 0;
    // Seconds between random-encounter checks (0: every frame) and the encounter itself (null
    // when the map has none).
    virtual int getCombatInterval() const = 0;
    virtual SceneStep* getEncounter() = 0;
};

// The battle screen of one combat.
class CombatScreen : public Layer {
  public:
    // The battle starts (the start banner, then the first turn).
    virtual void gameBegin() = 0;
};

// The picture story shown when a new game starts.
class StoryPictureLayer : public Layer {
  public:
    virtual void show() = 0;
};

// Where the screens built on top of the scenes plug in. Each is a function that makes the screen
// (null when it cannot be made); the launch registers them. A slot left empty makes nothing: the
// scene goes on without that screen.
struct SceneFactories {
    std::function<Ptr<ExplorationLayer>(const std::string& path, int initPositionId)> gameLayer;
    std::function<Ptr<CombatScreen>(const Ptr<Combat>& combat)> combatLayer;
    std::function<Ptr<Layer>()> mainLayer;
    std::function<Ptr<StoryPictureLayer>()> cgLayer;
    std::function<Ptr<Node>()> noticeWidget;
    std::function<Ptr<Layer>()> chargeLayer;
    // The first-recharge offer shown over a defeat: kind 1 once the first recharge is done, else 2.
    std::function<Ptr<Layer>(int kind)> chargeRewardLayer;
    std::function<Ptr<Layer>()> marketLayer;
    // The system menu bar shown with the exploration controls.
    std::function<Ptr<Node>()> menuButtonGroup;

    static SceneFactories& get();
};

}  // namespace lodestar
