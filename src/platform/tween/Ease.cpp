/*
 * Maps a linear time fraction to an eased one by handing it to the Tweeny curve that matches the
 * enum value, with the input limited to 0..1 and both ends returned exactly.
 */
#include "platform/tween/Ease.h"

// Tweeny's headers use the fixed-width integer names without including them.
#include <cstdint>

#include <tweeny.h>

#include <algorithm>

namespace quarnel::platform {
namespace {

// The unnamed argument only lets the compiler deduce which curve type to use; its value is never
// read.
template <class Curve>
float Run(Curve, float t) {
    // Running from 0 to 1 makes the result the fraction itself: quadraticIn at 0.5 gives 0.25.
    return Curve::template run<float>(t, 0.0f, 1.0f);
}

}  // namespace

float EaseValue(Ease ease, float t) {
    using E = tweeny::easing;
    t = std::clamp(t, 0.0f, 1.0f);
    // Some formulas miss their ends, such as exponential-in with 2^-10 at 0, so the ends bypass
    // the curves.
    if (t == 0 || t == 1) return t;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return Run(E::sinusoidalIn, t);
    case Ease::OutSine: return Run(E::sinusoidalOut, t);
    case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
    case Ease::InQuad: return Run(E::quadraticIn, t);
    case Ease::OutQuad: return Run(E::quadraticOut, t);
    case Ease::InOutQuad: return Run(E::quadraticInOut, t);
    case Ease::InCubic: return Run(E::cubicIn, t);
    case Ease::OutCubic: return Run(E::cubicOut, t);
    case Ease::InOutCubic: return Run(E::cubicInOut, t);
    case Ease::InQuart: return Run(E::quarticIn, t);
    case Ease::OutQuart: return Run(E::quarticOut, t);
    case Ease::InOutQuart: return Run(E::quarticInOut, t);
    case Ease::InQuint: return Run(E::quinticIn, t);
    case Ease::OutQuint: return Run(E::quinticOut, t);
    case Ease::InOutQuint: return Run(E::quinticInOut, t);
    case Ease::InExpo: return Run(E::exponentialIn, t);
    case Ease::OutExpo: return Run(E::exponentialOut, t);
    case Ease::InOutExpo: return Run(E::exponentialInOut, t);
    case Ease::InCirc: return Run(E::circularIn, t);
    case Ease::OutCirc: return Run(E::circularOut, t);
    case Ease::InOutCirc: return Run(E::circularInOut, t);
    // Only the input is clamped: elastic and back curves can return values below 0 or above 1.
    case Ease::InElastic: return Run(E::elasticIn, t);
    case Ease::OutElastic: return Run(E::elasticOut, t);
    case Ease::InOutElastic: return Run(E::elasticInOut, t);
    case Ease::InBack: return Run(E::backIn, t);
    case Ease::OutBack: return Run(E::backOut, t);
    case Ease::InOutBack: return Run(E::backInOut, t);
    case Ease::InBounce: return Run(E::bounceIn, t);
    case Ease::OutBounce: return Run(E::bounceOut, t);
    case Ease::InOutBounce: return Run(E::bounceInOut, t);
    }
    // Reached only by a value that matches no enumerator, such as 0, which then eases linearly.
    return t;
}

}  // namespace quarnel::platform
