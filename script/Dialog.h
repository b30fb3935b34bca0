#pragma once

#include <string>

#include "platform/Label.h"
#include "script/DialogEntity.h"
#include "script/ModalBox.h"

namespace lodestar {

// The dialogue box of one line: the speaker's name and big portrait, and the text typed one
// character every TypingSeconds. A tap (or "confirm") while it types shows the whole line; a tap
// on the finished line finishes the line's step and closes the box.
class Dialog : public ModalBox {
  public:
    enum Tag : int { BackgroundTag = 1, NameBoxTag, PortraitTag, TextTag, PassBackgroundTag, PassMarkTag };
    static constexpr int NameTag = 1;  // on the name box
    static constexpr float TypingSeconds = 0.03f;

    static Ptr<Dialog> create(DialogEntity* entity);
    bool init(DialogEntity* entity);
    ~Dialog() override;

    void update(float dt) override;
    // The player asks to go on: the whole line at once, or the next line when it is all shown.
    void proceed();

    bool isFinished() const { return finished_; }
    size_t getTextPosition() const { return position_; }
    const std::string& getShownText() const { return label_->getString(); }

  protected:
    void touchEnded(const Vec2& point) override;
    void confirmPressed() override { proceed(); }

  private:
    void showText();

    Ptr<DialogEntity> entity_;
    Label* label_ = nullptr;
    size_t position_ = 0;  // bytes of the text shown
    bool finished_ = false;
    float typingTime_ = 0;
    std::string portrait_;  // the picture loaded while the box exists
};

}  // namespace lodestar
