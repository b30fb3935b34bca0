#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/IntervalActions.h"

namespace lodestar {

class Node;

// Small actions the battle's animation scripts and screens are built from.

// A move that keeps the drawing order equal to −y on every step, so a fighter walking up the field
// passes behind the ones below it.
class MoveToAction : public MoveBy {
  public:
    static Ptr<MoveToAction> create(float duration, const Vec2& point);
    // A move by `offset` from wherever the node stands when the move starts.
    static Ptr<MoveToAction> createBy(float duration, const Vec2& offset);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    std::optional<Vec2> point_;
};

class AlterZOrderAction : public ActionInstant {
  public:
    static Ptr<AlterZOrderAction> create(int zOrder);
    void update(float t) override;

  private:
    int zOrder_ = 0;
};

class AddChildAction : public ActionInstant {
  public:
    static Ptr<AddChildAction> create(Ptr<Node> parent, Ptr<Node> child, int zOrder = 0);
    void update(float t) override;

  private:
    Ptr<Node> parent_, child_;
    int zOrder_ = 0;
};

class RemoveChildAction : public ActionInstant {
  public:
    static Ptr<RemoveChildAction> create(Ptr<Node> parent, int tag);
    void update(float t) override;

  private:
    Ptr<Node> parent_;
    int tag_ = 0;
};

// Gives one use of an atlas back to the resource manager.
class RemoveSpriteFramesAction : public ActionInstant {
  public:
    static Ptr<RemoveSpriteFramesAction> create(std::string plist);
    void update(float t) override;

  private:
    std::string plist_;
};

// Runs the wrapped action for its duration and holds the atlases it needs: when the wrapper goes,
// finished or not, every kept atlas is given back (the last first).
class WrapperAction : public ActionInterval {
  public:
    static Ptr<WrapperAction> create(std::vector<std::string> plists, Ptr<FiniteTimeAction> action);
    ~WrapperAction() override;
    void startWithTarget(Node* target) override;
    void update(float t) override { inner_->update(t); }
    void stop() override;
    // An endless inner action (a map object's animation repeated for ever) is stepped by frame
    // time and never finishes.
    void step(float dt) override;
    bool isDone() const override;

  private:
    std::vector<std::string> plists_;
    Ptr<FiniteTimeAction> inner_;
};

}  // namespace lodestar
