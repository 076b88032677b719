#include "platform/tween/TweenManager.h"

#include "platform/engine/Engine.h"
#include "platform/tween/TweenRunner.h"

#include <algorithm>

namespace quarnel::platform {
namespace {

Ref<TweenRunner>& Runner() {
    static Ref<TweenRunner> runner;
    return runner;
}

}  // namespace

std::vector<TweenPtr>& TweenManager::Tweens() {
    static std::vector<TweenPtr> tweens;
    return tweens;
}

void TweenManager::EnsureRunner() {
    if (Runner()) return;
    Engine* engine = Engine::Current();
    if (!engine) return;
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
    std::vector<TweenPtr> snapshot = Tweens();
    for (const TweenPtr& tween : snapshot) {
        if (tween->IsActive() && !tween->isNested()) tween->Advance(deltaTime);
    }
}

std::size_t TweenManager::activeCount() { return Tweens().size(); }

void TweenManager::KillAll() { Tweens().clear(); }

}  // namespace quarnel::platform
