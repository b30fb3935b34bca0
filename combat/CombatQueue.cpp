#include "combat/CombatQueue.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "combat/CombatItem.h"
#include "combat/CombatPresenter.h"
#include "core/GameRand.h"

namespace lodestar {

Ptr<QueueItem> QueueItem::create(Ptr<CombatItem> fighter) {
    return create(std::move(fighter), gameRand(1800, 2300));
}

Ptr<QueueItem> QueueItem::create(Ptr<CombatItem> fighter, int at) {
    Ptr<QueueItem> entry = make<QueueItem>();
    entry->fighter_ = std::move(fighter);
    entry->at_ = at;
    entry->calculateAT();
    return entry;
}

// A negative speed from the data counts as 0, so a tick always spends at least 20 AT. In 64 bits:
// a speed near the top of the int range (a damaged save) must not wrap around.
int64_t QueueItem::speedStep() const {
    return int64_t(std::max(fighter_->getAttribute(CharacterAttr::Speed), 0)) + 20;
}

void QueueItem::calculateAT() {
    ticks_ = int(at_ / speedStep());
}

void QueueItem::reduceAT(int n) {
    ticks_ -= n;
    at_ = int(std::clamp<int64_t>(int64_t(at_) - int64_t(n) * speedStep(), INT32_MIN, INT32_MAX));
}

bool QueueItem_CombatCompare(const QueueItem& a, const QueueItem& b) {
    if (a.getTicks() != b.getTicks()) return a.getTicks() < b.getTicks();
    return a.getAT() < b.getAT();
}

void CombatQueue::insert(Ptr<QueueItem> entry) {
    auto at = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Ptr<QueueItem>& e) { return QueueItem_CombatCompare(*entry, *e); });
    entries_.insert(at, entry);
    changed_.push_back(std::move(entry));
}

void CombatQueue::remove(size_t index) {
    if (index >= entries_.size()) return;
    changed_.push_back(entries_[index]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void CombatQueue::remove(const CombatItem* fighter) {
    for (size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i]->getFighter().get() == fighter) remove(i);
    }
}

bool CombatQueue::contains(const CombatItem* fighter) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Ptr<QueueItem>& e) { return e->getFighter().get() == fighter; });
}

void CombatQueue::resort(const CombatItem* fighter) {
    // The front entry is the turn being played and is dropped by position when it has been shown,
    // so it never moves: only a later entry of the fighter is re-placed.
    size_t i = 1;
    while (i < entries_.size() && entries_[i]->getFighter().get() != fighter)
        ++i;
    if (i >= entries_.size()) return;
    entries_[i]->calculateAT();
    const size_t start = i;
    while (i + 1 < entries_.size() && QueueItem_CombatCompare(*entries_[i + 1], *entries_[i])) {
        std::swap(entries_[i], entries_[i + 1]);
        ++i;
    }
    while (i > 1 && QueueItem_CombatCompare(*entries_[i], *entries_[i - 1])) {
        std::swap(entries_[i], entries_[i - 1]);
        --i;
    }
    if (i != start) changed_.push_back(entries_[i]);
}

void CombatQueue::setWidget(CombatPresenter* presenter) {
    presenter_ = presenter;
    changed_.clear();
    if (presenter_) presenter_->showQueue(entries_);
}

void CombatQueue::refreshWidget(std::function<void()> then) {
    std::vector<Ptr<QueueItem>> changes;
    changes.swap(changed_);
    if (presenter_) {
        presenter_->refreshQueue(entries_, changes, std::move(then));
    } else if (then) {
        then();
    }
    // The buffer goes back with its room for the next turn's changes, unless new ones came meanwhile.
    if (changed_.empty()) {
        changes.clear();
        changed_.swap(changes);
    }
}

}  // namespace lodestar
