#pragma once

#include <functional>
#include <vector>

#include "platform/Node.h"

namespace lodestar {

class CombatItem;
class QueueItem;

// The turn-order column at the left edge: one framed head per queue entry, the acting one on top.
// A change animates in three phases of 0.2 s: leaving entries fade out, staying ones move to their
// new slots, new ones slide in from the right while fading in.
class CombatQueueWidget : public Node {
  public:
    static constexpr float PhaseSeconds = 0.2f, SlideFrom = 50, SlotOverlap = 12;
    static constexpr int EntryZOrder = 1, HighlightZOrder = 2;

    static Ptr<CombatQueueWidget> create(float screenHeight);
    bool init(float screenHeight);

    // The entries at once, without animation.
    void show(const std::vector<Ptr<QueueItem>>& entries);
    // Animates from the shown entries to these, then runs `then` (may be empty).
    void refresh(const std::vector<Ptr<QueueItem>>& entries, std::function<void()> then);

    // The fighters in the order the column shows them (tests, the end of an animation).
    std::vector<const CombatItem*> getShownOrder() const;
    Node* getEntryNode(size_t index) const;
    Vec2 slotPosition(size_t index) const;

  private:
    Ptr<Node> makeEntry(const QueueItem& entry) const;

    struct Shown {
        Ptr<QueueItem> item;
        Node* node = nullptr;  // child
    };
    std::vector<Shown> shown_;
    float screenHeight_ = 0;
    float slotStep_ = 60;
    float columnX_ = 42;
};

}  // namespace lodestar
