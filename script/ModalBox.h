#pragma once

#include <string>
#include <vector>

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
    // The sheet of the dialogue, choice, question and message boxes.
    static constexpr const char* CommonAtlas = "data/images/system_common.plist";

    ModalBox();
    ~ModalBox() override;

    // Adds the box to the running scene at the top z-order; false when no scene runs.
    bool addToRunningScene();
    // Scaled by the global scale factor and centred on the window.
    void centreOnWindow();

    void onEnter() override;
    void onExit() override;

  protected:
    // Keeps an atlas loaded while the box lives: a box may open where no map or menu holds its
    // sheet (over the title). An atlas that cannot be loaded is left to whoever else provides it.
    void holdAtlas(const std::string& plist);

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
    std::vector<std::string> atlases_;
};

}  // namespace lodestar
