#pragma once

#include <functional>
#include <string>

#include "platform/Label.h"
#include "platform/Sprite.h"
#include "script/CompositeEntity.h"
#include "script/ModalBox.h"

namespace lodestar {

class GameScene;

// The yes/no question. Yes finishes the entity (a composite: its mission successes, then its child,
// the action asked about); no reports the composite to its parent without running the child. Either
// answer closes the box. While it is open on the game scene the player's controls are taken.
//
//     OptionBox::confirm([this] { resetTalents(); })->showResetTalent();
//     OptionBox::confirm([this] { sell(); })->show("确定出售？");
class OptionBox : public ModalBox {
  public:
    enum Tag : int { BackgroundTag = 1, QuestionTag, YesTag, NoTag };
    enum Answer : int { Yes = 0, No = 1 };
    static constexpr float QuestionY = 32, ButtonX = 80, ButtonY = -32, ButtonScale = 1.2f, FontSize = 28;

    // The box answers `entity` (none: the box only closes).
    static Ptr<OptionBox> create(Ptr<CompositeEntity> entity);
    bool init(Ptr<CompositeEntity> entity);
    // A question whose yes runs `onYes` and whose no does nothing.
    static Ptr<OptionBox> confirm(std::function<void()> onYes);

    // Shows the question on the running scene.
    void show(const std::string& question);
    void showSaveConfirm(int slot);
    void showLoadConfirm(int slot);
    void showHotelConfirm();
    void showMarketConfirm();
    void showBackToMainConfirm();
    void showGiveUpMission();
    void showResetTalent();
    void showUpgradeGameMode();

    // Answers as the player does (the "back" input answers no).
    void answer(Answer answer);
    const std::string& getQuestion() const { return question_; }

  protected:
    void touchBegan(const Vec2& point) override;
    void touchMoved(const Vec2& point) override;
    void touchEnded(const Vec2& point) override;
    void touchCancelled() override;
    void backPressed() override { answer(No); }

  private:
    Sprite* button(int index) const;
    void showPressed(int index, bool pressed);
    int buttonAt(const Vec2& point) const;

    Ptr<CompositeEntity> entity_;
    std::string question_;
    int selected_ = -1;
    GameScene* lowered_ = nullptr;  // the game scene (the box's parent) whose play counter it took
};

}  // namespace lodestar
