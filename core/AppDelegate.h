#pragma once

#include <optional>
#include <string>

#include "platform/Application.h"

namespace lodestar {

class MainScene;

// The game's application object: hands the storage codec its key pieces as the platform brings
// the application up, and the launch step that ends on the title scene.
class AppDelegate : public Application {
  public:
    static constexpr const char* kViewName = "Lodestar";
    static constexpr float kDesignWidth = 1136;
    static constexpr const char* kSysFontFile = "BigYoungBoldGB.ttf";
    static constexpr const char* kDialogFontFile = "FZGuLi-S12S.ttf";

    // A designer's start: straight onto a scene file at an entry point (0: the saved place, else
    // the map's first entry), or with no file onto the game's own place; with the new game's party
    // or the party of a save slot; with a menu, that menu screen (by its name in MenuCatalog) is
    // shown over the scene.
    struct StartScene {
        std::string path;
        int entry = 0;
        std::optional<int> slot;
        std::string menu;
    };

    // Key slots 3 (through the ads module) and 0.
    AppDelegate();
    void setStartScene(StartScene start) { startScene_ = std::move(start); }

    // The drawing context's bits, and key slot 1.
    void initGLContextAttrs() override;
    // Key slot 2, the tips, account data and settings, the view and scale factor, the fonts, and
    // the title scene with the launch notice. False when the launch cannot go on (the storage key
    // setting is malformed, or no view can be made).
    bool applicationDidFinishLaunching() override;
    // The frame loop and the music stop while the application is away; nothing is saved.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

  private:
    // The game scene of the designer's start; false, saying why, when it cannot be entered.
    bool enterStartScene(MainScene& title);
    // The designer's menu over the game scene of the current game.
    bool enterStartMenu(const std::string& name);

    std::optional<StartScene> startScene_;
};

}  // namespace lodestar
