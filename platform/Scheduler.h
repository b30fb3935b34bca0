#pragma once

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace lodestar {

// Per-frame updates and timers, keyed by an owner pointer (a node, or any object of the game).
// Pausing an owner freezes the updates and timers it has at that moment; ones scheduled on it
// while it is paused run (the game pauses its scene while a menu has control, and still runs
// curtains and timers on that scene). Everything may be scheduled or unscheduled from inside a
// callback; removals take effect at once, additions from the next frame.
class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    // Calls `callback(dt)` every frame; lower priorities first, equal ones in scheduling order.
    void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(const void* target);
    // A timer: first fires after `delay` (or `interval` when delay is 0), then every `interval`
    // seconds (0 = every frame), `repeat` more times. The callback gets the time since the last call.
    // Scheduling an existing key again replaces that timer.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    void unscheduleAll();
    // Timers that will still fire (scheduled, not paused); per-frame updates are not counted.
    size_t getNumberOfActiveTimers() const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Multiplies the frame time handed to everything (1 = real time).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

  private:
    struct UpdateEntry {
        const void* target;
        int priority;
        bool paused;
        bool removed;
        Callback callback;
    };
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;
        float delay;
        bool paused;
        bool removed;
        bool useDelay;
        float elapsed;
        unsigned timesExecuted;
    };
    bool fire(size_t timerIndex);
    void compact();
    std::vector<UpdateEntry> updates_;
    std::vector<Timer> timers_;
    bool updating_ = false;
    float timeScale_ = 1;
};

}  // namespace lodestar
