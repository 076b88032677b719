#pragma once

#include "binder/Convert.h"

#include <string>
#include <vector>

namespace quarnel {
class LuaState;
}

namespace quarnel::binding {

// Calls the script function `name` (dotted path) with the arguments a script
// passed on; its results, or none when there is no such function.
std::vector<ScriptValue> CallScript(LuaState& state, const std::string& name, const VarArgs& args);

// module.func(args...) through the script host registered as "LuaManager";
// nothing when there is none or it is closed.
std::vector<ScriptValue> CallScriptMethod(const std::string& module, const std::string& func, const VarArgs& args);

}  // namespace quarnel::binding
