/*
 * Forwards its reads to whichever engine is current at the moment of the call; nothing is cached
 * here, so a current engine is needed first.
 */
#pragma once

#include "platform/engine/Engine.h"

namespace quarnel::platform {

// Time of the current engine, in seconds.
struct Time {
    static double time() { return Engine::Current()->time(); }
    static double unscaledTime() { return Engine::Current()->unscaledTime(); }
    static double realtimeSinceStartup() { return Engine::Current()->realtimeSinceStartup(); }
    static float deltaTime() { return Engine::Current()->deltaTime(); }
    static std::uint64_t frameCount() { return Engine::Current()->frameCount(); }
};

}  // namespace quarnel::platform
