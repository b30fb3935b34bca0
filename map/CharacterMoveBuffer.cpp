/*
 * Steers the ring with three indices: write_ is the slot filled next, while oldest_ and newest_
 * bound the steps kept.
 */
#include "map/CharacterMoveBuffer.h"

namespace lodestar {

Ptr<CharacterSnapshot> CharacterSnapshot::create(float x, float y, RoleDirection direction) {
    Ptr<CharacterSnapshot> s = make<CharacterSnapshot>();
    s->x = x;
    s->y = y;
    s->direction = direction;
    return s;
}

void CharacterMoveBuffer::push(Ptr<CharacterSnapshot> snapshot) {
    slots_[size_t(write_)] = std::move(snapshot);
    if (write_ != oldest_) {
        newest_ = (newest_ + 1) % Capacity;
    } else if (write_ != newest_) {
        // The ring is full: the oldest step was overwritten.
        oldest_ = (oldest_ + 1) % Capacity;
        newest_ = (newest_ + 1) % Capacity;
    }
    write_ = (write_ + 1) % Capacity;
}

int CharacterMoveBuffer::size() const {
    // Full differs from empty only in newest_: after 64 pushes write_ and oldest_ are both 0, but
    // newest_ is 63.
    if (write_ == oldest_ && oldest_ == newest_) return 0;
    int d = newest_ - oldest_;
    return (d < 0 ? d + Capacity : d) + 1;
}

CharacterSnapshot* CharacterMoveBuffer::getPreviousStep(int n) const {
    if (StepsPerFollower * n >= size()) return nullptr;
    // Wraps below zero: with newest_ at 5 and n = 1, -15 becomes slot 49.
    int slot = ((newest_ - StepsPerFollower * n) % Capacity + Capacity) % Capacity;
    return slots_[size_t(slot)].get();
}

}  // namespace lodestar
