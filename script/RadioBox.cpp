/*
 * Turns the options of a RadioEntity into a column of buttons and a click into an index. The
 * callback of button i closes the box and then hands i to the entity, which radio_ keeps alive
 * while the box is open.
 */
#include "script/RadioBox.h"

#include "core/GameGlobals.h"
#include "platform/Label.h"

namespace lodestar {

Ptr<RadioBox> RadioBox::create(RadioEntity* radio) {
    return createWithInit<RadioBox>(radio);
}

bool RadioBox::init(RadioEntity* radio) {
    if (!radio) return false;
    radio_ = Ptr<RadioEntity>(radio);
    holdAtlas(CommonAtlas);
    const auto& options = radio->getOptions();
    const float n = float(options.size());
    for (size_t i = 0; i < options.size(); ++i) {
        Ptr<Label> label = Label::createWithTTF(options[i]->getText(), SysFont, LabelFontSize);
        auto pick = [this, i](Button*) { choose(i); };
        Ptr<Button> button = Button::create("UI_Radio01.png", pick);
        // Without its picture the option is still a button, the size of its label.
        if (!button) button = Button::createWithSize(label ? label->getContentSize() : Size(), pick);
        // Positions go down by OptionStep from half a step times the count: three options sit at
        // 120, 40 and -40.
        button->setPosition(0, OptionStep / 2 * n - OptionStep * float(i));
        if (label) {
            Size size = button->getContentSize();
            label->setPosition(size.width / 2, size.height / 2);
            button->addChild(label);
        }
        buttons_.push_back(button.get());
        addChild(button);
    }
    return true;
}

void RadioBox::show() {
    centreOnWindow();
    addToRunningScene();
}

void RadioBox::choose(size_t index) {
    // The removal below may release the last other reference to the box, while radio_ is still
    // needed.
    Ptr<RadioBox> keep(this);
    // Read while the box is still attached, because the scene is found through its parents.
    Scene* scene = getScene();
    removeFromParent();
    radio_->execEnd(scene, index);
}

}  // namespace lodestar
