#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/Event.h"
#include "platform/EventListener.h"
#include "platform/Scene.h"

namespace lodestar {

class GameScene;

// The base of every menu screen: a full-screen layer the game scene shows as its system layer,
// laid out in design units from the centre of the screen. While on screen it owns the touches:
// its swallowing listener takes every touch its handlers accept (by default all of them, so
// nothing reaches the map below); its buttons, drawn above it, see their touches first. "back"
// closes the top screen (onBack). A screen loads its atlases through useImage and they are
// released with it.
//
// A derived screen builds itself in its init and again in rebuild(), from the current state:
//     bool ForgeLayer::init() { if (!CommonLayer::init()) return false; useImage(...); build(); return true;
//     } void ForgeLayer::rebuild() { removeAllChildren(); build(); }
class CommonLayer : public Layer {
  public:
    // The full-screen window of addWindow and what sits on its rim.
    enum FrameTag : int { WindowTag = 90, CloseTag, TitleBgTag, TitleTag };

    ~CommonLayer() override;
    bool init() override;

    // Touches on the screen that no control of it took.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event) {}
    virtual void onTouchEnded(Touch* touch, Event* event) {}
    virtual void onTouchCancelled(Touch* touch, Event* event) {}
    // Builds the screen again from the current state (after a purchase in a pop-up, for instance).
    virtual void rebuild() = 0;
    // "back": the screen closes. A screen with a mode of its own may go back a step instead.
    virtual void onBack();

    void registerTouchListener();
    void unregisterTouchListener();

    // Closes the screen through the game scene (the shrink, then play is given back, then the
    // follow-up); a screen not shown by a game scene just leaves its parent. A screen closes once.
    void close(Ptr<FiniteTimeAction> followUp = nullptr);
    // The game scene showing the screen, if any.
    GameScene* gameScene() const;
    // Closes the screen, then opens the recharge screen (the diamonds' "+" buttons).
    void openRecharge();
    // The menu screen a node stands on (itself included), if any.
    static CommonLayer* of(Node* node);
    // Called once when the screen has left the screen (closed, or its scene replaced).
    void setClosedCallback(std::function<void()> callback) { closed_ = std::move(callback); }

    void onEnter() override;
    void onExit() override;

  protected:
    // Loads an atlas for the life of the screen; false when it cannot be loaded.
    bool useImage(const std::string& plist);
    // Holds one picture loaded as a texture (a hero's or pet's photo) for the screen, releasing
    // the one held before; an empty path releases it. False when the picture cannot be loaded.
    bool usePhoto(const std::string& path);
    // The window "system_window.png" with the close button in its top-right corner and the title
    // plate (carrying the `title` picture, if any) above the centre.
    void addWindow(const std::string& title = "");

  private:
    std::vector<std::string> images_;
    std::string photo_;  // the picture held, empty for none
    Ptr<EventListenerTouchOneByOne> touchListener_;
    Ptr<EventListenerInput> backListener_;
    bool closing_ = false;
    std::function<void()> closed_;
};

}  // namespace lodestar
