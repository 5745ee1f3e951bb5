/*
 * Maps linear progress to eased progress with closed formulas and no state; the ends are settled
 * first, so the curves only see t strictly between 0 and 1.
 */
#include "engine/motion/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // the classic 10% overshoot

// Four parabolas raised so that neighbours meet: at t = 1/2.75 the first gives 1 and the second
// 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // NaN fails both tests and lands on 0 too: a bad time must not poison a value.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad:
    case Ease::InFlash: return t * t;
    case Ease::OutQuad:
    case Ease::OutFlash: return t * (2 - t);
    case Ease::InOutQuad:
    // The halves meet at t = 0.5, where both give 0.5.
    case Ease::InOutFlash: return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = 1 - t; return 1 - u * u * u; }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4 * t * t * t;
        float u = 2 - 2 * t;
        return 1 - u * u * u / 2;
    }
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(kPi * t)) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    // u runs from -1 to 0; at t = 0.5 the result is about 1.088, past the target.
    case Ease::OutBack: { float u = t - 1; return 1 + (kBack + 1) * u * u * u + kBack * u * u; }
    case Ease::OutBounce: return OutBounce(t);
    }
    return t;
}

}  // namespace engine
