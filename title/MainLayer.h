#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Button.h"
#include "platform/Scene.h"
#include "title/ButtonFocus.h"

namespace lodestar {

// The title screen: background, drifting clouds, logo, version plate, and the buttons new game,
// load game, about and the sound switch. New game and load open the slot chooser over it, about
// the about window; "back" on the bare title ends the program. On creation it reports the device
// to the game service, whose answer carries the server time that counts the day's login.
class MainLayer : public Layer {
  public:
    enum Tag : int { OptionGroupTag = 1, VersionTag, ArchiveTag, ModeTag, AboutTag };
    enum ButtonTag : int { NewGameTag = 1, LoadTag, AboutButtonTag, SoundTag };

    static Ptr<MainLayer> create();
    // The title scene shows this layer.
    static void registerFactory();
    bool init() override;
    ~MainLayer() override;

    void buildOptionGroup();
    void newGame();
    void loadGame();
    void about();
    void switchSound();
    // The service's answer (decoded text, "" when the request failed).
    void callback(const std::string& response);

    bool getSoundFlag() const { return soundFlag_; }
    ButtonFocus& focus() { return focus_; }
    void onEnter() override;
    void onExit() override;

  private:
    // Hands the screen over to a layer shown above it (the slot chooser, the about window), made
    // once the sheet of the title's windows is loaded.
    void openOver(const std::function<Ptr<Node>()>& make, int tag);
    void addCloud(float delay);
    void update(float dt) override;

    bool soundFlag_ = false;
    int64_t pendingServerTime_ = 0;
    Button* soundButton_ = nullptr;
    ButtonFocus focus_;
    // Shared with the request in flight: a layer that has left the screen clears it, so a late
    // answer finds no layer to touch.
    class Receiver;
    Ptr<Receiver> receiver_;
    bool atlasesLoaded_ = false;
    bool panelsLoaded_ = false;
};

// The visible size: the window in design units.
Size visibleSize();

}  // namespace lodestar
