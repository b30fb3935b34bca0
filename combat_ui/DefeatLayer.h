#pragma once

#include <string>

#include "menus/CommonLayer.h"

namespace lodestar {

class Button;
class CombatLayer;

// What the defeat screens share: a fight-again and a leave button that the arrows highlight in
// turn and "confirm" presses, the defeat music, and the first-recharge offer over the screen when
// it enters.
class DefeatLayer : public CommonLayer {
  public:
    enum Tag : int { RetryTag = 1, BackTag, BackgroundTag };
    enum Choice : int { Retry = 0, Back = 1 };
    static constexpr const char* Music = "bgm18";
    static constexpr int FirstRechargeMission = 89007;
    static constexpr float HighlightScale = 1.1f;
    // The button the keys do not point at is drawn a little darker.
    static inline const Color3B DimColour{170, 170, 170};

    virtual void refight() = 0;
    virtual void leave() = 0;
    int getHighlighted() const { return highlighted_; }
    void setHighlighted(int choice);
    void onBack() override {}
    void rebuild() override {}
    void onEnter() override;

    // Opens one of the scene's screens over the running scene: as the game scene's system layer
    // in a game, on top of the scene otherwise. An empty slot opens nothing.
    static void openChargeLayer();
    static void openChargeRewardLayer();

  protected:
    bool initButtons(const std::string& background, const std::string& retry, Vec2 retryAt,
                     const std::string& back, Vec2 backAt);
    // The battle screen underneath.
    CombatLayer* battle() const;

  private:
    void press(int choice);

    int highlighted_ = Retry;
    Ptr<EventListenerInput> input_;
};

}  // namespace lodestar
