#pragma once

#include <string>

#include "platform/Action.h"
#include "platform/Sprite.h"

namespace lodestar {

// A bar picture shown up to a visible width from its left edge (HP, MP and AP bars).
class StatusBar : public Sprite {
  public:
    // Null when the frame is missing.
    static Ptr<StatusBar> create(const std::string& frameName, float fullWidth);
    float getVisibleWidth() const { return visibleWidth_; }
    void setVisibleWidth(float width);
    // The width that shows value out of maximum (empty for a maximum of 0 or less).
    float widthFor(int value, int maximum) const;

  private:
    float fullWidth_ = 0;
    float visibleWidth_ = 0;
};

// Counts a label's number from one value to another.
class StatusLabelAction : public ActionInterval {
  public:
    static Ptr<StatusLabelAction> create(float duration, int from, int to);
    void update(float t) override;

  private:
    int from_ = 0, to_ = 0;
};

// Moves a bar's visible width from where it is to the given width.
class StatusProgressAction : public ActionInterval {
  public:
    static Ptr<StatusProgressAction> create(float duration, float width);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float from_ = 0, to_ = 0;
};

}  // namespace lodestar
