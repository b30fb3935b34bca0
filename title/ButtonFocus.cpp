/*
 * Turns move, confirm and back input into a highlight over a list of buttons and a call of the
 * highlighted one's action. The buttons are held as plain pointers, so they must live as long as
 * their entries or be cleared first.
 */
#include "title/ButtonFocus.h"

#include "platform/Director.h"
#include "platform/EventDispatcher.h"

namespace lodestar {

void ButtonFocus::listen(Node* owner, std::function<void()> onBack) {
    // A second call replaces the listener, so one key is not answered twice.
    stopListening();
    listener_ = EventListenerInput::addTo(owner);
    // The top screen answers the keys; the title underneath must not hear them too.
    listener_->setSwallowActions(true);
    listener_->onMove = [this](Vec2 step, Event*) { move(step.x > 0 || step.y < 0 ? 1 : -1); };
    listener_->onConfirm = [this](Event*) { press(); };
    if (onBack) listener_->onBack = [back = std::move(onBack)](Event*) { back(); };
}

void ButtonFocus::stopListening() {
    if (!listener_) return;
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    listener_ = nullptr;
}

void ButtonFocus::clear() {
    entries_.clear();
    index_ = -1;
}

void ButtonFocus::add(Button* button, std::function<void()> press) {
    if (button) entries_.push_back({button, std::move(press)});
}

Button* ButtonFocus::current() const {
    return index_ >= 0 && index_ < int(entries_.size()) ? entries_[size_t(index_)].button : nullptr;
}

void ButtonFocus::highlight(Button* button) {
    // A button that is not in the list leaves the highlight where it was.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].button == button) index_ = int(i);
    show();
}

void ButtonFocus::move(int delta) {
    const int n = int(entries_.size());
    if (n == 0) return;
    // Without a highlight the first step lands on an end of the list. With four buttons, forward
    // gives (-1 + 1 + 4) % 4 = 0 and back gives (0 - 1 + 4) % 4 = 3.
    int at = index_ < 0 ? (delta > 0 ? -1 : 0) : index_;
    // After n tries every button was disabled, and index_ stays unchanged.
    for (int tries = 0; tries < n; ++tries) {
        at = (at + delta + n) % n;
        if (entries_[size_t(at)].button->isEnabled()) {
            index_ = at;
            break;
        }
    }
    show();
}

void ButtonFocus::press() {
    Button* button = current();
    if (!button || !button->isEnabled()) return;
    // The press may rebuild the screen and with it this list: run a copy.
    std::function<void()> action = entries_[size_t(index_)].press;
    if (action) action();
}

void ButtonFocus::show() {
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i].button->setColor(int(i) == index_ ? HighlightTint : Color3B::WHITE);
}

}  // namespace lodestar
