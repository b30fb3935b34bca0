#pragma once

#include "script/ModalBox.h"

namespace lodestar {

// The notice board shown over the title screen at launch. It takes every touch; pressing its close
// button and lifting the finger (anywhere) closes it.
class NoticeWidget : public ModalBox {
  public:
    enum Tag : int { BoardTag = 1, CloseTag };
    static constexpr const char* Atlas = "data/images/system_notice.plist";
    static constexpr float CloseY = -190, PressedScale = 1.1f;

    static Ptr<NoticeWidget> create();
    bool init() override;

    bool isPressed() const { return pressed_; }

  protected:
    void touchBegan(const Vec2& point) override;
    void touchMoved(const Vec2& point) override;
    void touchEnded(const Vec2& point) override;
    void touchCancelled() override;

  private:
    Node* closeButton() const { return getChildByTag(CloseTag); }

    bool pressed_ = false;
};

}  // namespace lodestar
