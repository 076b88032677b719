#pragma once

#include "platform/core/Math.h"
#include "platform/tween/FunctionTween.h"
#include "platform/tween/Sequence.h"

#include <functional>
#include <memory>

namespace quarnel::platform {

class CanvasGroup;
class Graphic;
class RectTransform;
class Transform;

enum class RotateMode {
    // Each axis turns the short way (at most 180 degrees).
    Fast = 0,
    // Each axis turns through the whole difference, past 360 if need be.
    FastBeyond360 = 1,
};

// Tween builders. Every tween targets its object (it dies with it), reads
// its start value when it first plays and starts playing on the next frame
// unless paused. World positions of UI objects are canvas units.
class Tweens {
public:
    static TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);

    static TweenPtr DOMove(Transform& target, Vector3 endValue, float duration, bool snapping = false);
    static TweenPtr DOLocalMove(Transform& target, Vector3 endValue, float duration, bool snapping = false);
    static TweenPtr DOAnchorPos(RectTransform& target, Vector2 endValue, float duration, bool snapping = false);
    static TweenPtr DORotate(Transform& target, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static TweenPtr DOLocalRotate(Transform& target, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static TweenPtr DOScale(Transform& target, Vector3 endValue, float duration);
    static TweenPtr DOScale(Transform& target, float endValue, float duration);
    // Moves to endValue while hopping numJumps times jumpPower high.
    static TweenPtr DOJump(Transform& target, Vector3 endValue, float jumpPower, int numJumps, float duration,
                           bool snapping = false);
    // Turns to face `towards` (z forward, `up` as up).
    static TweenPtr DOLookAt(Transform& target, Vector3 towards, float duration, Vector3 up = {0, 1, 0});
    // Shakes the local position around its start and comes back to it:
    // vibrato shakes per second, each turning up to `randomness` degrees
    // from the last, fading out when asked.
    static TweenPtr DOShakePosition(Transform& target, float duration, Vector3 strength, int vibrato = 10,
                                    float randomness = 90, bool snapping = false, bool fadeOut = true);
    static TweenPtr DOColor(Graphic& target, Color endValue, float duration);
    static TweenPtr DOFade(Graphic& target, float endAlpha, float duration);
    static TweenPtr DOFade(CanvasGroup& target, float endAlpha, float duration);

    static std::shared_ptr<Sequence> CreateSequence() { return Sequence::Create(); }
};

}  // namespace quarnel::platform
