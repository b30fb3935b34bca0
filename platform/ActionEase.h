/*
 * Declares the easing curves and the actions that apply them. ActionEase handles the inner action
 * and the duration, and a subclass supplies the curve through ease. On a frame,
 * ActionInterval::step works out linear progress, update passes it through ease, and the inner
 * action's update gets the result. EaseCurve and EaseRate bind a curve at compile time, the second
 * with an exponent kept per object.
 */
#pragma once

#include "platform/Action.h"

namespace lodestar {

// Easing curves: progress t in [0, 1] to eased progress; every curve maps 0 to 0 and 1 to 1.
namespace easing {
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);
float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);
float expoIn(float t);
float expoOut(float t);
float expoInOut(float t);
// The back and elastic curves can leave the range 0 to 1 between the ends, so an action eased by
// them must accept such values in update.
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float elasticIn(float t);
float elasticOut(float t);
float elasticInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
}  // namespace easing

// Runs an interval action with its progress reshaped by a curve.
class ActionEase : public ActionInterval {
  public:
    // Must succeed before the action runs, since start, stop and update use inner_ without a null
    // check. Returns false for a null or endless action.
    bool initWithAction(Ptr<ActionInterval> action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { inner_->update(ease(t)); }
    // Borrowed pointer: the ease keeps its own reference. Null before a successful init.
    ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    virtual float ease(float t) const = 0;
    Ptr<ActionInterval> inner_;
};

// The curve is a template argument, so each curve makes a type of its own and objects store no
// function pointer.
template <float (*Curve)(float)>
class EaseCurve : public ActionEase {
  public:
    static Ptr<EaseCurve> create(Ptr<ActionInterval> action) {
        return createWithInit<EaseCurve>(std::move(action));
    }
    bool init(Ptr<ActionInterval> action) { return initWithAction(std::move(action)); }

  protected:
    float ease(float t) const override { return Curve(t); }
};

using EaseSineIn = EaseCurve<easing::sineIn>;
using EaseSineOut = EaseCurve<easing::sineOut>;
using EaseSineInOut = EaseCurve<easing::sineInOut>;
using EaseQuadraticActionIn = EaseCurve<easing::quadIn>;
using EaseQuadraticActionOut = EaseCurve<easing::quadOut>;
using EaseQuadraticActionInOut = EaseCurve<easing::quadInOut>;
using EaseCubicActionIn = EaseCurve<easing::cubicIn>;
using EaseCubicActionOut = EaseCurve<easing::cubicOut>;
using EaseCubicActionInOut = EaseCurve<easing::cubicInOut>;
using EaseExponentialIn = EaseCurve<easing::expoIn>;
using EaseExponentialOut = EaseCurve<easing::expoOut>;
using EaseExponentialInOut = EaseCurve<easing::expoInOut>;
using EaseBackIn = EaseCurve<easing::backIn>;
using EaseBackOut = EaseCurve<easing::backOut>;
using EaseBackInOut = EaseCurve<easing::backInOut>;
using EaseElasticIn = EaseCurve<easing::elasticIn>;
using EaseElasticOut = EaseCurve<easing::elasticOut>;
using EaseElasticInOut = EaseCurve<easing::elasticInOut>;
using EaseBounceIn = EaseCurve<easing::bounceIn>;
using EaseBounceOut = EaseCurve<easing::bounceOut>;
using EaseBounceInOut = EaseCurve<easing::bounceInOut>;

// Power curves t^rate.
template <float (*Curve)(float, float)>
class EaseRate : public ActionEase {
  public:
    // A rate of 1 leaves progress unchanged in all three rate curves.
    static Ptr<EaseRate> create(Ptr<ActionInterval> action, float rate) {
        return createWithInit<EaseRate>(std::move(action), rate);
    }
    bool init(Ptr<ActionInterval> action, float rate) {
        rate_ = rate;
        return initWithAction(std::move(action));
    }

  protected:
    float ease(float t) const override { return Curve(t, rate_); }
    // The exponent; init replaces this default with the caller's rate.
    float rate_ = 2;
};

using EaseIn = EaseRate<easing::rateIn>;
using EaseOut = EaseRate<easing::rateOut>;
using EaseInOut = EaseRate<easing::rateInOut>;

}  // namespace lodestar
