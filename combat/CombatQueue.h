#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Ref.h"

namespace lodestar {

class CombatItem;
class CombatPresenter;

// One entry of the turn queue: a fighter with its action time (AT) and the ticks it takes to
// spend it. The ticks are fixed when the entry is made; spending them uses the live speed.
class QueueItem : public Ref {
  public:
    // A fresh entry with an AT drawn from 1800 to 2300.
    static Ptr<QueueItem> create(Ptr<CombatItem> fighter);
    static Ptr<QueueItem> create(Ptr<CombatItem> fighter, int at);

    void calculateAT();
    void reduceAT(int n);

    const Ptr<CombatItem>& getFighter() const { return fighter_; }
    int getAT() const { return at_; }
    int getTicks() const { return ticks_; }

  private:
    int64_t speedStep() const;

    Ptr<CombatItem> fighter_;
    int at_ = 0;
    int ticks_ = 0;
};

// True when a acts before b: fewer ticks, or as many ticks and less AT.
bool QueueItem_CombatCompare(const QueueItem& a, const QueueItem& b);

// The turn order. The front entry is the fighter acting now; it stays at the front until its
// action has been shown. Every change is remembered until the screen has been refreshed.
class CombatQueue : public Ref {
  public:
    static Ptr<CombatQueue> create() { return make<CombatQueue>(); }

    void insert(Ptr<QueueItem> entry);
    void remove(size_t index);
    void remove(const CombatItem* fighter);
    void resort(const CombatItem* fighter);

    // The presenter shows the queue; every current entry is handed over and the changes cleared.
    void setWidget(CombatPresenter* presenter);
    // Lets the presenter show the changes since the last refresh, then runs `then` (may be empty).
    void refreshWidget(std::function<void()> then);

    const std::vector<Ptr<QueueItem>>& entries() const { return entries_; }
    const std::vector<Ptr<QueueItem>>& changes() const { return changed_; }
    bool empty() const { return entries_.empty(); }
    const Ptr<QueueItem>& front() const { return entries_.front(); }
    bool contains(const CombatItem* fighter) const;

  private:
    std::vector<Ptr<QueueItem>> entries_;
    std::vector<Ptr<QueueItem>> changed_;
    CombatPresenter* presenter_ = nullptr;
};

}  // namespace lodestar
