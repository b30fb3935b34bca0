#pragma once

#include <functional>
#include <string>

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Node.h"

namespace lodestar {

// The "交易数量" line of the trade panels: a minus button, the quantity on its box and a plus
// button. The quantity stays within 1 and a maximum; holding a button repeats its step every
// RepeatFrames frames, and lifting the finger on it steps once more. Every change is reported.
class QuantityChooser : public Node {
  public:
    enum Tag : int { SubTag = 1, BoxTag, QuantityTag, AddTag };
    static constexpr int RepeatFrames = 5;
    static constexpr float ButtonX = 80;  // the buttons' centres left and right of the quantity

    struct Look {
        std::string sub, add, box;  // frames; no box frame: the quantity stands alone
    };
    static Ptr<QuantityChooser> create(const Look& look, int max, std::function<void(int)> changed);
    bool init(const Look& look, int max, std::function<void(int)> changed);

    int getQuantity() const { return quantity_; }
    // Clamped to 1..max; reported when it changes.
    void setQuantity(int quantity);
    void setMax(int max);
    int getMax() const { return max_; }
    void update(float dt) override;

  private:
    Button* sub_ = nullptr;
    Button* add_ = nullptr;
    Label* figure_ = nullptr;
    int quantity_ = 1;
    int max_ = 1;
    int heldFrames_ = 0;
    std::function<void(int)> changed_;
};

}  // namespace lodestar
