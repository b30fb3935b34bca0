#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "combat/CombatCommand.h"
#include "combat/CombatPresenter.h"
#include "core/SceneLayers.h"
#include "platform/EventListener.h"

namespace lodestar {

class CombatItem;
class CombatOperBtnGroup;
class CombatRolesPanel;
class ScreenPresenter;

// The battle screen. It shows the battle its presenter forwards, drives the turn loop every
// frame, and takes the player's commands: buttons, then a chooser, then the target choice.
class CombatLayer : public CombatScreen {
  public:
    enum Tag : int {
        RolesPanelTag = 1,
        ButtonsTag,
        ChooserTag,
        CancelTag,
        BannerTag,
        MessageTag,
        SpeechTag,
        ResultTag,  // the victory or defeat screen
    };
    static constexpr float BannerSlide = 0.2f, BannerStays = 0.7f, ChooserFade = 0.1f;
    static constexpr float TurnHitSeconds = 0.4f, TurnHitStepY = -10, SpeechSeconds = 1.5f;
    static constexpr float CancelInset = 40;
    static constexpr int WinAdWeight = 40, LoseAdWeight = 20;
    static constexpr int CombatGuideMission = 89003;
    static constexpr int ChooserZOrder = 3000, CancelZOrder = 3100, BannerZOrder = 3200, MessageZOrder = 3300;
    static constexpr int ResultZOrder = 3400;
    static constexpr float WinDelay = 0.3f, LoseDelay = 0.6f, LoseSplash = 0.3f;
    static constexpr const char* Atlases[] = {"data/images/battle_common.plist",
                                              "data/images/skill_icon.plist",
                                              "data/images/battle_queue.plist", "data/images/itemIcon.plist"};

    // Null when the battle was not made with a screen presenter (ScreenPresenter::createCombat).
    static Ptr<CombatLayer> create(Ptr<Combat> combat);
    // The factory the game scene makes its battle screen with.
    static void registerFactory();
    bool init(Ptr<Combat> combat);
    ~CombatLayer() override;

    // How the battle leaves the screen: won or not; fought again; back to the title. The game
    // scene's endCombat, refight and backToMainScene unless changed (the designer's battle test
    // has no game scene).
    void setEndHandler(std::function<void(bool won)> handler) { endHandler_ = std::move(handler); }
    void setRefightHandler(std::function<void()> handler) { refightHandler_ = std::move(handler); }
    void setTitleHandler(std::function<void()> handler) { titleHandler_ = std::move(handler); }
    void endBattle(bool won);
    void refight();
    void backToTitle();
    // The victory or defeat screen once shown.
    Node* getResultLayer() const { return getChildByTag(ResultTag); }

    CombatRolesPanel* getRolesPanel() const;
    Combat& getCombat() const { return *combat_; }
    void gameBegin() override;
    void win();
    void lose();
    void escape();

    // The player's commands.
    void showFirstStepButtonLayer();
    void firstStepOperation(const CombatCommand& choice);
    void showSecondStepButtonLayer(CombatOperation operation);
    void secondStepOperation(const CombatCommand& choice);
    void showTargetChooseLayer();
    void removeTargetChooseLayer();
    CombatOperBtnGroup* getButtons() const;
    Node* getChooser() const { return getChildByTag(ChooserTag); }

    // What the battle shows, forwarded by the presenter.
    void commandNeeded(const Ptr<CombatItem>& actor);
    void actionChosen(const CombatItem& actor, const CombatCommand& command);
    void playTurnStart(const Ptr<CombatUnit>& unit, std::function<void()> then);
    void playAction(const CombatAction& action, std::function<void()> then);
    void statusChanged(const CombatItem& fighter, CharacterAttr attr, int value);
    void buffsChanged(const CombatItem& fighter, const std::set<int>& keys);
    void enemyAdded(const Ptr<CombatItem>& fighter);
    void showMessage(const std::string& text, std::function<void()> then);
    void speak(const CombatItem& speaker, const std::string& line, std::function<void()> then);
    void showQueue(const std::vector<Ptr<QueueItem>>& entries);
    void refreshQueue(const std::vector<Ptr<QueueItem>>& entries, std::function<void()> then);
    void battleEnded(CombatOutcome outcome);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

  private:
    ScreenPresenter* presenter() const;
    void targetsChosen(const std::vector<Ptr<CombatItem>>& targets);
    void cancelTargetChoice();
    void closeChooser(std::function<void()> then);
    void closeMessage();
    void showReason(const std::string& reason);
    void showCombatGuide();
    void showResult(Ptr<Node> screen);
    // The player's keys: the digits press the command buttons; confirm, back and the steps come
    // through the scene's input map.
    void onDigit(KeyCode key, Event* event);
    void onConfirm();
    void onBack();
    void onMove(Vec2 step);
    // Writes a fault of a script to the log the first time this screen meets it.
    void reportScriptFault(const std::string& file, const std::string& path, const std::string& message);

    Ptr<Combat> combat_;
    Ptr<CombatItem> actor_;  // the party member choosing
    std::function<void()> messageClosed_;
    std::function<void(bool)> endHandler_;
    std::function<void()> refightHandler_;
    std::function<void()> titleHandler_;
    Ptr<EventListenerKeyboard> keys_;
    Ptr<EventListenerInput> input_;
    Ptr<EventListenerTouchOneByOne> messageListener_;
    std::vector<std::string> atlases_;
    std::set<std::string> reportedFaults_;  // script faults already written to the log
};

}  // namespace lodestar
