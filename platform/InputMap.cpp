/*
 * Turns key codes into game actions and into the direction held, both out of one table of
 * bindings. The constructor fills the table, and bind and unbind change it later. getDirection
 * asks getAction about the keys that are down, so a new binding or the typing rule reaches the
 * direction too.
 */
#include "platform/InputMap.h"

#include "platform/Director.h"
#include "platform/TextField.h"

namespace lodestar {

namespace {
// A range test: it counts on the gamepad codes lying in one unbroken run of KeyCode from A to the
// d-pad's right. A controller code outside that run would be muted as typing.
bool isControllerKey(KeyCode key) {
    return int(key) >= int(KeyCode::KEY_GAMEPAD_A) && int(key) <= int(KeyCode::KEY_GAMEPAD_DPAD_RIGHT);
}

bool isTyping(KeyCode key) {
    return !isControllerKey(key) && TextField::getAttached();
}

// Shorter vectors pass unchanged, so a stick pushed half way keeps half its strength, and a zero
// length does not reach the division.
Vec2 cutToUnit(Vec2 v) {
    float length = v.length();
    return length > 1 ? v * (1 / length) : v;
}
}  // namespace

Ptr<InputMap> InputMap::create() {
    return make<InputMap>();
}

InputMap::InputMap() {
    using K = KeyCode;
    using A = InputAction;
    for (K k : {K::KEY_RETURN, K::KEY_KP_ENTER, K::KEY_SPACE, K::KEY_GAMEPAD_A})
        bind(k, A::Confirm);
    for (K k : {K::KEY_ESCAPE, K::KEY_GAMEPAD_B})
        bind(k, A::Back);
    for (K k : {K::KEY_MENU, K::KEY_GAMEPAD_START})
        bind(k, A::Menu);
    for (K k : {K::KEY_UP_ARROW, K::KEY_W, K::KEY_GAMEPAD_DPAD_UP})
        bind(k, A::Up);
    for (K k : {K::KEY_DOWN_ARROW, K::KEY_S, K::KEY_GAMEPAD_DPAD_DOWN})
        bind(k, A::Down);
    for (K k : {K::KEY_LEFT_ARROW, K::KEY_A, K::KEY_GAMEPAD_DPAD_LEFT})
        bind(k, A::Left);
    for (K k : {K::KEY_RIGHT_ARROW, K::KEY_D, K::KEY_GAMEPAD_DPAD_RIGHT})
        bind(k, A::Right);
}

void InputMap::bind(KeyCode key, InputAction action) {
    bindings_[key] = action;
}

void InputMap::unbind(KeyCode key) {
    bindings_.erase(key);
}

std::optional<InputAction> InputMap::getAction(KeyCode key) const {
    auto it = bindings_.find(key);
    // Unbound and typed keys give the same empty answer.
    if (it == bindings_.end() || isTyping(key)) return std::nullopt;
    return it->second;
}

Vec2 InputMap::stepOf(InputAction action) {
    switch (action) {
        case InputAction::Up:
            return {0, 1};
        case InputAction::Down:
            return {0, -1};
        case InputAction::Left:
            return {-1, 0};
        case InputAction::Right:
            return {1, 0};
        default:
            return {};
    }
}

Vec2 InputMap::getDirection() const {
    Director* director = Director::getInstance();
    // Each way counts once, however many keys push it.
    bool up = false, down = false, left = false, right = false;
    for (KeyCode key : director->getEventDispatcher()->getKeysDown()) {
        auto action = getAction(key);
        if (!action) continue;
        up |= *action == InputAction::Up;
        down |= *action == InputAction::Down;
        left |= *action == InputAction::Left;
        right |= *action == InputAction::Right;
    }
    // Opposite ways cancel: Left with Right gives x = 0. Up with Right gives (1, 1), normalised to
    // about (0.71, 0.71).
    Vec2 keys = Vec2(float(right) - float(left), float(up) - float(down)).getNormalized();
    // The virtual stick is cut before the sum as well, so one set to (3, 0) weighs no more than
    // (1, 0) and a Left key still cancels it.
    return cutToUnit(keys + director->getGameControllers()->getLeftStick() + cutToUnit(virtualStick_));
}

}  // namespace lodestar
