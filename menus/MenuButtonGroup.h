#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/EventListener.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

namespace lodestar {

class GameScene;

// The system menu beside the joystick: a bar of buttons, each opening a menu screen over the game
// scene, saving the game or starting a purchase screen. A button enlarges while touched; its
// action runs when the finger is lifted on it.
class MenuButtonGroup : public Node {
  public:
    static constexpr float ButtonSize = 86, Spacing = 92, Columns = 9, Margin = 12;
    static constexpr float PressedScale = 1.15f;
    static constexpr const char* SavedText = "存档成功";

    struct Button {
        std::string frame;
        std::function<void(MenuButtonGroup&, GameScene&)> action;
        bool grey = false;
    };

    static Ptr<MenuButtonGroup> create();
    bool init() override;
    // Makes the exploration layer show this bar with its controls (once, at start-up).
    static void registerFactory();

    // The button sprite showing `frame`, if the bar has it.
    Sprite* getButton(const std::string& frame) const;
    // Runs the action of the button showing `frame`, as a tap on it does.
    void press(const std::string& frame);
    // Saves the game with play paused, and says so in a message box.
    void saveGame(GameScene& game);
    // The confirmed mode upgrade: the game turns to hell mode for diamonds, or, with too few, the
    // recharge screen opens.
    static void upgrade(GameScene& game);
    // Opens the menu screen of that name from the designer's table.
    void openMenu(GameScene& game, const std::string& name);

    void onEnter() override;
    void onExit() override;

  private:
    int buttonAt(Vec2 world) const;
    void run(size_t index);

    std::vector<Button> buttons_;
    std::vector<Ptr<Sprite>> sprites_;
    int touched_ = -1;
    Ptr<EventListenerTouchOneByOne> listener_;
};

}  // namespace lodestar
