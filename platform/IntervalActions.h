/*
 * Declares actions that change one property of a node over a duration. Related actions share one
 * update and differ in what startWithTarget prepares for it: MoveTo builds on MoveBy by working
 * out a distance, ScaleBy on ScaleTo by working out a change from a factor. FadeIn and FadeOut are
 * FadeTo with the goal fixed by create.
 */
#pragma once

#include <cstdint>

#include "platform/Action.h"
#include "platform/Geometry.h"

namespace lodestar {

// Moves by a distance. Moves running together on one node add up (each applies only its own share).
class MoveBy : public ActionInterval {
  public:
    static Ptr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    // update adds a fraction of delta_ to start_. previous_ is the position it last set, which
    // lets the next update notice movement from elsewhere.
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public MoveBy {
  public:
    static Ptr<MoveTo> create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

  private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
  public:
    static Ptr<ScaleTo> create(float duration, float scale) { return create(duration, scale, scale); }
    static Ptr<ScaleTo> create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    // endX_ and endY_ are final scales in ScaleTo but factors in ScaleBy. The start and delta
    // values are rewritten at each startWithTarget.
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

class ScaleBy : public ScaleTo {
  public:
    // These hide ScaleTo's create functions; without them ScaleBy::create would build a ScaleTo.
    static Ptr<ScaleBy> create(float duration, float scale) { return create(duration, scale, scale); }
    static Ptr<ScaleBy> create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
};

// Rotates to an angle the short way round.
class RotateTo : public ActionInterval {
  public:
    static Ptr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float end_ = 0, start_ = 0, delta_ = 0;
};

// Rotates by an angle, keeping its sign and any full turns.
class RotateBy : public ActionInterval {
  public:
    static Ptr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float delta_ = 0, start_ = 0;
};

class FadeTo : public ActionInterval {
  public:
    static Ptr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    // from_ is overwritten with the node's opacity at the start.
    uint8_t to_ = 255, from_ = 255;
};

// From the current opacity to fully opaque / fully transparent.
class FadeIn : public FadeTo {
  public:
    static Ptr<FadeIn> create(float duration);
};

class FadeOut : public FadeTo {
  public:
    static Ptr<FadeOut> create(float duration);
};

class TintTo : public ActionInterval {
  public:
    static Ptr<TintTo> create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Color3B to_, from_;
};

// Overrides neither startWithTarget nor update: the duration is all it adds.
class DelayTime : public ActionInterval {
  public:
    static Ptr<DelayTime> create(float duration);
};

}  // namespace lodestar
