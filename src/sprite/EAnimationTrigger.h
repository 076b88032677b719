#pragma once

#include <cstdint>

namespace quarnel::sprite {

// A one-shot action a role controller plays once before returning to its state's animation.
enum class EAnimationTrigger : std::int32_t {
    None = 0,
    Hello = 1,
    Block = 2,
    Hit = 3,
    OneHandAttack = 4,
    TwoHandAttack = 5,
    MagicAttack = 6,
    RangeAttack = 7,
};

}  // namespace quarnel::sprite
