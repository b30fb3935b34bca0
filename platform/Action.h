#pragma once

#include <limits>
#include <type_traits>
#include <vector>

#include "platform/Ref.h"

namespace lodestar {

class Node;

// An action changes a node over time. The engine calls startWithTarget once, step(dt) every frame
// until isDone(), then stop(). Interval actions turn time into progress t (0 to 1) and call
// update(t); composites (Sequence, Repeat, easing) drive their children through update(t) alone.
// Game code may override any of these: an action that drives another node (a curtain) simply
// starts its inner action on that node in startWithTarget.
class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;
    static constexpr float ENDLESS = std::numeric_limits<float>::infinity();

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual void update(float t) {}
    virtual bool isDone() const { return true; }
    // Seconds from start to end; ENDLESS for actions that never finish by themselves.
    virtual float getDuration() const { return 0; }

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
  public:
    float getDuration() const override { return duration_; }
    void setDuration(float d) { duration_ = d; }

  protected:
    float duration_ = 0;
};

// Base of timed actions: subclasses override update(t) (and startWithTarget to note start values).
// A zero duration finishes in one step with update(1). Progress is exact: a 1 s action stepped by
// frames of any length ends on the frame that reaches 1 s, with update(1).
class ActionInterval : public FiniteTimeAction {
  public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

    // Sums of frame times are not exact; a step within this margin of the end counts as the end.
    static constexpr double TIME_EPSILON = 1e-5;

  protected:
    double elapsed_ = 0;
};

// Actions that take no time: update(1) is called exactly once per run, also inside repeats.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

  private:
    bool done_ = false;
};

// Runs child actions (Sequence, Spawn). A child that never ends (RepeatForever) makes the group
// endless: it is then stepped by frame time instead of by a fraction of a known duration.
class ActionGroup : public ActionInterval {
  public:
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    float getDuration() const override { return endless_ ? ENDLESS : duration_; }

  protected:
    // Brings the children to this time since the start; dt is the frame time when endless, else 0.
    virtual void advanceTo(double time, float dt) = 0;
    std::vector<Ptr<Action>> actions_;
    bool endless_ = false;
};

// Children one after another; nothing after an endless child runs.
class Sequence : public ActionGroup {
  public:
    static Ptr<Sequence> create(std::vector<Ptr<Action>> actions);
    // Any number of actions; null ones (a trailing nullptr included) are left out.
    template <class... A>
    requires(std::is_convertible_v<A, Ptr<Action>>&&...) static Ptr<Sequence> create(A&&... actions) {
        return create(std::vector<Ptr<Action>>{Ptr<Action>(std::forward<A>(actions))...});
    }
    bool init(std::vector<Ptr<Action>> actions);
    void startWithTarget(Node* target) override;
    void stop() override;

  private:
    void advanceTo(double time, float dt) override;
    std::vector<double> starts_;
    size_t current_ = 0;
    bool currentStarted_ = false;
    double fed_ = 0;  // time already given to an endless child
};

// Children at the same time; lasts as long as the longest.
class Spawn : public ActionGroup {
  public:
    static Ptr<Spawn> create(std::vector<Ptr<Action>> actions);
    // Any number of actions; null ones (a trailing nullptr included) are left out.
    template <class... A>
    requires(std::is_convertible_v<A, Ptr<Action>>&&...) static Ptr<Spawn> create(A&&... actions) {
        return create(std::vector<Ptr<Action>>{Ptr<Action>(std::forward<A>(actions))...});
    }
    bool init(std::vector<Ptr<Action>> actions);
    void startWithTarget(Node* target) override;
    void stop() override;

  private:
    void advanceTo(double time, float dt) override;
    std::vector<bool> finished_;
};

// The inner action `times` times; every pass restarts it. An endless inner action is refused.
class Repeat : public ActionInterval {
  public:
    static Ptr<Repeat> create(Ptr<FiniteTimeAction> action, unsigned times);
    bool init(Ptr<FiniteTimeAction> action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override { return pass_ >= times_; }

  private:
    Ptr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned pass_ = 0;
};

class RepeatForever : public Action {
  public:
    static Ptr<RepeatForever> create(Ptr<FiniteTimeAction> action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    float getDuration() const override { return ENDLESS; }

  private:
    Ptr<FiniteTimeAction> inner_;
    double elapsed_ = 0;
};

// Runs the inner action faster (speed > 1) or slower.
class Speed : public Action {
  public:
    static Ptr<Speed> create(Ptr<Action> action, float speed);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override { inner_->step(dt * speed_); }
    void update(float t) override { inner_->update(t); }
    bool isDone() const override { return inner_->isDone(); }
    float getDuration() const override { return speed_ > 0 ? inner_->getDuration() / speed_ : ENDLESS; }
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }

  private:
    Ptr<Action> inner_;
    float speed_ = 1;
};

// Runs the inner action on another node, for the inner action's duration.
class TargetedAction : public ActionInterval {
  public:
    static Ptr<TargetedAction> create(Ptr<Node> target, Ptr<FiniteTimeAction> action);
    void startWithTarget(Node* target) override;
    void stop() override;
    // An endless inner action (a sequence ending in a repeat-forever) is stepped, never finished.
    void step(float dt) override;
    bool isDone() const override;
    float getDuration() const override { return inner_->getDuration(); }
    void update(float t) override { inner_->update(t); }

  private:
    Ptr<Node> forcedTarget_;
    Ptr<FiniteTimeAction> inner_;
};

}  // namespace lodestar
