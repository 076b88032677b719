#pragma once

#include "binder/Lua.h"

#include <memory>
#include <vector>

namespace quarnel::binding {

// Shared by a Lua state and every reference the host holds into it. Once the
// state is closed `alive` is false and references read as absent; until then
// released references wait in `released` for the next collection step.
struct StateLife {
    lua_State* L = nullptr;
    bool alive = true;
    std::vector<int> released;
};

using StateLifePtr = std::shared_ptr<StateLife>;

}  // namespace quarnel::binding
