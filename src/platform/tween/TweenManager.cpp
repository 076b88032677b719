/*
 * Owns the process-wide list of running tweens and the bin of retired ones, both held in
 * function-local statics. Adding a tween makes sure a runner component exists in the current
 * engine's scene, and that runner calls Update. Nested tweens are left to their sequence.
 */
#include "platform/tween/TweenManager.h"

#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenRunner.h"

#include <algorithm>

namespace quarnel::platform {
namespace {

Ref<TweenRunner>& Runner() {
    static Ref<TweenRunner> runner;
    return runner;
}

struct ManagerSettings {
    TweenManager::Settings settings;
    bool initialized = false;
};

ManagerSettings& Configured() {
    static ManagerSettings configured;
    return configured;
}

}  // namespace

void TweenManager::Init(Settings settings) {
    if (Configured().initialized) return;
    Configured() = {settings, true};
}

const TweenManager::Settings& TweenManager::settings() { return Configured().settings; }

std::vector<TweenPtr>& TweenManager::Retired() {
    static std::vector<TweenPtr> retired;
    return retired;
}

void TweenManager::Retire(TweenPtr tween) {
    if (!settings().recycleTweens) return;
    std::vector<TweenPtr>& retired = Retired();
    // The oldest entry sits at the front and makes room at the limit.
    if (retired.size() >= kRetiredLimit) retired.erase(retired.begin());
    retired.push_back(std::move(tween));
}

std::vector<TweenPtr>& TweenManager::Tweens() {
    static std::vector<TweenPtr> tweens;
    return tweens;
}

void TweenManager::EnsureRunner() {
    if (Runner()) return;
    Engine* engine = Engine::Current();
    if (!engine) return;
    // A new runner means a new world, so tweens listed before it are dropped without callbacks.
    // Add calls this before its push, so the tween being added survives.
    Tweens().clear();
    GameObject& holder = engine->scene().CreateObject("[Tweens]");
    holder.setDontDestroyOnLoad(true);
    Runner() = holder.AddComponent<TweenRunner>();
}

void TweenManager::Add(TweenPtr tween) {
    EnsureRunner();
    Tweens().push_back(std::move(tween));
}

void TweenManager::Remove(const Tween& tween) {
    std::erase_if(Tweens(), [&](const TweenPtr& t) { return t.get() == &tween; });
}

void TweenManager::Update(float deltaTime) {
    // Callbacks may add or remove tweens during the pass. The copy keeps the loop valid and its
    // tweens alive, and new tweens wait for the next update.
    std::vector<TweenPtr> snapshot = Tweens();
    for (const TweenPtr& tween : snapshot) {
        // A tween killed or adopted by a sequence earlier in this pass is still in the copy.
        if (!tween->IsActive() || tween->isNested()) continue;
        if (!settings().safeMode) {
            tween->Advance(deltaTime);
            continue;
        }
        try {
            tween->Advance(deltaTime);
        } catch (...) {
            Log::Warning("Tween killed after an error: " + CurrentErrorText());
            tween->Kill();
        }
    }
}

std::size_t TweenManager::activeCount() { return Tweens().size(); }

void TweenManager::KillAll() {
    Tweens().clear();
    Retired().clear();
}

}  // namespace quarnel::platform
