#pragma once

#include <array>
#include <vector>

#include "menus/CommonLayer.h"

namespace lodestar {

class Button;
class Combat;
class CombatResult;
class ItemModel;
class Label;
class Sprite;

// The victory screen over the battle field. Made, it pays the rewards at once (they are in the
// saved game before anything shows); then it shows each member's experience bar counting up
// through its level-ups, the money, energy and won items, sometimes three bonus chests bought
// with money, and the continue button. "confirm" continues.
class WinLayer : public CommonLayer {
  public:
    enum Tag : int {
        TitleTag = 1,
        ItemPanelTag,
        ChestPanelTag,
        ContinueTag,
        FirstMemberTag = 10,  // + index in character order
        FirstChestTag = 20,   // + chest number 1 to 3, on the chest panel
        FirstPriceTag = 30,   // + chest number: its price tag
    };
    // On a member panel.
    enum PanelTag : int { HeadTag = 1, BarTag, LevelTag, ExpWordTag };
    static constexpr int ChestChance = 5;  // one battle in five offers the chests
    static constexpr float SlideSeconds = 0.3f, TitleSeconds = 0.2f, BarDelay = 0.3f;
    static constexpr float ChestFrameSeconds = 0.1f, LightDegreesPerSecond = 180;
    static constexpr float ExpBarWidth = 204;
    static constexpr const char* Music = "bgm17";
    static constexpr const char* Atlas = "data/images/battle_win.plist";

    // Null without a saved game or a fought battle.
    static Ptr<WinLayer> create(Ptr<Combat> combat);
    bool init(Ptr<Combat> combat);

    static void generateMoney(int bracket, int chestNumber, int& price, int& nextPrice);
    static Ptr<ItemModel> generateReward(int bracket, int chestNumber);

    const CombatResult& getResult() const { return *result_; }
    int getBracket() const { return bracket_; }
    // Shows the chest offer (the screen draws whether it does when made).
    void offerChests();
    bool isChestOffered() const { return getChildByTag(ChestPanelTag) != nullptr; }
    // Opens chest 1 to 3 if it is closed and can be paid for; too little money opens the quick
    // market on money instead.
    void processChest(int chest);
    bool isChestOpened(int chest) const;
    int getOpenedCount() const { return opened_; }
    // Ends the battle as won.
    void continueGame();

    void rebuild() override {}
    void onBack() override {}
    void onEnter() override;

  private:
    void build();
    void addMemberPanel(size_t index, const Ptr<class CombatItem>& member, float y);
    void addItemPanel();
    void showPrice(int chest, int price);
    void showItemName(int chest, const ItemModel& item);
    void playOpening(int chest, const ItemModel& item);

    Ptr<Combat> combat_;
    Ptr<CombatResult> result_;
    int bracket_ = -1;
    int opened_ = 0;
    std::array<bool, 3> chestOpened_{};
    Ptr<EventListenerInput> input_;
};

}  // namespace lodestar
