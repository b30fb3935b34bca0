#pragma once

#include <string>

#include "core/SceneLayers.h"
#include "platform/Action.h"
#include "platform/PhysicsWorld.h"

namespace lodestar {

class Combat;

// The game scene: the exploration layer of the current map (tag 1), the battle screen while a
// combat runs (tag 2) and at most one menu screen, the system layer (tag 3, above everything).
// Every change of layer happens behind the black curtain. Its physics world holds the map's
// collision shapes: no gravity, collision slop 0.5, no collision bias, two substeps a frame.
class GameScene : public PhysicsScene {
  public:
    static constexpr int GameLayerTag = 1;
    static constexpr int CombatLayerTag = 2;
    static constexpr int SystemLayerTag = 3;
    static constexpr float CurtainSeconds = 0.3f;
    static constexpr float SceneFadeSeconds = 0.3f;
    static constexpr const char* EncounterTimerKey = "encounterCheck";
    static constexpr const char* EnterTimerKey = "enterShow";
    static constexpr float CollisionSlop = 0.5f;
    static constexpr float CollisionBias = 0;
    static constexpr int PhysicsSubsteps = 2;
    static constexpr const char* RefusedMapText = "此路不通";

    // The scene with the exploration layer of map `path` at entry `initPositionId`; null when the
    // layer cannot be made. With `saveOnEnter` the game is saved once the map is on screen.
    static Ptr<GameScene> create(const std::string& path, int initPositionId, bool saveOnEnter);
    bool init(const std::string& path, int initPositionId, bool saveOnEnter);
    ~GameScene() override;

    void showGameLayer(Ptr<ExplorationLayer> layer);
    void removeGameLayer();
    ExplorationLayer* getGameLayer() const;

    void showCombatLayer();
    void removeCombatLayer();
    CombatScreen* getCombatLayer() const;
    void combatBegin();

    // Combat switching: the battle is taken, its screen shown behind the curtain and started.
    void startCombat(Ptr<Combat> combat);
    // The battle is over: back to the map behind the curtain, then the combat step's handlers.
    void endCombat(bool won);
    // The same battle again, fresh.
    void refight();
    Combat* getCurrentCombat() const { return currentCombat_.get(); }

    // Replaces the exploration layer with the one of another map, and closes the menu screen if
    // one is open; false, changing nothing but a message box on the current map, when that map
    // cannot be made.
    bool switchMap(const std::string& path, int initPositionId);

    // Raises (true) or lowers (false) the play counter; the controls and the scene's timers and
    // actions follow whether it is above 0.
    void setCanPlay(bool on);
    int getPlayCounter() const { return playCounter_; }
    bool canPlay() const { return playCounter_ > 0; }
    void setEncounterCheckEnabled(bool on) { encounterCheckEnabled_ = on; }
    bool isEncounterCheckEnabled() const { return encounterCheckEnabled_; }
    bool isSaveOnEnter() const { return saveOnEnter_; }

    // The menu screen: drops in from above; closes with a shrink, then the follow-up (if any).
    void showSystemLayer(Ptr<Layer> layer);
    void removeFirstLayer(Ptr<FiniteTimeAction> followUp = nullptr);
    Layer* getFirstLayer() const;
    template <class T>
    T* getFirstLayerAs() const {
        return dynamic_cast<T*>(getFirstLayer());
    }
    void showChargeLayer();
    void showMarketLayer();

    // Back to the title through black.
    void backToMainScene();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

  private:
    // One run of the random-encounter check.
    void checkEncounter();
    void enterShow();
    // The counter of a freshly made scene: 0, timers and actions running.
    void resetPlayCounter();
    // Stops the scene's actions; a curtain they left on the scene goes with them.
    void stopSceneActions();
    CombatStep* combatStep() const;

    Ptr<Combat> currentCombat_;
    int playCounter_ = 0;
    bool encounterCheckEnabled_ = true;
    bool saveOnEnter_ = false;
    bool paused_ = false;
};

}  // namespace lodestar
