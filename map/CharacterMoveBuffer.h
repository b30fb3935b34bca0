#pragma once

#include <array>

#include "map/InitPosition.h"
#include "platform/Ref.h"

namespace lodestar {

// Where the leader stood, and which way it looked, before one step.
class CharacterSnapshot : public Ref {
  public:
    static Ptr<CharacterSnapshot> create(float x, float y, RoleDirection direction);
    float x = 0, y = 0;
    RoleDirection direction = South;
};

// The leader's last 64 steps, so the followers tread where the leader trod 20 and 40 steps ago.
// A fixed ring: pushing never allocates beyond the snapshot itself.
class CharacterMoveBuffer : public Ref {
  public:
    static constexpr int Capacity = 64;
    static constexpr int StepsPerFollower = 20;

    static Ptr<CharacterMoveBuffer> create() { return make<CharacterMoveBuffer>(); }

    void push(Ptr<CharacterSnapshot> snapshot);
    int size() const;
    // The step 20 x n before the newest, or null when the ring does not reach back that far.
    CharacterSnapshot* getPreviousStep(int n) const;
    // The oldest step kept (null when empty).
    CharacterSnapshot* getOldest() const { return slots_[size_t(oldest_)].get(); }

  private:
    std::array<Ptr<CharacterSnapshot>, Capacity> slots_;
    int oldest_ = 0, newest_ = 0, write_ = 0;
};

}  // namespace lodestar
