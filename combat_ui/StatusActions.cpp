/*
 * Shows a value as a cropped bar picture, and animates such a bar or a number label over time.
 * Both actions place the value on a straight line between two ends by the progress t; the label
 * action is given both ends, while the bar action reads its start from the bar.
 */
#include "combat_ui/StatusActions.h"

#include <algorithm>

#include "platform/Label.h"
#include "platform/SpriteFrameCache.h"

namespace lodestar {

Ptr<StatusBar> StatusBar::create(const std::string& frameName, float fullWidth) {
    Ptr<StatusBar> bar = make<StatusBar>();
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame || !bar->initWithSpriteFrame(frame)) return nullptr;
    bar->setAnchorPoint(Vec2(0, 0));
    bar->fullWidth_ = fullWidth;
    // Must follow the line that sets fullWidth_, since the width is clamped to it.
    bar->setVisibleWidth(fullWidth);
    return bar;
}

void StatusBar::setVisibleWidth(float width) {
    visibleWidth_ = std::clamp(width, 0.f, fullWidth_);
    // The picture may be drawn at another size than the bar's: crop in the picture's own units.
    const Size size = getContentSize();
    // A picture 200 wide for a bar of 100 gives scale 2, so a visible width of 50 crops at 100.
    const float scale = fullWidth_ > 0 ? size.width / fullWidth_ : 1.f;
    setCropRect(Rect(0, 0, visibleWidth_ * scale, size.height));
}

float StatusBar::widthFor(int value, int maximum) const {
    if (maximum <= 0) return 0;
    // On a bar 204 wide, 30 of 120 gives 51.
    return fullWidth_ * float(std::clamp(value, 0, maximum)) / float(maximum);
}

Ptr<StatusLabelAction> StatusLabelAction::create(float duration, int from, int to) {
    Ptr<StatusLabelAction> a = make<StatusLabelAction>();
    a->initWithDuration(duration);
    a->from_ = from;
    a->to_ = to;
    return a;
}

void StatusLabelAction::update(float t) {
    if (auto* label = dynamic_cast<Label*>(target_)) {
        // The cast drops the fraction, so the count lags towards from_: 100 to 75 at half time
        // shows 88.
        const int shown = from_ + int(float(to_ - from_) * t);
        label->setString(std::to_string(t >= 1.f ? to_ : shown));
    }
}

Ptr<StatusProgressAction> StatusProgressAction::create(float duration, float width) {
    Ptr<StatusProgressAction> a = make<StatusProgressAction>();
    a->initWithDuration(duration);
    a->to_ = width;
    return a;
}

void StatusProgressAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not in create(), so an action queued behind others continues from the
    // width they left.
    if (auto* bar = dynamic_cast<StatusBar*>(target)) from_ = bar->getVisibleWidth();
}

void StatusProgressAction::update(float t) {
    if (auto* bar = dynamic_cast<StatusBar*>(target_)) bar->setVisibleWidth(from_ + (to_ - from_) * t);
}

}  // namespace lodestar
