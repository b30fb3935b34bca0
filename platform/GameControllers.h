#pragma once

#include <SDL.h>

#include <map>

#include "platform/Geometry.h"

namespace lodestar {

class EventDispatcher;

// The game controllers plugged in, opened and closed as they come and go. SDL's mapping database
// (built in, extended by the SDL_GAMECONTROLLERCONFIG environment variable) makes every known pad
// look alike. Buttons arrive as key-like events (KeyCode::KEY_GAMEPAD_*); the left stick is read
// as a vector.
class GameControllers {
  public:
    // Share of the stick's travel that counts as resting (worn sticks drift).
    static constexpr float kDeadZone = 0.25f;

    GameControllers() = default;
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;
    ~GameControllers() { close(); }

    // Starts SDL's controller subsystem; the pads already plugged in then report themselves as
    // added. Answers false when SDL cannot (the game then runs without pads; asked again only
    // after close).
    bool open();
    // Closes every pad and stops the subsystem.
    void close();
    bool isOpen() const { return open_; }

    // Handles a controller event (others are ignored): plugging, unplugging, buttons (sent to
    // `dispatcher` as key presses and releases; an unplugged pad releases what it held) and sticks.
    void handleEvent(const SDL_Event& event, EventDispatcher& dispatcher);

    size_t getCount() const { return pads_.size(); }
    // The left stick pushed furthest among the pads, y up: zero inside the dead zone, then rising
    // to length 1 at full travel.
    Vec2 getLeftStick() const;

  private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        Vec2 stick;  // raw, -1..1, y up
        unsigned buttons = 0;
    };
    std::map<SDL_JoystickID, Pad> pads_;
    bool open_ = false;
    bool refused_ = false;
};

}  // namespace lodestar
