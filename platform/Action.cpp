/*
 * Turns frame time into node changes, by single actions and by actions that contain others. A
 * timed action adds up dt and passes update a progress from 0 to 1; sequences, spawns and repeats
 * turn that progress back into seconds and hand each child its own share. Children that never end
 * have no such progress, so they are driven by step instead. Sequence, Spawn and Repeat give a
 * finished child update(1) and then stop, and record what is still running so that their own stop
 * leaves finished children alone.
 */
#include "platform/Action.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"

namespace lodestar {

namespace {
float progress(double time, double duration) {
    // A zero length counts as complete, which also avoids dividing by zero.
    if (duration <= 0) return 1;
    return float(std::clamp(time / duration, 0.0, 1.0));
}
}  // namespace

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // The end is passed as exactly 1 even when the sum falls short: with a duration of 1 and
    // 0.999995 elapsed, update gets 1. isDone uses the same test, so the action finishes on that
    // frame.
    update(elapsed_ + TIME_EPSILON >= duration_ ? 1.0f : progress(elapsed_, duration_));
}

bool ActionInterval::isDone() const {
    return elapsed_ + TIME_EPSILON >= duration_;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_) return;
    done_ = true;
    update(1);
}

// ---- ActionGroup

void ActionGroup::step(float dt) {
    // duration_ counts just the finite children, so an endless group cannot work from a fraction
    // and passes on the elapsed time itself.
    if (!endless_) return ActionInterval::step(dt);
    elapsed_ += dt;
    advanceTo(elapsed_, dt);
}

void ActionGroup::update(float t) {
    // The end is pushed slightly past duration_, since rounding to float could leave it short of
    // the last child's end.
    advanceTo(t >= 1.0f ? double(duration_) + TIME_EPSILON : double(t) * duration_, 0);
}

bool ActionGroup::isDone() const {
    return !endless_ && ActionInterval::isDone();
}

// ---- Sequence

Ptr<Sequence> Sequence::create(std::vector<Ptr<Action>> actions) {
    return createWithInit<Sequence>(std::move(actions));
}

bool Sequence::init(std::vector<Ptr<Action>> actions) {
    std::erase_if(actions, [](const Ptr<Action>& a) { return !a; });
    actions_ = std::move(actions);
    double t = 0;
    for (auto& a : actions_) {
        // Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3.
        starts_.push_back(t);
        float d = a->getDuration();
        if (std::isinf(d)) {
            endless_ = true;
            break;  // nothing after an endless child ever runs
        }
        t += d;
    }
    // Drops the children after an endless one, keeping actions_ and starts_ the same length.
    actions_.resize(starts_.size());
    duration_ = float(t);
    return true;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    fed_ = 0;
}

void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::advanceTo(double time, float) {
    // Loops because one long frame can end several children. With children of 0.5 s and 1 s and
    // time 0.7, the first gets update(1) and stop, then the second starts and gets progress 0.2.
    while (current_ < actions_.size()) {
        Action* child = actions_[current_].get();
        if (!currentStarted_) {
            child->startWithTarget(target_);
            currentStarted_ = true;
            fed_ = 0;
        }
        double start = starts_[current_];
        double d = child->getDuration();
        if (std::isinf(d)) {
            // step takes a difference, not a total: with start 1, times 1.25 and 1.5 feed 0.25 s
            // each.
            double local = std::max(0.0, time - start);
            child->step(float(local - fed_));
            fed_ = local;
            return;
        }
        if (time + TIME_EPSILON >= start + d) {
            child->update(1);
            child->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        child->update(progress(time - start, d));
        return;
    }
}

// ---- Spawn

Ptr<Spawn> Spawn::create(std::vector<Ptr<Action>> actions) {
    return createWithInit<Spawn>(std::move(actions));
}

bool Spawn::init(std::vector<Ptr<Action>> actions) {
    std::erase_if(actions, [](const Ptr<Action>& a) { return !a; });
    actions_ = std::move(actions);
    float d = 0;
    for (auto& a : actions_) {
        if (std::isinf(a->getDuration()))
            endless_ = true;
        else
            d = std::max(d, a->getDuration());
    }
    duration_ = d;
    return true;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_)
        a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    // Marks all as finished so that a second stop does not reach the children again.
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::advanceTo(double time, float dt) {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        Action* child = actions_[i].get();
        double d = child->getDuration();
        if (std::isinf(d)) {
            child->step(dt);
        } else if (time + TIME_EPSILON >= d) {
            child->update(1);
            child->stop();
            finished_[i] = true;
        } else {
            child->update(progress(time, d));
        }
    }
}

// ---- Repeat

Ptr<Repeat> Repeat::create(Ptr<FiniteTimeAction> action, unsigned times) {
    return createWithInit<Repeat>(std::move(action), times);
}

bool Repeat::init(Ptr<FiniteTimeAction> action, unsigned times) {
    if (!action || std::isinf(action->getDuration())) return false;
    inner_ = std::move(action);
    times_ = times;
    duration_ = inner_->getDuration() * float(times);
    return true;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    pass_ = 0;
    // With times_ 0 the inner action is not started, and isDone is true at once.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (pass_ < times_) inner_->stop();
    pass_ = times_;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    double d = inner_->getDuration();
    double time = t >= 1.0f ? double(duration_) + TIME_EPSILON : double(t) * duration_;
    // Three passes of 0.5 s last 1.5 s; at time 1.1 the loop ends the first two and gives the
    // third progress 0.2. Passes of no length all run in a single update.
    while (pass_ < times_) {
        double passStart = double(pass_) * d;
        if (time + TIME_EPSILON >= passStart + d) {
            inner_->update(1);
            inner_->stop();
            ++pass_;
            if (pass_ < times_) inner_->startWithTarget(target_);
            continue;
        }
        inner_->update(progress(time - passStart, d));
        return;
    }
}

// ---- RepeatForever

Ptr<RepeatForever> RepeatForever::create(Ptr<FiniteTimeAction> action) {
    if (!action) return nullptr;
    Ptr<RepeatForever> r = make<RepeatForever>();
    r->inner_ = std::move(action);
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    double d = inner_->getDuration();
    // Without this branch the loop below would never end for a zero length, as subtracting zero
    // leaves elapsed_ unchanged.
    if (d <= 0) {  // an instant body runs once per frame
        inner_->update(1);
        inner_->stop();
        inner_->startWithTarget(target_);
        return;
    }
    elapsed_ += dt;
    while (elapsed_ + ActionInterval::TIME_EPSILON >= d) {
        inner_->update(1);
        inner_->stop();
        inner_->startWithTarget(target_);
        // The remainder carries into the next pass: 1.2 s with d 0.5 ends two passes and leaves
        // 0.2, progress 0.4. The clamp covers a pass ended early within TIME_EPSILON, where the
        // difference is below zero.
        elapsed_ = std::max(0.0, elapsed_ - d);
    }
    inner_->update(progress(elapsed_, d));
}

// ---- Speed

Ptr<Speed> Speed::create(Ptr<Action> action, float speed) {
    if (!action) return nullptr;
    Ptr<Speed> s = make<Speed>();
    s->inner_ = std::move(action);
    s->speed_ = speed;
    return s;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

// ---- TargetedAction

Ptr<TargetedAction> TargetedAction::create(Ptr<Node> target, Ptr<FiniteTimeAction> action) {
    if (!target || !action) return nullptr;
    Ptr<TargetedAction> t = make<TargetedAction>();
    t->initWithDuration(action->getDuration());
    t->forcedTarget_ = std::move(target);
    t->inner_ = std::move(action);
    return t;
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action works on forcedTarget_, while target_ stays the node this action was run
    // on.
    inner_->startWithTarget(forcedTarget_.get());
}

void TargetedAction::step(float dt) {
    if (std::isinf(inner_->getDuration()))
        inner_->step(dt);
    else
        ActionInterval::step(dt);
}

bool TargetedAction::isDone() const {
    return !std::isinf(inner_->getDuration()) && ActionInterval::isDone();
}

void TargetedAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

}  // namespace lodestar
