#pragma once
// Easing curves: pure maps from linear progress 0..1 to eased progress.
namespace engine {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    OutBack, InBack,
    OutBounce,
    // The flash family with a single flash reduces to the quadratic curves.
    InFlash, OutFlash, InOutFlash
};

// Eased progress for `t`; t is clamped to 0..1 and the ends map exactly to 0 and 1
// (Back curves overshoot in between).
float Evaluate(Ease ease, float t);

}  // namespace engine
