#pragma once

#include <cstdint>

namespace quarnel {

// What a cached legacy image is used for; each use is counted once.
enum class ETextureUseType : std::int32_t { None = 0, UI = 1, Scene = 2, EffectLight = 3, Fight = 4, Event = 5, Role = 6 };

}  // namespace quarnel
