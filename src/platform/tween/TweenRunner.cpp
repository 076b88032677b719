/*
 * Feeds the current engine's frame time to the tween timeline, idling without an engine.
 */
#include "platform/tween/TweenRunner.h"

#include "platform/engine/Engine.h"
#include "platform/tween/TweenManager.h"

namespace quarnel::platform {

void TweenRunner::Update() {
    if (Engine* engine = Engine::Current()) TweenManager::Update(engine->deltaTime());
}

}  // namespace quarnel::platform
