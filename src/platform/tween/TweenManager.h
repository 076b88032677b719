#pragma once

#include "platform/tween/Tween.h"

#include <cstddef>
#include <vector>

namespace quarnel::platform {

// The timeline of top-level tweens. A hidden "[Tweens]" object in the
// current engine's scene advances it every frame with the scaled frame time;
// when that object is gone (its engine ended), the tweens of that world are
// dropped with it.
class TweenManager {
public:
    static void Add(TweenPtr tween);
    static void Remove(const Tween& tween);
    static void Update(float deltaTime);
    static std::size_t activeCount();
    // Kills every tween (no completion callbacks).
    static void KillAll();

private:
    static std::vector<TweenPtr>& Tweens();
    static void EnsureRunner();
};

}  // namespace quarnel::platform
