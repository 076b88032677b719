#pragma once

#include "binding/SurfaceModel.h"

#include <string>
#include <vector>

namespace quarnel::binding {

// The surface as one Lua language-server definition file: a `---@class`
// (or `---@enum`) per class with its variables as `---@field`s, and every
// function with `---@param`/`---@return` for its first form and
// `---@overload` for the others, so an editor completes and checks host calls.
std::string LuaAnnotations(const std::vector<SurfaceClass>& classes);

}  // namespace quarnel::binding
