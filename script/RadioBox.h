#pragma once

#include <vector>

#include "platform/Button.h"
#include "script/ModalBox.h"
#include "script/RadioEntity.h"

namespace lodestar {

// The choice box: one button per option, the first on top. Picking one closes the box and runs
// that option.
class RadioBox : public ModalBox {
  public:
    static constexpr float OptionStep = 80, LabelFontSize = 28;

    static Ptr<RadioBox> create(RadioEntity* radio);
    bool init(RadioEntity* radio);

    // Centres the box on the running scene (the game scene's play counter is left alone).
    void show();

    // Option i's button (its label is the button's child).
    Button* getOptionButton(size_t index) const {
        return index < buttons_.size() ? buttons_[index] : nullptr;
    }
    size_t getOptionCount() const { return buttons_.size(); }

  private:
    void choose(size_t index);

    Ptr<RadioEntity> radio_;
    std::vector<Button*> buttons_;  // children of the box
};

}  // namespace lodestar
