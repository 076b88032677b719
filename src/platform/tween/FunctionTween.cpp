/*
 * Maps a loop position to fractions and hands them to the apply function.
 */
#include "platform/tween/FunctionTween.h"

#include "platform/tween/TweenManager.h"

namespace quarnel::platform {

std::shared_ptr<FunctionTween> FunctionTween::Create(float duration, Startup startup, Apply apply) {
    std::shared_ptr<FunctionTween> tween(new FunctionTween(duration, std::move(startup), std::move(apply)));
    TweenManager::Add(tween);
    return tween;
}

void FunctionTween::Render(float seconds) {
    if (!started_) {
        // Set before the call, so startup is not run a second time even if it throws.
        started_ = true;
        if (startup_) startup_();
    }
    float length = Duration(false);
    // A zero-length tween shows its end state.
    float linear = length > 0 ? seconds / length : 1;
    if (apply_) apply_(EaseValue(ease(), linear), linear);
}

}  // namespace quarnel::platform
