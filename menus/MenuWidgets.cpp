/*
 * Builds the small pieces that menu screens share, such as sprites, sounding buttons, system-font
 * labels and proportional bars, and plays their sounds. The makers return objects without a
 * parent, so the caller adds them; addBar adds its own parts to the parent it is given.
 */
#include "menus/MenuWidgets.h"

#include <algorithm>

#include "core/GameGlobals.h"
#include "core/GameRand.h"
#include "core/LoadManager.h"

namespace lodestar::menu {

Ptr<Sprite> sprite(const std::string& frame, Vec2 position) {
    Ptr<Sprite> s = Sprite::createWithSpriteFrameName(frame);
    // The empty sprite stands in for a missing frame, so callers can use the result without a null
    // check, as the next line does.
    if (!s) s = Sprite::create();
    s->setPosition(position);
    return s;
}

Ptr<Button> button(const std::string& frame, const char* sound, Button::Callback callback, Vec2 position) {
    Ptr<Button> b = Button::create(frame, std::move(callback));
    if (!b) return nullptr;
    b->setSoundName(LoadManager::audioPath(sound));
    b->setPosition(position);
    return b;
}

Ptr<Label> label(const std::string& text, float size, const Color4B& colour, Vec2 position, Vec2 anchor) {
    Ptr<Label> l = Label::createWithTTF(text, SysFont, size);
    if (!l) return nullptr;
    l->setTextColor(colour);
    l->setAnchorPoint(anchor);
    l->setPosition(position);
    return l;
}

void playSound(const char* sound) {
    LoadManager::getInstance()->playSoundEffect(sound);
}

Ptr<Label> hintLine() {
    // An empty tip list is handled first, since 0 to size - 1 would hold no valid index; the label
    // is then blank.
    std::string tip = Hints.empty() ? std::string() : Hints[size_t(gameRand(0, int(Hints.size()) - 1))];
    return label(tip, 20, HintColour, Vec2(HintX, HintY), Vec2::ANCHOR_MIDDLE_LEFT);
}

void addBar(Node& parent, const std::string& background, const std::string& fill, float full, Vec2 at,
            int value, int maximum, int tag, float figureSize) {
    constexpr float MinWidth = 10;
    parent.addChild(sprite(background, at), 1);
    Ptr<Sprite> bar = sprite(fill, at - Vec2(full / 2, 0));
    bar->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    // With full 200, a value of 50 out of 200 gives width 50 and scale 0.25; 0 out of 200 is
    // raised to 10, scale 0.05. A maximum of 0 skips the division. `full` must be at least 10,
    // because std::clamp needs its lower bound not above its upper one.
    float width = maximum > 0 ? full * float(value) / float(maximum) : 0;
    bar->setScaleX(std::clamp(width, MinWidth, full) / full);
    parent.addChild(bar, 2);
    parent.addChild(
        label(std::to_string(value) + "/" + std::to_string(maximum), figureSize, Color4B::WHITE, at), 3, tag);
}

Vec2 closeButtonPosition(const Node& button) {
    Size s = button.getContentSize();
    // A 40 by 40 button lands at (550 - 10 - 20, 300 - 10 - 20) = (520, 270). This is its centre,
    // so the button must keep a middle anchor.
    return {WindowHalfWidth - CloseInset - s.width / 2, WindowHalfHeight - CloseInset - s.height / 2};
}

}  // namespace lodestar::menu
