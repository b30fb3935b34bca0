/*
 * Keeps a number between 1 and max_ and reports its changes. Button releases, held buttons and
 * setMax() all go through setQuantity(), the one place that clamps, redraws and reports.
 */
#include "commerce/QuantityChooser.h"

#include <algorithm>

#include "menus/MenuWidgets.h"

namespace lodestar {

Ptr<QuantityChooser> QuantityChooser::create(const Look& look, int max, std::function<void(int)> changed) {
    return createWithInit<QuantityChooser>(look, max, std::move(changed));
}

bool QuantityChooser::init(const Look& look, int max, std::function<void(int)> changed) {
    // A maximum below 1 would give std::clamp an inverted range, which is undefined.
    max_ = std::max(1, max);
    changed_ = std::move(changed);
    Ptr<Button> sub = menu::button(
        look.sub, menu::PressSound, [this](Button*) { setQuantity(quantity_ - 1); }, Vec2(-ButtonX, 0));
    Ptr<Button> add = menu::button(
        look.add, menu::PressSound, [this](Button*) { setQuantity(quantity_ + 1); }, Vec2(ButtonX, 0));
    Ptr<Label> figure = menu::label("1", 22, menu::TextBrown);
    if (!sub || !add || !figure) return false;
    if (!look.box.empty()) addChild(menu::sprite(look.box), 0, BoxTag);
    sub_ = sub.get();
    add_ = add.get();
    figure_ = figure.get();
    addChild(sub, 1, SubTag);
    addChild(add, 1, AddTag);
    addChild(figure, 1, QuantityTag);
    scheduleUpdate();
    return true;
}

void QuantityChooser::setQuantity(int quantity) {
    quantity = std::clamp(quantity, 1, max_);
    if (quantity == quantity_) return;
    quantity_ = quantity;
    figure_->setString(std::to_string(quantity_));
    // Called last, so a listener that asks getQuantity() already gets the new value.
    if (changed_) changed_(quantity_);
}

void QuantityChooser::setMax(int max) {
    max_ = std::max(1, max);
    // Clamps again: with 7 chosen and a new maximum of 3, the quantity drops to 3 and is reported.
    setQuantity(quantity_);
}

void QuantityChooser::update(float) {
    // Plus wins when both buttons are held.
    int step = add_->isPressed() ? 1 : sub_->isPressed() ? -1 : 0;
    if (step == 0) {
        heldFrames_ = 0;
        return;
    }
    // The first repeat comes on the fifth held frame, the next on the tenth.
    if (++heldFrames_ % RepeatFrames == 0) setQuantity(quantity_ + step);
}

}  // namespace lodestar
