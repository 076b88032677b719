#pragma once

#include "platform/tween/Tween.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace quarnel::platform {

// The timeline of top-level tweens. A hidden "[Tweens]" object in the
// current engine's scene advances it every frame with the scaled frame time;
// when that object is gone (its engine ended), the tweens of that world are
// dropped with it.
class TweenManager {
public:
    struct Settings {
        // Killed recyclable tweens are kept for reuse.
        bool recycleTweens = false;
        // A tween whose step throws is killed and logged instead of failing the frame.
        bool safeMode = false;
    };

    // Applies the settings once; later calls change nothing. Before it, the
    // defaults above hold.
    static void Init(Settings settings);
    static const Settings& settings();

    static void Add(TweenPtr tween);
    static void Remove(const Tween& tween);
    static void Update(float deltaTime);
    static std::size_t activeCount();
    // Kills every tween (no completion callbacks).
    static void KillAll();

    // Kept for reuse when recycling is on (at most kRetiredLimit, oldest dropped).
    static void Retire(TweenPtr tween);
    // A retired tween of type T that no handle refers to any more, taken out
    // of the bin; nullptr when there is none.
    template <class T>
    static std::shared_ptr<T> Reuse() {
        for (auto it = Retired().begin(); it != Retired().end(); ++it) {
            auto typed = std::dynamic_pointer_cast<T>(*it);
            if (typed && typed.use_count() == 2) {
                Retired().erase(it);
                return typed;
            }
        }
        return nullptr;
    }
    static constexpr std::size_t kRetiredLimit = 64;

private:
    static std::vector<TweenPtr>& Tweens();
    static std::vector<TweenPtr>& Retired();
    static void EnsureRunner();
};

}  // namespace quarnel::platform
