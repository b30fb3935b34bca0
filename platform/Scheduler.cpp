/*
 * Runs per-frame callbacks in priority order, then interval timers, from a single update call.
 * Entries belong to an opaque target pointer that is only compared; timers also carry a key, and
 * scheduling the same target and key again replaces the old timer. Callbacks may schedule and
 * unschedule freely: while updating_ is set, removal only marks an entry and additions go to the
 * end, so the indices in use stay valid. The marked entries are erased by compact once the loops
 * are done.
 */
#include "platform/Scheduler.h"

#include <algorithm>

namespace lodestar {

namespace {
// Frame times are sums of floats: a timer due at 0.5 s fires on the frame that reaches 0.5 s
// within this margin, not one frame later.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
    for (auto& u : updates_) {
        if (u.target == target && !u.removed) {
            u.removed = true;  // re-scheduling replaces the old entry
        }
    }
    UpdateEntry entry{target, priority, paused, false, std::move(callback)};
    if (updating_) {
        // Inserting would disturb the running loop; new entries go last and are sorted afterwards.
        updates_.push_back(std::move(entry));
        return;
    }
    // Lower priorities run first, and an equal one goes after those already there: adding 0 to 0,
    // 0, 5 puts it third.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const UpdateEntry& u) { return p < u.priority; });
    updates_.insert(pos, std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& u : updates_)
        if (u.target == target) u.removed = true;
    if (!updating_) compact();
}

// Negative intervals and delays count as 0. The delay replaces the interval for the first firing
// only, and a delay of 0 means the first firing waits one interval.
void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.removed = true;
    timers_.push_back(Timer{target, key, std::move(callback), std::max(0.0f, interval), repeat,
                            std::max(0.0f, delay), paused, false, delay > 0, 0.0f, 0});
    if (!updating_) compact();
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.removed = true;
    if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& t : timers_)
        if (t.target == target) t.removed = true;
    for (auto& u : updates_)
        if (u.target == target) u.removed = true;
    if (!updating_) compact();
}

// Counts timers only; per-frame update entries are not included.
size_t Scheduler::getNumberOfActiveTimers() const {
    return size_t(std::count_if(timers_.begin(), timers_.end(),
                                [](const Timer& t) { return !t.removed && !t.paused; }));
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_)
        t.removed = true;
    for (auto& u : updates_)
        u.removed = true;
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return !t.removed && t.target == target && t.key == key; });
}

void Scheduler::pauseTarget(const void* target) {
    for (auto& t : timers_)
        if (t.target == target) t.paused = true;
    for (auto& u : updates_)
        if (u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    for (auto& t : timers_)
        if (t.target == target) t.paused = false;
    for (auto& u : updates_)
        if (u.target == target) u.paused = false;
}

// True only if the target has at least one live entry and all of them are paused; a target with
// nothing scheduled answers false.
bool Scheduler::isTargetPaused(const void* target) const {
    bool any = false;
    for (auto& t : timers_)
        if (t.target == target && !t.removed) {
            if (!t.paused) return false;
            any = true;
        }
    for (auto& u : updates_)
        if (u.target == target && !u.removed) {
            if (!u.paused) return false;
            any = true;
        }
    return any;
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;
    // The count is fixed beforehand, so updates added by a callback wait for the next call.
    size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (updates_[i].removed || updates_[i].paused) continue;
        Callback cb = updates_[i].callback;  // the entry may be replaced while it runs
        cb(dt);
    }
    // Taken after the update callbacks, so a timer they scheduled already counts this frame's dt.
    // One scheduled by a timer callback starts with the next call.
    size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        if (timers_[i].removed || timers_[i].paused) continue;
        // With an interval of 0.1, a frame of 0.35 fires three times and carries 0.05 over.
        // Whatever the 1000-firing limit leaves undone also stays in elapsed.
        timers_[i].elapsed += dt;
        // Catch up when one frame spans several intervals, but never spin on a zero interval.
        for (int guard = 0; guard < 1000 && fire(i); ++guard) {
        }
    }
    updating_ = false;
    compact();
    // Puts entries appended during the loop in their place, restoring the order that
    // scheduleUpdate's binary search relies on.
    std::stable_sort(updates_.begin(), updates_.end(),
                     [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
}

// Fires timer i once if it is due; answers whether it may be due again within this frame.
bool Scheduler::fire(size_t i) {
    Timer& t = timers_[i];
    if (t.removed || t.paused) return false;
    float due = t.useDelay ? t.delay : t.interval;
    if (t.elapsed + kTimeEpsilon < due) return false;
    float since = t.elapsed;
    // A zero interval fires once per frame and is handed all the time since its last firing; other
    // firings are handed their nominal delay or interval.
    bool zeroInterval = !t.useDelay && t.interval <= 0;
    t.elapsed = zeroInterval ? 0 : std::max(0.0f, t.elapsed - due);
    t.useDelay = false;
    ++t.timesExecuted;
    // The first firing is not a repeat: a repeat of 2 fires three times.
    bool finished = t.repeat != REPEAT_FOREVER && t.timesExecuted > t.repeat;
    // Marked before the callback runs, so isScheduled already answers false inside the last firing
    // and the callback can schedule the same key anew.
    if (finished) t.removed = true;
    Callback cb = t.callback;  // `t` may move when the callback schedules more timers
    cb(zeroInterval ? since : due);
    if (finished || zeroInterval) return false;
    // Looked up again by index, since the callback may have moved the timers or removed this one.
    const Timer& after = timers_[i];
    return !after.removed && after.interval > 0;
}

// Erasing shifts the later entries, so this must not run while update is looping over them by
// index.
void Scheduler::compact() {
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
    std::erase_if(updates_, [](const UpdateEntry& u) { return u.removed; });
}

}  // namespace lodestar
