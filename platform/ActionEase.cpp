/*
 * Computes easing curves and drives an inner action with progress reshaped by them. Several curves
 * return the end value 1 directly, because trigonometry and powers in float need not reach it
 * exactly. The in-out curves rescale t so that each half has its own formula, and the halves meet
 * at 0.5. ActionEase starts and stops the inner action together with itself and takes over its
 * duration.
 */
#include "platform/ActionEase.h"

#include <cmath>
#include <numbers>

namespace lodestar {

namespace easing {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
constexpr float kElasticPeriod = 0.3f;
}  // namespace

float sineIn(float t) {
    return t >= 1 ? 1 : 1 - std::cos(t * kPi / 2);
}
float sineOut(float t) {
    return std::sin(t * kPi / 2);
}
float sineInOut(float t) {
    return t >= 1 ? 1 : -0.5f * (std::cos(kPi * t) - 1);
}
float quadIn(float t) {
    return t * t;
}
float quadOut(float t) {
    return -t * (t - 2);
}
float quadInOut(float t) {
    t *= 2;
    if (t < 1) return 0.5f * t * t;
    --t;
    return -0.5f * (t * (t - 2) - 1);
}
float cubicIn(float t) {
    return t * t * t;
}
float cubicOut(float t) {
    t -= 1;
    return t * t * t + 1;
}
float cubicInOut(float t) {
    t *= 2;
    if (t < 1) return 0.5f * t * t * t;
    t -= 2;
    return 0.5f * (t * t * t + 2);
}
float expoIn(float t) {
    // At t 0 the power alone would still be about 0.00098; the small subtraction nearly cancels
    // that and fades out towards 1.
    return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f * (1 - t);
}
float expoOut(float t) {
    return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}
float expoInOut(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}
float backIn(float t) {
    // Below zero for t between 0 and kBack / (kBack + 1), about 0.63: t 0.5 gives about -0.088.
    // backOut mirrors this by rising above 1.
    return t >= 1 ? 1 : t * t * ((kBack + 1) * t - kBack);
}
float backOut(float t) {
    if (t >= 1) return 1;
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}
float backInOut(float t) {
    if (t >= 1) return 1;
    const float s = kBack * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * t * t * ((s + 1) * t - s);
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}
float elasticIn(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // A shift of a quarter period puts the sine at its peak at the end, so the curve runs into 1
    // there.
    const float s = kElasticPeriod / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / kElasticPeriod);
}
float elasticOut(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const float s = kElasticPeriod / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / kElasticPeriod) + 1;
}
float elasticInOut(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const float period = kElasticPeriod * 1.5f, s = period / 4;
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5f + 1;
}
float bounceOut(float t) {
    if (t >= 1) return 1;
    // Four parabolas that meet at 1, the later three with low points 0.75, 0.9375 and 0.984375.
    // 7.5625 is 2.75 squared, which makes the first one reach 1 at t = 1 / 2.75.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) {
    return 1 - bounceOut(1 - t);
}
float bounceInOut(float t) {
    if (t < 0.5f) return bounceIn(t * 2) * 0.5f;
    return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}
float rateIn(float t, float rate) {
    // A rate above zero keeps 0 and 1 in place. With rate 2, rateIn(0.5) is 0.25 and rateOut(0.25)
    // is 0.5.
    return std::pow(t, rate);
}
float rateOut(float t, float rate) {
    return std::pow(t, 1 / rate);
}
float rateInOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1 - 0.5f * std::pow(2 - t, rate);
}

}  // namespace easing

bool ActionEase::initWithAction(Ptr<ActionInterval> action) {
    if (!action || std::isinf(action->getDuration()))
        return false;  // an endless action has no progress to ease
    inner_ = std::move(action);
    return initWithDuration(inner_->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action is started here but then driven through update; its own step is not used.
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

}  // namespace lodestar
