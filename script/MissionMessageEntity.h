#pragma once

#include "script/ExecutableEntity.h"
#include "script/ModalBox.h"

namespace lodestar {

class Sprite;

// A mission offered by the story: a panel with an accept and a close button. Accepting applies
// the step's mission successes; closing declines and applies nothing. Either way the story goes on.
class MissionMessageEntity : public ExecutableEntity {
  public:
    static Ptr<MissionMessageEntity> parse(const JsonValue& json);
    void exec(Scene* scene) override;
    // Declined: the step reports without its missions.
    void execEnd(Scene* scene) override;
    void accept(Scene* scene);
    int getMissionId() const { return missionId_; }

  private:
    int missionId_ = 0;
};

// The panel of a mission offer; it takes every touch and leaves once a button has answered.
// "confirm" accepts and "back" closes, as the buttons do.
class MissionMessagePopupPanel : public ModalBox {
  public:
    enum Tag : int { BackgroundTag = 1, CloseTag, AcceptTag };
    enum Button : int { None = -1, Close = 0, Accept = 1 };
    static constexpr float AcceptBelow = 200, PressedScale = 1.1f;

    static Ptr<MissionMessagePopupPanel> create(Ptr<MissionMessageEntity> entity);
    bool init(Ptr<MissionMessageEntity> entity);
    void show();
    void answer(Button button);

  protected:
    void touchBegan(const Vec2& point) override;
    void touchMoved(const Vec2& point) override;
    void touchEnded(const Vec2& point) override;
    void touchCancelled() override;
    void confirmPressed() override { answer(Accept); }
    void backPressed() override { answer(Close); }

  private:
    Sprite* button(int index) const;
    int buttonAt(const Vec2& point) const;

    Ptr<MissionMessageEntity> entity_;
    int pressed_ = None;
};

}  // namespace lodestar
