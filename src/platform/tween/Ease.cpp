/*
 * Computes easing curves in two steps: Evaluate settles both ends of the range, and Curve then
 * works out the formula for a time strictly between 0 and 1. Out curves are their In curves turned
 * around, 1 - in(1 - t), and InOut curves join a half-size In and a half-size Out at t = 0.5.
 * Elastic and bounce curves share one helper each, called with shifted or mirrored time. Nothing
 * here holds state.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float backOvershoot = 1.70158f;
constexpr float backInOutOvershoot = backOvershoot * 1.525f;
constexpr float elasticPeriod = 0.3f;
constexpr float elasticInOutPeriod = elasticPeriod * 1.5f;

// Four parabolas with the same steepness, each moved to its own centre. As scale is span squared,
// the first reaches 1 at t = 1 / 2.75, and the later ones start and end at 1 with a dip between.
// For t = 0.5 the second applies: t becomes about -0.04545, giving 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
    constexpr float scale = 7.5625f;
    constexpr float span = 2.75f;
    if (t < 1.0f / span) return scale * t * t;
    if (t < 2.0f / span) {
        t -= 1.5f / span;
        return scale * t * t + 0.75f;
    }
    if (t < 2.5f / span) {
        t -= 2.25f / span;
        return scale * t * t + 0.9375f;
    }
    t -= 2.625f / span;
    return scale * t * t + 0.984375f;
}

// The rising half of an elastic curve, as a function of u = t - 1 (u <= 0).
float ElasticRise(float u, float period) {
    // A shift of a quarter period puts the sine at -1 for u = 0, so the negated product ends at
    // exactly the peak value 1 there.
    const float phase = period / 4.0f;
    return -std::exp2(10.0f * u) * std::sin((u - phase) * 2.0f * pi / period);
}

float Curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * pi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * pi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            // The second half is the first one turned about the midpoint: t = 0.75 gives 1 - 0.5 *
            // 0.5 / 2 = 0.875, and t = 0.25 gives 0.125.
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f + std::pow(t - 1.0f, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f + 4.0f * std::pow(t - 1.0f, 3.0f);
        case Ease::InQuart:
            return std::pow(t, 4.0f);
        case Ease::OutQuart:
            return 1.0f - std::pow(t - 1.0f, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8.0f * std::pow(t, 4.0f) : 1.0f - 8.0f * std::pow(t - 1.0f, 4.0f);
        case Ease::InQuint:
            return std::pow(t, 5.0f);
        case Ease::OutQuint:
            return 1.0f + std::pow(t - 1.0f, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16.0f * std::pow(t, 5.0f) : 1.0f + 16.0f * std::pow(t - 1.0f, 5.0f);
        case Ease::InExpo:
            // Near t = 0 this tends to 2^-10, about 0.001, and not to 0, which is why Evaluate
            // must answer for the ends itself.
            return std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case Ease::InBack:
            // Negative at first, so the value backs away before it advances: t = 0.4 gives 0.16 *
            // (1.0806 - 1.7016), about -0.099.
            return t * t * ((backOvershoot + 1.0f) * t - backOvershoot);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((backOvershoot + 1.0f) * u + backOvershoot) + 1.0f;
        }
        case Ease::InOutBack: {
            const float u = 2.0f * t;
            if (u < 1.0f) return u * u * ((backInOutOvershoot + 1.0f) * u - backInOutOvershoot) / 2.0f;
            const float v = u - 2.0f;
            return (v * v * ((backInOutOvershoot + 1.0f) * v + backInOutOvershoot) + 2.0f) / 2.0f;
        }
        case Ease::InElastic:
            return ElasticRise(t - 1.0f, elasticPeriod);
        case Ease::OutElastic:
            // The mirrored time is 1 - t, and ElasticRise takes time minus 1, which leaves -t.
            return 1.0f - ElasticRise(-t, elasticPeriod);
        case Ease::InOutElastic:
            // Both halves feed u between -1 and 0: 2t - 1 climbs to 0 at the middle, then 1 - 2t
            // falls away from it, so they meet at 0.5.
            return t < 0.5f ? ElasticRise(2.0f * t - 1.0f, elasticInOutPeriod) / 2.0f
                            : 1.0f - ElasticRise(1.0f - 2.0f * t, elasticInOutPeriod) / 2.0f;
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value that is none of the enumerators; it is treated as linear.
    return t;
}

}  // namespace

// Because the first test is negated, a NaN time also gives 0. Curve can therefore rely on 0 < t <
// 1, which keeps the circular curves' square roots real.
float Evaluate(Ease ease, float t) {
    // The ends are pinned so a finished tween lands exactly on its end value (expo and elastic only approach it).
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return Curve(ease, t);
}
