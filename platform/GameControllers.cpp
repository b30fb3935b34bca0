/*
 * Turns SDL controller events into key events and a stick vector. Each opened pad has an entry
 * under its joystick instance id, holding the buttons it is known to press and its last stick
 * position. handleEvent() keeps these entries current, and getLeftStick() reads them on demand, so
 * stick movement sends no event.
 */
#include "platform/GameControllers.h"

#include <algorithm>
#include <cmath>

#include "platform/EventDispatcher.h"

namespace lodestar {

namespace {
// Relies on the gamepad key codes following SDL's button numbers without gaps, starting at A.
KeyCode buttonKey(int button) {
    return KeyCode(int(KeyCode::KEY_GAMEPAD_A) + button);
}
// Also bounds the shifts into Pad::buttons, and is the end condition of the release loop on
// unplugging.
bool isMappedButton(int button) {
    return button >= 0 && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}
}  // namespace

bool GameControllers::open() {
    if (open_ || refused_) return open_;
    refused_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0;  // asked once, not every frame
    open_ = !refused_;
    return open_;
}

void GameControllers::close() {
    // Reset even when nothing is open, so that a refused open() can be tried again.
    refused_ = false;
    if (!open_) return;
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad.controller);
    pads_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    open_ = false;
}

void GameControllers::handleEvent(const SDL_Event& e, EventDispatcher& dispatcher) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // When a pad is added, `which` is a device index; in the other events it is the
            // instance id used as the map key.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) break;
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (pads_.count(id)) {
                SDL_GameControllerClose(c);  // reported twice (plugged in while starting)
                break;
            }
            pads_[id].controller = c;
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) break;
            // Copied and erased before the releases go out, so a key handler that asks for the
            // count or the stick no longer sees this pad.
            Pad pad = it->second;
            pads_.erase(it);
            SDL_GameControllerClose(pad.controller);
            for (int b = 0; isMappedButton(b); ++b)
                if (pad.buttons & (1u << b)) dispatcher.dispatchKey(buttonKey(b), false);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads_.find(e.cbutton.which);
            if (it == pads_.end() || !isMappedButton(e.cbutton.button)) break;
            bool pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
            unsigned bit = 1u << e.cbutton.button;
            if (bool(it->second.buttons & bit) == pressed) break;  // no change
            // Toggling is enough because the check above let only real changes through.
            it->second.buttons ^= bit;
            dispatcher.dispatchKey(buttonKey(e.cbutton.button), pressed);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(e.caxis.which);
            if (it == pads_.end()) break;
            // The axis reaches -32768, which would give slightly less than -1.
            float v = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) it->second.stick.x = v;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) it->second.stick.y = -v;  // SDL's y is down
            break;
        }
        default:
            break;
    }
}

Vec2 GameControllers::getLeftStick() const {
    Vec2 best;
    float bestLength = 0;
    for (auto& [id, pad] : pads_) {
        float length = pad.stick.length();
        if (length > bestLength) {
            best = pad.stick;
            bestLength = length;
        }
    }
    // This also catches the case without pads, so the division by bestLength below is never by
    // zero. With a dead zone of 0.25, a length of 0.625 becomes (0.625 - 0.25) / 0.75 = 0.5.
    if (bestLength <= kDeadZone) return {};
    // A radial dead zone, then the rest of the travel stretched to 0..1 (a square pad's corners
    // reach past 1: cut back).
    float scaled = std::min(1.0f, (bestLength - kDeadZone) / (1 - kDeadZone));
    return best * (scaled / bestLength);
}

}  // namespace lodestar
