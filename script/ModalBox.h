#pragma once

#include "platform/EventListener.h"
#include "platform/Node.h"

namespace lodestar {

class Scene;

// Base of the story's modal boxes (dialogue, choices, questions, messages, the notice board): the
// box sits on the running scene above everything and takes every touch and every input action
// ("confirm", "back"...) while it is shown, so nothing under it reacts. Subclasses see the first
// finger's touch in design units, and the actions they answer.
class ModalBox : public Node {
  public:
    ModalBox();
    ~ModalBox() override;

    // Adds the box to the running scene at the top z-order; false when no scene runs.
    bool addToRunningScene();
    // Scaled by the global scale factor and centred on the window.
    void centreOnWindow();

    void onEnter() override;
    void onExit() override;

  protected:
    virtual void touchBegan(const Vec2& point) {}
    virtual void touchMoved(const Vec2& point) {}
    virtual void touchEnded(const Vec2& point) {}
    virtual void touchCancelled() {}
    virtual void confirmPressed() {}
    virtual void backPressed() {}

  private:
    Ptr<EventListenerTouchOneByOne> listener_;
    Ptr<EventListenerInput> actions_;
    int touchId_ = -1;  // the finger the box follows
};

}  // namespace lodestar
