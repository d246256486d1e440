#pragma once

/// Easing curves: how a tween's progress (0 to 1 in time) maps to progress in value. Back curves overshoot by
/// the usual factor 1.70158 (about 10%); elastic curves ring with a period of 0.3 (0.45 for InOut).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The curve's value at `t`, clamped to [0, 1]; exactly 0 at 0 and exactly 1 at 1 for every curve.
float Evaluate(Ease ease, float t);
